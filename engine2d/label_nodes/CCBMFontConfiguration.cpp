// The bitmap font description reader and the configuration cache.
#include "CCBMFontConfiguration.h"

#include <uthash.h>

#include <cstdio>
#include <cstring>

#include "CCCommon.h"
#include "CCConfiguration.h"
#include "CCDirector.h"
#include "CCFileUtils.h"
#include "CCMutableDictionary.h"
#include "LabelDescription.h"
#include "ccCreation.h"
#include "ccMacros.h"

namespace engine2d
{

// Reads the text form of a BMFont description into a glyph table, the line metrics, an image name
// and a uthash table of kerning pairs, and caches the results by file name. FNTConfigLoadFile
// creates a configuration on a cache miss; its file is read whole and parseConfigData hands each
// line to the parser for its prefix. A bad common or page line rejects the file, while a bad
// character or kerning line is logged and skipped. Lookups for unknown glyphs or pairs answer with
// zeros.
struct _KerningHashElement
{
    int key; // first code << 16 | second code & 0xffff
    int amount;
    UT_hash_handle hh;
};

namespace
{

CCMutableDictionary<std::string, CCBMFontConfiguration*>* s_pConfigurations = nullptr;

// The director's purge empties the cache wherever the reader is linked.
const bool s_bPurgeHookInstalled =
    (ccDirectorHooks().purgeBitmapFontConfigurations = &FNTConfigRemoveCache, true);

// Packs a pair into one int: 65 and 86 give 65 * 65536 + 86 = 4259926. Only the low 16 bits of
// each code count, and the shift is done unsigned so that a large first code cannot overflow a
// signed int.
int kerningKey(unsigned int first, unsigned int second)
{
    return static_cast<int>((first << 16) | (second & 0xffffu));
}

bool startsWith(const std::string& line, const char* prefix)
{
    return line.compare(0, strlen(prefix), prefix) == 0;
}

// The text from the key up to the next space, read with the key's format; false when the key is missing or
// its value does not read.
template <typename T> bool readValue(const std::string& line, const char* key, const char* format, T* value)
{
    const size_t at = line.find(key);
    if (at == std::string::npos)
        return false;
    // Cutting at the space keeps sscanf inside this field: from "lineHeight=32 base=26" it sees
    // only "lineHeight=32". The last field on a line may have no space after it and then runs to
    // the end.
    const size_t end = line.find(' ', at);
    const std::string field = line.substr(at, end == std::string::npos ? std::string::npos : end - at);
    return sscanf(field.c_str(), format, value) == 1;
}

} // namespace

CCBMFontConfiguration::CCBMFontConfiguration()
    : m_pBitmapFontArray(), m_uCommonHeight(0), m_tPadding(), m_pKerningDictionary(nullptr)
{
}

CCBMFontConfiguration::~CCBMFontConfiguration()
{
    purgeKerningDictionary();
}

CCBMFontConfiguration* CCBMFontConfiguration::configurationWithFNTFile(const char* fntFile)
{
    CCBMFontConfiguration* configuration = new CCBMFontConfiguration();
    return ccAutoreleasedOrNull(configuration, configuration->initWithFNTfile(fntFile));
}

bool CCBMFontConfiguration::initWithFNTfile(const char* fntFile)
{
    if (!CC_CHECK(fntFile != nullptr && strlen(fntFile) != 0))
        return false;
    // Pairs from an earlier load would otherwise mix with the new file's.
    purgeKerningDictionary();
    return parseConfigFile(fntFile);
}

bool CCBMFontConfiguration::parseConfigFile(const char* fntFile)
{
    const char* fullPath = CCFileUtils::resolveBundlePath(fntFile);
    unsigned long size = 0;
    unsigned char* data = CCFileUtils::readWholeFile(fullPath, "rb", &size);
    if (!data)
    {
        CCLogMessage("engine2d: cannot read the bitmap font description %s", fntFile);
        return false;
    }
    // The name as given, not the resolved path, goes on to the parser, which builds the image path
    // from it. The result is kept so that the buffer is freed on success and failure alike.
    const bool parsed = parseConfigData(reinterpret_cast<const char*>(data), size, fntFile,
                                        CCConfiguration::sharedConfiguration()->getMaxTextureSize());
    delete[] data;
    return parsed;
}

bool CCBMFontConfiguration::parseConfigData(const char* data, size_t size, const char* fntPath,
                                            int maxTextureSize)
{
    size_t start = 0;
    bool hasPage = false;
    while (start < size)
    {
        const void* newline = memchr(data + start, '\n', size - start);
        // The last line may lack a newline and then ends at size; start becomes size + 1 and the
        // loop stops. With five bytes and a newline at 2, the lines are bytes 0 to 1 and 3 to 4.
        const size_t end = newline ? static_cast<size_t>(static_cast<const char*>(newline) - data) : size;
        const std::string line(data + start, end - start);
        start = end + 1;
        // Order matters for "chars c": such a line also starts with "char" and would otherwise go
        // to parseCharacterLine, which would log it as incomplete.
        if (startsWith(line, "info face"))
            parseInfoLine(line);
        else if (startsWith(line, "common lineHeight"))
        {
            if (!parseCommonLine(line, fntPath, maxTextureSize))
                return false;
        }
        else if (startsWith(line, "page id"))
        {
            if (!parsePageLine(line, fntPath))
                return false;
            hasPage = true;
        }
        else if (startsWith(line, "chars c"))
            continue;
        else if (startsWith(line, "char"))
            parseCharacterLine(line);
        else if (startsWith(line, "kernings count"))
            continue;
        else if (startsWith(line, "kerning first"))
            parseKerningLine(line);
    }
    // BMFont's XML and binary forms have no such line; without an image the font cannot draw.
    if (!hasPage)
        CCLogMessage("CCBMFontConfiguration: %s has no page line (not the text form?)", fntPath);
    return hasPage;
}

void CCBMFontConfiguration::parseInfoLine(const std::string& line)
{
    const size_t at = line.find("padding=");
    if (at == std::string::npos)
        return;
    // Read into a local first, so a line with fewer than four numbers leaves the stored padding as
    // it was.
    ccBMFontPadding padding = {};
    if (sscanf(line.c_str() + at, "padding=%d,%d,%d,%d", &padding.top, &padding.right, &padding.bottom,
               &padding.left) == 4)
        m_tPadding = padding;
}

bool CCBMFontConfiguration::parseCommonLine(const std::string& line, const char* fntPath, int maxTextureSize)
{
    int scaleW = 0, scaleH = 0, pages = 0;
    const bool read = readValue(line, "lineHeight=", "lineHeight=%u", &m_uCommonHeight) &&
                      readValue(line, "scaleW=", "scaleW=%d", &scaleW) &&
                      readValue(line, "scaleH=", "scaleH=%d", &scaleH) &&
                      readValue(line, "pages=", "pages=%d", &pages);
    if (!CC_CHECK(read) || !CC_CHECK(scaleW <= maxTextureSize) || !CC_CHECK(scaleH <= maxTextureSize))
        return false;
    // BMFont spreads a large character set over several pages; the glyphs are drawn from one image.
    if (pages != 1)
        CCLogMessage("CCBMFontConfiguration: %s has %d pages; only fonts of one page are read", fntPath,
                     pages);
    return pages == 1;
}

bool CCBMFontConfiguration::parsePageLine(const std::string& line, const char* fntPath)
{
    int pageId = -1;
    // The first equals sign on the line is that of the page id, so the bare key "=" reads it; the
    // only page of a font has id 0.
    if (!CC_CHECK(readValue(line, "=", "=%d", &pageId) && pageId == 0))
        return false;
    // In page id=0 file="font.png" the quotes are at 15 and 24, so substr takes 8 characters from
    // 16. Without an opening quote, close is npos too and the check fails.
    const size_t open = line.find('"');
    const size_t close = open == std::string::npos ? open : line.find('"', open + 1);
    if (!CC_CHECK(close != std::string::npos))
        return false;
    const std::string imageName = line.substr(open + 1, close - open - 1);
    m_sAtlasName = CCFileUtils::pathRelativeToFile(imageName.c_str(), fntPath);
    return CC_CHECK(!m_sAtlasName.empty());
}

void CCBMFontConfiguration::parseCharacterLine(const std::string& line)
{
    ccBMFontDef definition = {};
    const bool read = readValue(line, "id=", "id=%u", &definition.charID) &&
                      readValue(line, "x=", "x=%f", &definition.rect.origin.x) &&
                      readValue(line, "y=", "y=%f", &definition.rect.origin.y) &&
                      readValue(line, "width=", "width=%f", &definition.rect.size.width) &&
                      readValue(line, "height=", "height=%f", &definition.rect.size.height) &&
                      readValue(line, "xoffset=", "xoffset=%d", &definition.xOffset) &&
                      readValue(line, "yoffset=", "yoffset=%d", &definition.yOffset) &&
                      readValue(line, "xadvance=", "xadvance=%d", &definition.xAdvance);
    if (!read)
    {
        CCLogMessage("engine2d: bitmap font character line skipped: a value is missing");
        return;
    }
    // The code indexes a fixed array. A negative id read with %u wraps to a large number and is
    // turned away here too.
    if (definition.charID >= kCCBMFontMaxChars)
    {
        CCLogMessage("engine2d: bitmap font character %u skipped: codes go up to %d", definition.charID,
                     kCCBMFontMaxChars - 1);
        return;
    }
    m_pBitmapFontArray[definition.charID] = definition;
}

void CCBMFontConfiguration::parseKerningLine(const std::string& line)
{
    int first = 0, second = 0, amount = 0;
    if (!(readValue(line, "first=", "first=%d", &first) && readValue(line, "second=", "second=%d", &second) &&
          readValue(line, "amount=", "amount=%d", &amount)))
    {
        CCLogMessage("engine2d: bitmap font kerning line skipped: a value is missing");
        return;
    }
    // The hash links this element in place, so it must live until purgeKerningDictionary unlinks
    // and deletes it.
    _KerningHashElement* element = new _KerningHashElement();
    element->key = kerningKey(static_cast<unsigned int>(first), static_cast<unsigned int>(second));
    element->amount = amount;
    HASH_ADD_INT(m_pKerningDictionary, key, element);
}

const ccBMFontDef& CCBMFontConfiguration::definitionOf(unsigned int code) const
{
    // Static, because the caller gets a reference; a code out of range then reads as a glyph with
    // no size and no advance.
    static const ccBMFontDef kNone = {};
    return code < kCCBMFontMaxChars ? m_pBitmapFontArray[code] : kNone;
}

int CCBMFontConfiguration::kerningAmountForFirst(unsigned int first, unsigned int second) const
{
    const int key = kerningKey(first, second);
    _KerningHashElement* element = nullptr;
    HASH_FIND_INT(m_pKerningDictionary, &key, element);
    return element ? element->amount : 0;
}

unsigned int CCBMFontConfiguration::kerningCount() const
{
    return HASH_COUNT(m_pKerningDictionary);
}

void CCBMFontConfiguration::purgeKerningDictionary()
{
    _KerningHashElement *element = nullptr, *next = nullptr;
    // HASH_ITER reads the next element before the body runs, so the current one can be deleted.
    // After the last removal the head is null, and another call does nothing.
    HASH_ITER(hh, m_pKerningDictionary, element, next)
    {
        HASH_DEL(m_pKerningDictionary, element);
        delete element;
    }
}

char* CCBMFontConfiguration::description()
{
    return newDescription("<CCBMFontConfiguration | Kernings:%u | Image = %s>", kerningCount(),
                          m_sAtlasName.c_str());
}

CCBMFontConfiguration* FNTConfigLoadFile(const char* fntFile)
{
    if (!CC_CHECK(fntFile != nullptr))
        return nullptr;
    if (!s_pConfigurations)
        s_pConfigurations = new CCMutableDictionary<std::string, CCBMFontConfiguration*>();
    // The key is the name as passed, so two spellings of one path are parsed twice. A caller that
    // keeps the result must retain it, since FNTConfigRemoveCache drops the cache's reference.
    CCBMFontConfiguration* configuration = s_pConfigurations->objectForKey(fntFile);
    if (configuration)
        return configuration;
    configuration = CCBMFontConfiguration::configurationWithFNTFile(fntFile);
    // Failures are not stored, so the next call for that name reads the file again.
    if (configuration)
        s_pConfigurations->setObject(configuration, fntFile);
    return configuration;
}

void FNTConfigRemoveCache()
{
    if (!s_pConfigurations)
        return;
    s_pConfigurations->release();
    s_pConfigurations = nullptr;
}

} // namespace engine2d
