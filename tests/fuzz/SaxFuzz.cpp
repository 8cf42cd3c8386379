// Fuzz target: XML read through the SAX wrapper (TMX maps and tilesets), with a receiver that checks the
// events it is given.
#include "FuzzSupport.h"

#include "CCFileUtils.h"
#include "CCSAXParser.h"

#include <cstring>
#include <vector>

using namespace engine2d;

namespace
{

// Writes the input to a scratch file, parses it through CCSAXParser and checks the callbacks for
// consistency. The receiver keeps a stack of open element names: a start pushes, an end must match
// the top and pops it, and text must arrive while the stack holds something. Each callback must
// also carry the parser as its context. After a parse that reports success, complete() must hold;
// a failed parse may stop with elements still open.
class CheckingReceiver : public CCSAXDelegator
{
  public:
    explicit CheckingReceiver(CCSAXParser* parser) : m_parser(parser) {}

    void startElement(void* ctx, const char* name, const char** atts) override
    {
        checkContext(ctx);
        if (name == nullptr || *name == '\0')
            fuzz::fail("an element without a name");
        if (atts != nullptr)
        {
            // Absent attributes must come as null, so a non-null array has to hold at least one
            // pair.
            if (atts[0] == nullptr)
                fuzz::fail("an empty attribute array instead of null");
            // Names and values alternate up to a null name: for {"x", "1", null} the loop checks
            // atts[1] and stops at atts[2].
            for (; *atts; atts += 2)
                if (atts[1] == nullptr)
                    fuzz::fail("an attribute name without a value");
        }
        m_open.emplace_back(name);
        ++m_elements;
    }

    void endElement(void* ctx, const char* name) override
    {
        checkContext(ctx);
        if (m_open.empty() || m_open.back() != name)
            fuzz::fail("an end that does not match the open element", name ? name : "(null)");
        m_open.pop_back();
    }

    void textHandler(void* ctx, const char* s, int len) override
    {
        checkContext(ctx);
        // Null is accepted with length 0. A negative length has to fail here, before the cast
        // below turns it into a huge size.
        if (len < 0 || (len > 0 && s == nullptr))
            fuzz::fail("character data with a bad length");
        fuzz::requireReadable(s, static_cast<size_t>(len), "character data");
        // White space counts too: the newline after the XML declaration in map.tmx must not be
        // reported.
        if (m_open.empty())
            fuzz::fail("character data outside the root element");
    }

    // An empty stack alone would also fit a parse that reported no element, hence the count.
    bool complete() const { return m_open.empty() && m_elements > 0; }

  private:
    void checkContext(void* ctx) const
    {
        if (ctx != m_parser)
            fuzz::fail("a callback without the parser as its context");
    }

    CCSAXParser* m_parser;
    std::vector<std::string> m_open;
    size_t m_elements = 0;
};

} // namespace

void fuzz::writeSeeds(SeedWriter& seeds)
{
    seeds.add(
        "map.tmx",
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<map version=\"1.0\" orientation=\"orthogonal\" width=\"2\" height=\"2\" tilewidth=\"32\" "
        "tileheight=\"32\">\n <properties><property name=\"a&amp;b\" value=\"&lt;1&gt;\"/></properties>\n"
        " <tileset firstgid=\"1\" name=\"tiles\" tilewidth=\"32\" tileheight=\"32\">\n"
        "  <image source=\"tiles.png\"/>\n </tileset>\n"
        " <layer name=\"ground\" width=\"2\" height=\"2\">\n"
        "  <data encoding=\"base64\" compression=\"zlib\">\n   eJxjZGBgYAQAAA0ABQ==\n  </data>\n"
        " </layer>\n <objectgroup name=\"things\"><object x=\"1\" y=\"2\"/></objectgroup>\n</map>\n");
    seeds.add("namespaces.xml", "<?xml version=\"1.0\"?>\n<a:root xmlns:a=\"urn:a\" xmlns=\"urn:b\">"
                                "<child a:key=\"v\" plain=\"w\"><![CDATA[raw <text>]]>&#x263a;</child>"
                                "<!-- note --><empty/></a:root>\n");
    // A lone e9 byte is a letter in ISO-8859-1 but malformed UTF-8, so this seed depends on the
    // declared encoding.
    seeds.add("latin1.xml", "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n<t n=\"\xe9\">caf\xe9</t>\n");
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool quiet = (CCFileUtils::setPopupNotify(false), true);
    (void)quiet;
    const std::string path = fuzz::writeScratchFile("input.xml", data, size);
    CCSAXParser parser;
    parser.init("UTF-8");
    CheckingReceiver receiver(&parser);
    parser.setDelegator(&receiver);
    if (parser.parse(path.c_str()) && !receiver.complete())
        fuzz::fail("a parse that succeeded left elements open or saw none");
    return 0;
}
