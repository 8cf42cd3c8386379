// XML property lists read with libxml2 into the engine's dictionaries, arrays and strings.
#include "CCFileUtils.h"

#include "CCCommon.h"
#include "CCMutableArray.h"
#include "CCMutableDictionary.h"
#include "CCString.h"

#include <libxml/parser.h>
#include <libxml/tree.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace engine2d
{

namespace
{

// Turns an XML property list into nested dictionaries, arrays and strings by walking libxml2's
// tree. loadPlistDictionary parses the file, checks that a plist element holds a dict and hands
// its result to a PlistConverter, whose convert and fill methods call each other for nested
// containers. A malformed entry sets one flag that stops the loops at every level, and the result
// is then emptied: the caller gets a dictionary in any case, without half-read contents.
typedef CCMutableDictionary<std::string, CCObject*> PlistDictionary;
typedef CCMutableArray<CCObject*> PlistArray;

bool named(xmlNodePtr node, const char* name)
{
    return xmlStrcmp(node->name, reinterpret_cast<const xmlChar*>(name)) == 0;
}

xmlNodePtr firstElement(xmlNodePtr node)
{
    // Indentation and comments between tags are sibling nodes too; without this skip they would be
    // taken for keys or values.
    while (node && node->type != XML_ELEMENT_NODE)
        node = node->next;
    return node;
}

xmlNodePtr nextElement(xmlNodePtr node)
{
    return firstElement(node->next);
}

std::string textOf(xmlNodePtr node)
{
    // The content is a heap copy that the caller owns, so it has to be freed once the string has
    // its own copy.
    xmlChar* content = xmlNodeGetContent(node);
    std::string text = content ? reinterpret_cast<const char*>(content) : "";
    xmlFree(content);
    return text;
}

// Numbers reach the engine as their decimal text, booleans as "1" and "0".
std::string integerText(const std::string& text)
{
    char buffer[32];
    // strtoll stops at the first character that is no digit and clamps on overflow: " 12abc" gives
    // "12", empty text gives "0".
    std::snprintf(buffer, sizeof(buffer), "%lld", std::strtoll(text.c_str(), nullptr, 10));
    return buffer;
}

std::string realText(const std::string& text)
{
    char buffer[40];
    // Sixteen significant digits keep short decimals short: "0.10" gives "0.1", where seventeen
    // would give "0.10000000000000001".
    std::snprintf(buffer, sizeof(buffer), "%.16g", std::strtod(text.c_str(), nullptr));
    return buffer;
}

class PlistConverter
{
  public:
    bool failed() const { return m_failed; }

    // A new object with a count of 1, or null for a value that is left out (data, date) or malformed.
    CCObject* convert(xmlNodePtr node)
    {
        if (named(node, "string"))
            return new CCString(textOf(node).c_str());
        if (named(node, "integer"))
            return new CCString(integerText(textOf(node)).c_str());
        if (named(node, "real"))
            return new CCString(realText(textOf(node)).c_str());
        if (named(node, "true") || named(node, "false"))
            return new CCString(named(node, "true") ? "1" : "0");
        if (named(node, "dict"))
            return fillDictionary(new PlistDictionary(), node);
        if (named(node, "array"))
            return fillArray(new PlistArray(0), node);
        // Both cases answer null; only the failure flag tells a malformed value from one left out.
        if (!named(node, "data") && !named(node, "date"))
            fail(node, "unknown value element");
        return nullptr;
    }

    // On failure the partly filled dictionary is still returned, so that the parent's store takes
    // it over and its reference is not lost.
    PlistDictionary* fillDictionary(PlistDictionary* dictionary, xmlNodePtr node)
    {
        for (xmlNodePtr key = firstElement(node->children); key && !m_failed; key = nextElement(key))
        {
            xmlNodePtr value = nextElement(key);
            if (!named(key, "key") || !value)
            {
                fail(key, "a dictionary entry needs a key and a value");
                break;
            }
            store(convert(value), [&](CCObject* object) { dictionary->setObject(object, textOf(key)); });
            // Steps onto the value, so that the loop's own step lands on the next key: for
            // elements key, value, key, value the variable goes 0, 1, 2.
            key = value;
        }
        return dictionary;
    }

    PlistArray* fillArray(PlistArray* array, xmlNodePtr node)
    {
        // An item left out leaves no gap: a string, a date and a string make an array of two
        // objects.
        for (xmlNodePtr item = firstElement(node->children); item && !m_failed; item = nextElement(item))
            store(convert(item), [&](CCObject* object) { array->addObject(object); });
        return array;
    }

  private:
    // The parent retains what it stores; the converter's own reference is dropped.
    template <class Store> void store(CCObject* object, Store put)
    {
        if (!object)
            return;
        put(object);
        object->release();
    }

    void fail(xmlNodePtr node, const char* reason)
    {
        CCLogMessage("loadPlistDictionary: line %ld: %s", static_cast<long>(xmlGetLineNo(node)), reason);
        m_failed = true;
    }

    // Never cleared once set, so a converter serves one document.
    bool m_failed = false;
};

} // namespace

CCMutableDictionary<std::string, CCObject*>* CCFileUtils::loadPlistDictionary(const char* fullPath)
{
    PlistDictionary* result = new PlistDictionary();
    // Autoreleased before the first return, so every path gives the caller an object it need not
    // release.
    result->autorelease();
    if (!fullPath)
        return result;

    xmlDocPtr document =
        xmlReadFile(fullPath, nullptr, XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING);
    if (!document)
    {
        CCLogMessage("loadPlistDictionary: %s is no readable XML property list", fullPath);
        return result;
    }
    xmlNodePtr root = xmlDocGetRootElement(document);
    xmlNodePtr top = root && named(root, "plist") ? firstElement(root->children) : nullptr;
    if (!top || !named(top, "dict"))
    {
        CCLogMessage("loadPlistDictionary: %s does not hold a dictionary", fullPath);
    }
    else
    {
        PlistConverter converter;
        converter.fillDictionary(result, top);
        if (converter.failed())
        {
            CCLogMessage("loadPlistDictionary: %s is malformed", fullPath);
            // Entries read before the malformed one are already in the result and are dropped
            // here.
            result->removeAllObjects();
        }
    }
    // The root, top and every node the converter visits belong to this document, so it is freed
    // only after the conversion, on both branches.
    xmlFreeDoc(document);
    return result;
}

} // namespace engine2d
