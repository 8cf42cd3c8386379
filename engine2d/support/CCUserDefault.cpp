// Settings store over libxml2's tree API: one element per key under "userDefaultRoot".
#include "CCUserDefault.h"

#include "CCCommon.h"
#include "CCObject.h"
#include "CCFileUtils.h"
#include "CCPlatformPaths.h"
#include "support/ccUtils.h"

#include <libxml/parser.h>
#include <libxml/tree.h>
#include <libxml/valid.h>
#include <libxml/chvalid.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace engine2d
{

namespace
{

const char* const kRootName = "userDefaultRoot";
const char* const kFileName = "UserDefault.xml";

const xmlChar* asXml(const char* text)
{
    return reinterpret_cast<const xmlChar*>(text);
}

// Keys become element names; anything else would make the whole file unreadable.
bool isUsableKey(const char* key)
{
    if (!key)
        return false;
    // The name check takes the bytes as UTF-8 without validating them.
    if (ccIsStrictUtf8(key) && xmlValidateNameValue(asXml(key)) && std::strchr(key, ':') == nullptr)
        return true;
    CCLogMessage("CCUserDefault: refused key %s: not an XML name", key);
    return false;
}

// Values are element text: valid UTF-8 of characters that XML 1.0 can carry. libxml2's own UTF-8 checks let
// overlong forms through, and its parser then refuses the file they are saved in.
bool isUsableValue(const std::string& value)
{
    const int length = static_cast<int>(value.size());
    if (value.size() > 0x7fffffff || !ccIsStrictUtf8(value) || std::strlen(value.c_str()) != value.size())
        return false;
    for (int i = 0; i < length;)
    {
        int bytes = length - i;
        int code = xmlGetUTF8Char(asXml(value.c_str()) + i, &bytes);
        if (code < 0 || bytes <= 0 || !xmlIsCharQ(code))
            return false;
        i += bytes;
    }
    return true;
}

// The file read whole, with the rule of every store (a read error or a short read is a failed read), and
// parsed from memory: libxml's own reader would hand back the part it had parsed when a read fails. Null
// when it cannot be read or parsed; missing then tells a file not made yet (a link to a missing file too),
// and cause says why.
xmlDocPtr readSettings(const std::string& path, bool& missing, std::string& cause)
{
    unsigned char* bytes = nullptr;
    const int size = ccLoadFileIntoMemory(path.c_str(), &bytes);
    missing = size < 0 && errno == ENOENT;
    if (size < 0)
    {
        cause = errno != 0 ? std::strerror(errno) : "it ended before its size";
        return nullptr;
    }
    xmlDocPtr document =
        xmlReadMemory(reinterpret_cast<const char*>(bytes), size, path.c_str(), "utf-8",
                      XML_PARSE_RECOVER | XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING);
    std::free(bytes);
    if (!document)
        cause = "it is not a settings file";
    return document;
}

xmlNodePtr findEntry(xmlDocPtr document, const char* key)
{
    xmlNodePtr root = document ? xmlDocGetRootElement(document) : nullptr;
    if (!root)
        return nullptr;
    for (xmlNodePtr node = root->children; node; node = node->next)
        if (node->type == XML_ELEMENT_NODE && xmlStrcmp(node->name, asXml(key)) == 0)
            return node;
    return nullptr;
}

// Replaces the file with the document, owner-only.
bool saveSettings(xmlDocPtr document, const std::string& path)
{
    xmlChar* text = nullptr;
    int length = 0;
    xmlDocDumpFormatMemoryEnc(document, &text, &length, "UTF-8", 1);
    if (!text)
        return false;
    const bool saved = platform::replaceFile(path, text, static_cast<size_t>(length), 0600);
    if (!saved)
        CCLogMessage("CCUserDefault: cannot save %s: %s", path.c_str(), std::strerror(errno));
    xmlFree(text);
    return saved;
}

xmlDocPtr newSettingsDocument()
{
    xmlDocPtr document = xmlNewDoc(asXml("1.0"));
    if (!document)
        return nullptr;
    xmlNodePtr root = xmlNewNode(nullptr, asXml(kRootName));
    if (!root)
    {
        xmlFreeDoc(document);
        return nullptr;
    }
    xmlDocSetRootElement(document, root);
    return document;
}

} // namespace

CCUserDefault* CCUserDefault::s_pUserDefault = nullptr;
std::string CCUserDefault::s_filePath;
bool CCUserDefault::s_bFilePathBuilt = false;

CCUserDefault::~CCUserDefault()
{
    s_pUserDefault = nullptr;
    CCObject::nativeDestroyed(this);
}

CCUserDefault* CCUserDefault::sharedUserDefault()
{
    if (!s_bFilePathBuilt)
    {
        s_filePath = CCFileUtils::writablePath() + kFileName;
        s_bFilePathBuilt = true;
    }
    // A link to a file not made yet makes its target.
    struct stat info;
    if (stat(s_filePath.c_str(), &info) != 0 && errno == ENOENT)
    {
        xmlDocPtr document = newSettingsDocument();
        if (!document)
            return nullptr;
        // The folder may not exist yet: the gets answer their defaults then.
        saveSettings(document, s_filePath);
        xmlFreeDoc(document);
    }
    else if (access(s_filePath.c_str(), R_OK) != 0)
    {
        // Another user's file, say: replacing it would lose its settings.
        static bool s_bSaidUnreadable = false;
        if (!s_bSaidUnreadable)
            CCLogMessage("CCUserDefault: %s cannot be read (%s): the settings answer their defaults and the "
                         "file is left as it is",
                         s_filePath.c_str(), std::strerror(errno));
        s_bSaidUnreadable = true;
    }
    if (!s_pUserDefault)
        s_pUserDefault = new CCUserDefault();
    return s_pUserDefault;
}

void CCUserDefault::purgeSharedUserDefault()
{
    delete s_pUserDefault;
}

const std::string& CCUserDefault::getXMLFilePath()
{
    return s_filePath;
}

bool CCUserDefault::readValue(const char* key, std::string& value)
{
    if (!isUsableKey(key) || !sharedUserDefault())
        return false;
    bool missing = false;
    std::string cause;
    xmlDocPtr document = readSettings(s_filePath, missing, cause);
    xmlNodePtr entry = findEntry(document, key);
    bool found = entry != nullptr;
    if (found)
    {
        xmlChar* text = xmlNodeGetContent(entry);
        value = text ? reinterpret_cast<const char*>(text) : "";
        xmlFree(text);
    }
    if (document)
        xmlFreeDoc(document);
    return found;
}

void CCUserDefault::writeValue(const char* key, const std::string& value)
{
    if (!isUsableKey(key) || !sharedUserDefault())
        return;
    if (!isUsableValue(value))
    {
        CCLogMessage("CCUserDefault: refused the value of %s: not XML text", key);
        return;
    }
    // Nothing is written back from a failed read: its part would replace the whole file.
    bool missing = false;
    std::string cause;
    xmlDocPtr document = readSettings(s_filePath, missing, cause);
    if (!document && missing)
        document = newSettingsDocument();
    if (!document)
    {
        CCLogMessage("CCUserDefault: the value of %s is not saved: %s cannot be read (%s)", key,
                     s_filePath.c_str(), missing ? "no memory for a new one" : cause.c_str());
        return;
    }
    xmlNodePtr entry = findEntry(document, key);
    xmlNodePtr root = xmlDocGetRootElement(document);
    if (entry)
        xmlNodeSetContent(entry, nullptr);
    else if (root)
        entry = xmlNewChild(root, nullptr, asXml(key), nullptr);
    // Added as text: XML's reserved characters are escaped on saving.
    if (entry)
    {
        xmlNodeAddContent(entry, asXml(value.c_str()));
        saveSettings(document, s_filePath);
    }
    xmlFreeDoc(document);
}

bool CCUserDefault::getBoolForKey(const char* key)
{
    std::string text;
    return readValue(key, text) && text == "true";
}

int CCUserDefault::getIntegerForKey(const char* key)
{
    std::string text;
    return readValue(key, text) ? std::atoi(text.c_str()) : 0;
}

float CCUserDefault::getFloatForKey(const char* key)
{
    return static_cast<float>(getDoubleForKey(key));
}

double CCUserDefault::getDoubleForKey(const char* key)
{
    std::string text;
    return readValue(key, text) ? std::atof(text.c_str()) : 0.0;
}

std::string CCUserDefault::getStringForKey(const char* key)
{
    std::string text;
    readValue(key, text);
    return text;
}

void CCUserDefault::setBoolForKey(const char* key, bool value)
{
    writeValue(key, value ? "true" : "false");
}

void CCUserDefault::setIntegerForKey(const char* key, int value)
{
    char text[16];
    std::snprintf(text, sizeof(text), "%d", value);
    writeValue(key, text);
}

void CCUserDefault::setFloatForKey(const char* key, float value)
{
    setDoubleForKey(key, value);
}

void CCUserDefault::setDoubleForKey(const char* key, double value)
{
    char text[400];
    std::snprintf(text, sizeof(text), "%f", value);
    writeValue(key, text);
}

void CCUserDefault::setStringForKey(const char* key, const std::string& value)
{
    writeValue(key, value);
}

} // namespace engine2d
