// Event-driven XML reading over libxml2's SAX interface.
#include "CCSAXParser.h"

#include "CCCommon.h"
#include "ccMacros.h"
#include "CCFileUtils.h"

#include <libxml/parser.h>

#include <climits>
#include <cstring>
#include <string>
#include <vector>

namespace engine2d
{

namespace
{

// What libxml2 hands every callback: the receiver and the parser object that it names as its context.
struct ParseTarget
{
    CCSAXParser* parser;
    CCSAXDelegator* delegator;
};

ParseTarget* targetOf(void* ctx)
{
    return static_cast<ParseTarget*>(ctx);
}

std::string qualifiedName(const xmlChar* prefix, const xmlChar* localName)
{
    std::string name = prefix ? std::string(reinterpret_cast<const char*>(prefix)) + ":" : std::string();
    return name + reinterpret_cast<const char*>(localName);
}

// libxml2 hands attributes as (local name, prefix, URI, value start, value end) tuples; the receiver gets
// a null-terminated array of name and value strings, or null when there are none.
void onStartElement(void* ctx, const xmlChar* localName, const xmlChar* prefix, const xmlChar* /*uri*/,
                    int /*namespaceCount*/, const xmlChar** /*namespaces*/, int attributeCount,
                    int /*defaultedCount*/, const xmlChar** attributes)
{
    std::vector<std::string> texts;
    for (int i = 0; i < attributeCount; ++i)
    {
        const xmlChar** attribute = attributes + 5 * i;
        texts.push_back(qualifiedName(attribute[1], attribute[0]));
        texts.emplace_back(reinterpret_cast<const char*>(attribute[3]),
                           static_cast<size_t>(attribute[4] - attribute[3]));
    }
    std::vector<const char*> pointers;
    for (const std::string& text : texts)
        pointers.push_back(text.c_str());
    pointers.push_back(nullptr);

    ParseTarget* target = targetOf(ctx);
    target->delegator->startElement(target->parser, qualifiedName(prefix, localName).c_str(),
                                    attributeCount > 0 ? pointers.data() : nullptr);
}

void onEndElement(void* ctx, const xmlChar* localName, const xmlChar* prefix, const xmlChar* /*uri*/)
{
    ParseTarget* target = targetOf(ctx);
    target->delegator->endElement(target->parser, qualifiedName(prefix, localName).c_str());
}

void onCharacters(void* ctx, const xmlChar* text, int length)
{
    ParseTarget* target = targetOf(ctx);
    target->delegator->textHandler(target->parser, reinterpret_cast<const char*>(text), length);
}

} // namespace

CCSAXParser::CCSAXParser() : m_pDelegator(nullptr) {}

CCSAXParser::~CCSAXParser() {}

bool CCSAXParser::init(const char* /*encoding*/)
{
    return true;
}

void CCSAXParser::setDelegator(CCSAXDelegator* delegator)
{
    m_pDelegator = delegator;
}

bool CCSAXParser::parse(const char* path)
{
    if (!CC_CHECK(m_pDelegator))
        return false;
    unsigned long size = 0;
    unsigned char* bytes = CCFileUtils::readWholeFile(path, "rt", &size);
    if (!bytes)
        return false;
    if (size > INT_MAX)
    {
        CCLogMessage("CCSAXParser: %s is too large", path);
        delete[] bytes;
        return false;
    }

    LIBXML_TEST_VERSION

    xmlSAXHandler handler;
    std::memset(&handler, 0, sizeof(handler));
    handler.initialized = XML_SAX2_MAGIC;
    handler.startElementNs = onStartElement;
    handler.endElementNs = onEndElement;
    handler.characters = onCharacters;

    // The push parser takes options: no network, and entities and external DTDs stay unloaded.
    ParseTarget target = {this, m_pDelegator};
    xmlParserCtxtPtr context = xmlCreatePushParserCtxt(&handler, &target, nullptr, 0, path);
    bool wellFormed = false;
    if (context)
    {
        xmlCtxtUseOptions(context, XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING);
        int status = xmlParseChunk(context, reinterpret_cast<const char*>(bytes), static_cast<int>(size), 1);
        wellFormed = status == 0 && context->wellFormed;
        xmlFreeParserCtxt(context);
    }
    if (!wellFormed)
        CCLogMessage("CCSAXParser: %s is not well-formed XML", path);
    delete[] bytes;
    return wellFormed;
}

} // namespace engine2d
