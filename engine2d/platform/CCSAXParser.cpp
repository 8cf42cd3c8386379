// Event-driven XML reading over libxml2's SAX interface.
#include "CCSAXParser.h"

#include "CCCommon.h"
#include "ccMacros.h"
#include "CCFileUtils.h"

#include <libxml/parser.h>

#include <climits>
#include <cstring>

namespace engine2d {

namespace {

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

void onStartElement(void* ctx, const xmlChar* name, const xmlChar** atts)
{
    ParseTarget* target = targetOf(ctx);
    target->delegator->startElement(target->parser, reinterpret_cast<const char*>(name),
                                    reinterpret_cast<const char**>(atts));
}

void onEndElement(void* ctx, const xmlChar* name)
{
    ParseTarget* target = targetOf(ctx);
    target->delegator->endElement(target->parser, reinterpret_cast<const char*>(name));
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
    handler.startElement = onStartElement;
    handler.endElement = onEndElement;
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
