// The bitmap font description reader on real files, its refusals, and the configuration cache.
#include <gtest/gtest.h>

#include "CCAutoreleasePool.h"
#include "CCBMFontConfiguration.h"
#include "GlTest.h"
#include "TempDir.h"

namespace engine2d
{
namespace
{

// Writes small font descriptions into a temporary folder and runs them through the bitmap font
// reader, then checks the values read, the files refused and the cache. Some tests read a file
// directly with configurationWithFNTFile; others go through FNTConfigLoadFile, which hands out the
// same configuration again for the same name. Both run inside an autorelease pool pushed for each
// test, and cached configurations are dropped before that pool is popped and the GL context goes.
const char kFont[] = "info face=\"Test\" size=32 padding=1,2,3,4 spacing=0,0\n"
                     "common lineHeight=32 base=26 scaleW=256 scaleH=256 pages=1 packed=0\r\n"
                     "page id=0 file=\"glyphs.png\"\n"
                     "chars count=3\n"
                     "char id=65 x=10 y=20 width=12 height=14 xoffset=1 yoffset=4 xadvance=13 page=0\n"
                     "char id=86 x=30.5 y=0 width=11 height=10 xoffset=-1 yoffset=40 xadvance=12 page=0\n"
                     "char id=2048 x=0 y=0 width=1 height=1 xoffset=0 yoffset=0 xadvance=1 page=0\n"
                     "char id=66 x=1 width=2\n"
                     "kernings count=2\n"
                     "kerning first=65 second=86 amount=-2\n"
                     "kerning first=200 second=70000 amount=3"; // the last line has no terminator

// The reader needs the GL's maximum texture size, so these run with a context.
class BMFontConfigurationTest : public testing::GlTest
{
  protected:
    void SetUp() override
    {
        GlTest::SetUp();
        CCPoolManager::getInstance()->push();
    }
    // Undoes SetUp in reverse, after emptying the cache, which would otherwise carry
    // configurations over into the next test.
    void TearDown() override
    {
        FNTConfigRemoveCache();
        CCPoolManager::getInstance()->pop();
        GlTest::TearDown();
    }
    testing::TempDir m_dir;
};

// The sample mixes line endings, with one CRLF line and a last line that has no ending at all, so
// the count of 2 kernings also shows that the final line is not dropped.
TEST_F(BMFontConfigurationTest, ReadsEveryLineKind)
{
    const std::string path = m_dir.writeFile("fonts/test.fnt", kFont);
    CCBMFontConfiguration* font = CCBMFontConfiguration::configurationWithFNTFile(path.c_str());
    ASSERT_NE(font, nullptr);
    EXPECT_EQ(font->getCommonHeight(), 32u);
    // The four numbers of "padding=1,2,3,4" stand for top, right, bottom and left, in that order.
    const ccBMFontPadding& padding = font->getPadding();
    EXPECT_EQ(padding.top, 1);
    EXPECT_EQ(padding.right, 2);
    EXPECT_EQ(padding.bottom, 3);
    EXPECT_EQ(padding.left, 4);
    // The page's file name is taken relative to the folder of the description, not to the working
    // directory.
    EXPECT_EQ(font->getAtlasName(), m_dir.pathOf("fonts/glyphs.png"));

    const ccBMFontDef& a = font->definitionOf('A');
    EXPECT_EQ(a.charID, 65u);
    EXPECT_EQ(a.rect.origin.x, 10);
    EXPECT_EQ(a.rect.origin.y, 20);
    EXPECT_EQ(a.rect.size.width, 12);
    EXPECT_EQ(a.rect.size.height, 14);
    EXPECT_EQ(a.xAdvance, 13);
    const ccBMFontDef& v = font->definitionOf('V');
    // A fractional position is kept, not cut to a whole number.
    EXPECT_EQ(v.rect.origin.x, 30.5f);
    EXPECT_EQ(v.xOffset, -1);
    EXPECT_EQ(v.yOffset, 40);
    EXPECT_EQ(font->definitionOf('B').xAdvance, 0) << "a line lacking values is skipped";
    // The file gives 2048 a full line with xadvance=1, so reading 0 shows that this id is not
    // stored. An id with no definition, such as 200, reads as zeros too.
    EXPECT_EQ(font->definitionOf(2048).xAdvance, 0);
    EXPECT_EQ(font->definitionOf(200).rect.size.width, 0);

    EXPECT_EQ(font->kerningCount(), 2u);
    EXPECT_EQ(font->kerningAmountForFirst('A', 'V'), -2);
    // A kerning pair is ordered: 'A' then 'V' has an amount, while 'V' then 'A' has none and gives
    // 0.
    EXPECT_EQ(font->kerningAmountForFirst('V', 'A'), 0);
    // Ids in a pair are cut to 16 bits, so 70000 is found as 70000 - 65536 = 4464.
    EXPECT_EQ(font->kerningAmountForFirst(200, 70000 & 0xffff), 3);

    char* text = font->description();
    EXPECT_STREQ(text,
                 ("<CCBMFontConfiguration | Kernings:2 | Image = " + font->getAtlasName() + ">").c_str());
    // The caller owns the array that description() returns.
    delete[] text;
}

TEST_F(BMFontConfigurationTest, UnusableFilesAreRefused)
{
    struct Case
    {
        const char* name;
        const char* content;
    };
    const Case cases[] = {
        {"two pages", "common lineHeight=32 scaleW=256 scaleH=256 pages=2\npage id=0 file=\"a.png\"\n"},
        {"too wide", "common lineHeight=32 scaleW=1000000 scaleH=256 pages=1\npage id=0 file=\"a.png\"\n"},
        {"no pages key", "common lineHeight=32 scaleW=256 scaleH=256\npage id=0 file=\"a.png\"\n"},
        {"no page line", "common lineHeight=32 scaleW=256 scaleH=256 pages=1\n"
                         "char id=65 x=0 y=0 width=1 height=1 xoffset=0 yoffset=0 xadvance=1\n"},
        {"second page", "page id=1 file=\"a.png\"\n"},
        {"unquoted image", "page id=0 file=a.png\n"},
        {"image outside the roots", "page id=0 file=\"/etc/passwd\"\n"},
        {"image climbing out", "page id=0 file=\"../../../../../../../../etc/x.png\"\n"},
    };
    // Each case overwrites the same bad.fnt, so the case name in the message is what tells one
    // failure from another.
    for (const Case& c : cases)
    {
        const std::string path = m_dir.writeFile("bad.fnt", c.content);
        EXPECT_EQ(CCBMFontConfiguration::configurationWithFNTFile(path.c_str()), nullptr) << c.name;
    }
    EXPECT_EQ(FNTConfigLoadFile(m_dir.pathOf("missing.fnt").c_str()), nullptr);
    EXPECT_EQ(FNTConfigLoadFile(""), nullptr);
    EXPECT_EQ(FNTConfigLoadFile(nullptr), nullptr);
}

// The second name leads to the same file through "..", yet gets a configuration of its own,
// because the cache compares names as text and does not resolve them.
TEST_F(BMFontConfigurationTest, CacheKeysOnTheNameAsGiven)
{
    const std::string path = m_dir.writeFile("fonts/test.fnt", kFont);
    CCBMFontConfiguration* first = FNTConfigLoadFile(path.c_str());
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(FNTConfigLoadFile(path.c_str()), first);
    const std::string otherName = m_dir.path() + "/fonts/../fonts/test.fnt";
    CCBMFontConfiguration* second = FNTConfigLoadFile(otherName.c_str());
    ASSERT_NE(second, nullptr);
    EXPECT_NE(second, first);

    first->retain(); // as a label holds it
    FNTConfigRemoveCache();
    EXPECT_EQ(first->getCommonHeight(), 32u);
    // Since first is still retained, its address cannot be reused, so a different pointer proves
    // that a new configuration was made.
    EXPECT_NE(FNTConfigLoadFile(path.c_str()), first) << "the file is read again";
    first->release();
}

} // namespace
} // namespace engine2d
