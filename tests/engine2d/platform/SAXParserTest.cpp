// SAX wrapper: event order, attributes, text pieces, early ends.
#include "CCSAXParser.h"

#include "CCFileUtils.h"
#include "ReaderTestFiles.h"

using namespace engine2d;

namespace
{

// Writes each event as one line; runs of text are joined before they are written.
class RecordingDelegator : public CCSAXDelegator
{
  public:
    void startElement(void* ctx, const char* name, const char** atts) override
    {
        // Text collected so far belongs before this tag, so it is written first to keep the events
        // in document order.
        flushText();
        contexts.push_back(ctx);
        std::string line = std::string("start ") + name;
        if (!atts)
            line += " (no attributes)";
        // Attributes come as name, value, name, value and end with a null name, hence the step of
        // 2. An element without attributes has a null array, which the test before the dereference
        // allows for.
        for (; atts && *atts; atts += 2)
            line += std::string(" ") + atts[0] + "=" + atts[1];
        events.push_back(line);
    }
    void endElement(void* ctx, const char* name) override
    {
        flushText();
        contexts.push_back(ctx);
        events.push_back(std::string("end ") + name);
    }
    void textHandler(void* ctx, const char* s, int len) override
    {
        contexts.push_back(ctx);
        // The piece is measured by its length and need not end in a zero byte. It is only
        // collected here, as one run of text may arrive in several calls.
        m_text.append(s, static_cast<size_t>(len));
    }
    void flushText()
    {
        // Runs of only spaces and newlines, such as the indentation between tags, give no event,
        // but are cleared all the same so that they do not lead the next text.
        if (m_text.find_first_not_of(" \n") != std::string::npos)
            events.push_back("text " + m_text);
        m_text.clear();
    }

    std::vector<std::string> events;
    std::vector<void*> contexts;

  private:
    std::string m_text;
};

class SAXParserTest : public ::testing::Test
{
  protected:
    // The delegator is set before parsing, since the events arrive during parse(). The last flush
    // writes text that no tag follows. Events are not cleared, so a second call in one test adds
    // to those of the first.
    bool parse(const std::string& text)
    {
        std::string path = m_dir / "map.tmx";
        readertest::writeText(path, text);
        m_parser.init("UTF-8");
        m_parser.setDelegator(&m_delegator);
        bool result = m_parser.parse(path.c_str());
        m_delegator.flushText();
        return result;
    }

    readertest::TempDir m_dir;
    CCSAXParser m_parser;
    RecordingDelegator m_delegator;
};

TEST_F(SAXParserTest, ReportsEventsInDocumentOrder)
{
    std::string data(20000, 'x'); // long enough to arrive in several pieces
    ASSERT_TRUE(parse("<?xml version=\"1.0\"?>\n<map version=\"1.0\" width=\"4\">\n <layer>" + data +
                      "&amp;<![CDATA[<raw>]]></layer>\n</map>\n"));
    // The long text, the entity and the CDATA section are one run between two tags, so they make a
    // single event.
    const std::vector<std::string> expected = {"start map version=1.0 width=4", "start layer (no attributes)",
                                               "text " + data + "&<raw>", "end layer", "end map"};
    ASSERT_EQ(expected.size(), m_delegator.events.size());
    // Compared with == inside EXPECT_TRUE, so that a failure prints 40 characters and the size and
    // not 20000 letters twice.
    for (size_t i = 0; i < expected.size(); ++i)
        EXPECT_TRUE(expected[i] == m_delegator.events[i])
            << i << ": " << m_delegator.events[i].substr(0, 40) << "... " << m_delegator.events[i].size();
    // The context handed to each callback is the parser itself.
    for (void* context : m_delegator.contexts)
        EXPECT_EQ(&m_parser, context);
}

TEST_F(SAXParserTest, ADocumentCutOffFailsAfterItsCompletePart)
{
    // The second layer breaks off inside its attribute, so its start is not reported, nor is an
    // end for the open map. What came before has already reached the delegator, although the parse
    // returns false.
    EXPECT_FALSE(parse("<map><layer name=\"a\"></layer><layer name=\"b"));
    const std::vector<std::string> expected = {"start map (no attributes)", "start layer name=a",
                                               "end layer"};
    EXPECT_EQ(expected, m_delegator.events);
}

TEST_F(SAXParserTest, MissingOrUnsafeInputFails)
{
    CCFileUtils::setPopupNotify(false);
    m_parser.setDelegator(&m_delegator);
    EXPECT_FALSE(m_parser.parse((m_dir / "missing.tmx").c_str()));
    CCFileUtils::setPopupNotify(true);
    // A file that cannot be read fails before any callback is made.
    EXPECT_TRUE(m_delegator.events.empty());

    EXPECT_FALSE(parse("not xml at all"));
    EXPECT_FALSE(parse(""));

    std::string secret = m_dir / "secret.txt";
    readertest::writeText(secret, "TOP-SECRET");
    // The result is ignored on purpose: failing and parsing without the entity are both fine, only
    // the file's text must not reach the delegator.
    parse("<!DOCTYPE map [<!ENTITY leak SYSTEM \"file://" + secret + "\">]><map>&leak;</map>");
    for (const std::string& event : m_delegator.events)
        EXPECT_EQ(std::string::npos, event.find("TOP-SECRET")) << event;
}

} // namespace
