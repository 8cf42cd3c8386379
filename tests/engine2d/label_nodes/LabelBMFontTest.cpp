// The bitmap-font label on a font of our own: glyph placement, kerning, line breaks, glyph reuse, the shared
// configuration, failures, and the glyphs drawn from one atlas with the real GL.
#include <gtest/gtest.h>

#include "CCArray.h"
#include "CCAutoreleasePool.h"
#include "CCLabelBMFont.h"
#include "CCSprite.h"
#include "CCTextureAtlas.h"
#include "CCTextureCache.h"
#include "EngineGlState.h"
#include "FntFixtures.h"
#include "GlTest.h"
#include "LabelFixtures.h"
#include "Pixels.h"
#include "ReaderTestFiles.h"
#include "TempDir.h"

namespace engine2d
{
namespace
{

using testing::GlTest;
using testing::Rgb;

const Rgb (&kCells)[4] = testing::kCellColours;

// Four 16x16 glyphs A, B, C, V over the cells of a 64x16 image; D is short and hangs below the line; the
// byte 200 shows the green cell; A V kerns by -2.
const char kFont[] = "info face=\"Cells\" size=16 padding=0,0,0,0\n"
                     "common lineHeight=16 base=12 scaleW=64 scaleH=16 pages=1\n"
                     "page id=0 file=\"cells.png\"\n"
                     "chars count=6\n"
                     "char id=65 x=0 y=0 width=16 height=16 xoffset=0 yoffset=0 xadvance=16\n"
                     "char id=66 x=16 y=0 width=16 height=16 xoffset=0 yoffset=0 xadvance=16\n"
                     "char id=67 x=32 y=0 width=16 height=16 xoffset=0 yoffset=0 xadvance=16\n"
                     "char id=86 x=48 y=0 width=16 height=16 xoffset=0 yoffset=0 xadvance=16\n"
                     "char id=68 x=0 y=0 width=8 height=8 xoffset=2 yoffset=24 xadvance=10\n"
                     "char id=200 x=16 y=0 width=16 height=16 xoffset=0 yoffset=0 xadvance=16\n"
                     "kernings count=1\n"
                     "kerning first=65 second=86 amount=-2\n";

class LabelBMFontTest : public GlTest
{
  protected:
    void SetUp() override
    {
        GlTest::SetUp();
        CCPoolManager::getInstance()->push();
        testing::writeCellMap(m_dir, "fonts/cells.png");
        m_font = m_dir.writeFile("fonts/cells.fnt", kFont);
    }
    void TearDown() override
    {
        FNTConfigRemoveCache();
        CCTextureCache::purgeSharedTextureCache();
        CCPoolManager::getInstance()->pop();
        GlTest::TearDown();
    }
    CCLabelBMFont* label(const char* text) { return CCLabelBMFont::labelWithString(text, m_font.c_str()); }
    static CCPoint glyphAt(CCLabelBMFont* label, int index)
    {
        CCNode* glyph = label->getChildByTag(index);
        return glyph ? glyph->getPositionInPixels() : CCPoint(-999, -999);
    }
    static bool glyphShown(CCLabelBMFont* label, int index)
    {
        CCNode* glyph = label->getChildByTag(index);
        return glyph && glyph->getIsVisible();
    }
    static void draw(CCLabelBMFont* label) { testing::drawAtOrigin(label); }

    testing::TempDir m_dir;
    std::string m_font;
};

TEST_F(LabelBMFontTest, LinesStackFromTheTopAndGlyphsDrawFromOneAtlas)
{
    CCLabelBMFont* text = label("AB\nC");
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->getContentSizeInPixels().width, 32);
    EXPECT_EQ(text->getContentSizeInPixels().height, 32);
    EXPECT_EQ(glyphAt(text, 0).x, 8);
    EXPECT_EQ(glyphAt(text, 0).y, 24);
    EXPECT_EQ(glyphAt(text, 1).x, 24);
    EXPECT_EQ(text->getChildByTag(2), nullptr); // the line feed has no glyph
    EXPECT_EQ(glyphAt(text, 3).x, 8);
    EXPECT_EQ(glyphAt(text, 3).y, 8);
    EXPECT_EQ(text->getTextureAtlas()->getTotalQuads(), 3u);

    draw(text);
    EXPECT_TRUE(testing::regionNear(2, 18, 12, 12, kCells[0]));
    EXPECT_TRUE(testing::regionNear(18, 18, 12, 12, kCells[1]));
    EXPECT_TRUE(testing::regionNear(2, 2, 12, 12, kCells[2]));
    EXPECT_TRUE(testing::regionNear(18, 2, 12, 12, Rgb{0, 0, 0}));
    EXPECT_TRUE(testing::pixelNear(40, 8, Rgb{0, 0, 0}));

    EXPECT_EQ(label("AB\n")->getContentSizeInPixels().height, 16); // a final line feed starts no line
}

TEST_F(LabelBMFontTest, KerningMovesTheGlyphAndThePen)
{
    CCLabelBMFont* text = label("AVA");
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(glyphAt(text, 1).x, 16 + 8 - 2);
    EXPECT_EQ(glyphAt(text, 2).x, 30 + 8);
    EXPECT_EQ(text->getContentSizeInPixels().width, 46);

    // Across a line break the first glyph is kerned against the last one before it.
    text->setString("A\nV");
    EXPECT_EQ(glyphAt(text, 2).x, 8 - 2);
}

TEST_F(LabelBMFontTest, OffsetsBelowTheLineAndBytesAbove127)
{
    CCLabelBMFont* text = label("D");
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(glyphAt(text, 0).x, 2 + 4);
    EXPECT_EQ(glyphAt(text, 0).y, 0 + (16 - 24) - 4);

    // 200 is defined; 201 is not, so it takes no room.
    text->setString("\xc9\xc8");
    EXPECT_EQ(glyphAt(text, 1).x, 8);
    EXPECT_EQ(text->getContentSizeInPixels().width, 16);
    draw(text);
    EXPECT_TRUE(testing::regionNear(2, 2, 12, 12, kCells[1]));
}

TEST_F(LabelBMFontTest, GlyphsAreReusedByPosition)
{
    CCLabelBMFont* text = label("ABC");
    ASSERT_NE(text, nullptr);
    CCNode* third = text->getChildByTag(2);
    text->setString("A");
    EXPECT_TRUE(glyphShown(text, 0));
    EXPECT_FALSE(glyphShown(text, 1));
    EXPECT_FALSE(glyphShown(text, 2));
    EXPECT_EQ(text->getContentSizeInPixels().width, 16);

    text->setString("");
    EXPECT_FALSE(glyphShown(text, 0));
    EXPECT_EQ(text->getContentSizeInPixels().width, 16); // an empty text keeps the size

    text->setString("CBA");
    EXPECT_TRUE(glyphShown(text, 2));
    EXPECT_EQ(text->getChildByTag(2), third);
    EXPECT_EQ(text->getChildren()->count(), 3u);
    draw(text);
    EXPECT_TRUE(testing::regionNear(2, 2, 12, 12, kCells[2]));
    EXPECT_TRUE(testing::regionNear(34, 2, 12, 12, kCells[0]));
}

TEST_F(LabelBMFontTest, ColourAndOpacityReachEveryGlyph)
{
    CCLabelBMFont* text = label("AB");
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->getOpacity(), 255);
    text->setColor(ccc3(0, 255, 255));
    text->setOpacity(128);
    for (int i = 0; i < 2; ++i)
    {
        CCSprite* glyph = static_cast<CCSprite*>(text->getChildByTag(i));
        EXPECT_EQ(glyph->getColor().r, 0);
        EXPECT_EQ(glyph->getOpacity(), 128);
    }
    text->setString("BA"); // new texts keep the label's colour and opacity
    EXPECT_EQ(static_cast<CCSprite*>(text->getChildByTag(1))->getOpacity(), 128);
    draw(text);
    // B's green cell tinted (0, 255, 255) at half opacity; A's red cell tinted to black.
    EXPECT_TRUE(testing::pixelNear(8, 8, Rgb{0, 128, 0}, 4));
    EXPECT_TRUE(testing::pixelNear(24, 8, Rgb{0, 0, 0}));
}

TEST_F(LabelBMFontTest, LabelsShareTheConfigurationOfOneName)
{
    CCLabelBMFont* first = label("A");
    CCLabelBMFont* second = label("B");
    const std::string otherName = m_dir.pathOf("fonts/../fonts/cells.fnt");
    CCLabelBMFont* third = CCLabelBMFont::labelWithString("C", otherName.c_str());
    ASSERT_TRUE(first && second && third);
    EXPECT_EQ(first->getConfiguration(), second->getConfiguration());
    EXPECT_NE(first->getConfiguration(), third->getConfiguration());

    CCLabelBMFont::purgeCachedData();
    first->setString("AV");
    EXPECT_EQ(glyphAt(first, 1).x, 22);
    draw(first);
    EXPECT_TRUE(testing::regionNear(2, 2, 12, 12, kCells[0]));
    EXPECT_NE(label("A")->getConfiguration(), first->getConfiguration()); // read again after the purge
}

TEST_F(LabelBMFontTest, MissingPartsGiveNoLabel)
{
    EXPECT_EQ(label(nullptr), nullptr);
    EXPECT_EQ(CCLabelBMFont::labelWithString("A", m_dir.pathOf("none.fnt").c_str()), nullptr);
    const std::string noImage = m_dir.writeFile("other/cells.fnt", kFont);
    EXPECT_EQ(CCLabelBMFont::labelWithString("A", noImage.c_str()), nullptr);
}

// BMFont's XML form has no line of the text form: one line says so, and no message box names a folder.
TEST_F(LabelBMFontTest, AnXmlDescriptionIsRefusedWithOneLine)
{
    const std::string xml = m_dir.writeFile("fonts/cells-xml.fnt", fntfixture::xmlFont("cells.png"));
    readertest::LogCapture log;
    EXPECT_EQ(CCLabelBMFont::labelWithString("AB", xml.c_str()), nullptr);
    EXPECT_EQ(FNTConfigLoadFile(xml.c_str()), nullptr) << "nothing was cached";
    const std::string text = log.text();
    const std::string refusal =
        "Engine2d: CCBMFontConfiguration: " + xml + " has no page line (not the text form?)\n";
    EXPECT_EQ(text, refusal + refusal);
}

// BMFont's description of a large character set spreads it over pages: one line names the font and says that
// only one page is read.
TEST_F(LabelBMFontTest, AFontOfSeveralPagesIsRefusedWithOneLine)
{
    testing::writeCellMap(m_dir, "fonts/big_0.png");
    testing::writeCellMap(m_dir, "fonts/big_1.png");
    const std::string font = m_dir.writeFile("fonts/big.fnt", fntfixture::twoPageFont("big"));
    readertest::LogCapture log;
    EXPECT_EQ(CCLabelBMFont::labelWithString("AB", font.c_str()), nullptr);
    EXPECT_EQ(log.text(),
              "Engine2d: CCBMFontConfiguration: " + font + " has 2 pages; only fonts of one page are read\n");
}

// The box of a missing page image names the "@2x" file looked for; the line beside it names the page file
// the font asks for, and the font.
TEST_F(LabelBMFontTest, AMissingPageImageNamesThePageAndTheFont)
{
    const std::string font = m_dir.writeFile("other/cells.fnt", kFont);
    readertest::LogCapture log;
    EXPECT_EQ(CCLabelBMFont::labelWithString("A", font.c_str()), nullptr);
    EXPECT_EQ(log.text(), "Engine2d: Notification: Get data from file(" + m_dir.pathOf("other/cells@2x.png") +
                              ") failed!\nEngine2d: CCImage: cannot read the image cells.png, asked for by "
                              "the bitmap font " +
                              font + ": " + m_dir.pathOf("other/cells.png") + " (looked for " +
                              m_dir.pathOf("other/cells@2x.png") + ")\n");
}

} // namespace
} // namespace engine2d
