// The system-font label drawn with the real GL: size, alignment, wrapping, Chinese text, characters from
// faces other than the named one, emoji in colour, stroke colour, scale factor and texts that cannot be
// rendered.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "CCAutoreleasePool.h"
#include "CCDirector.h"
#include "CCLabelTTF.h"
#include "CCTexture2D.h"
#include "EngineDoubles.h"
#include "EngineGlState.h"
#include "GlTest.h"
#include "LabelFixtures.h"
#include "Pixels.h"

namespace engine2d
{
namespace
{

using testing::GlTest;

// Where the drawn text has ink: the bounding box of pixels brighter than the background, in window pixels.
struct Ink
{
    int left = 1 << 30, right = -1, bottom = 1 << 30, top = -1;
    int pixels = 0;
    bool any() const { return pixels > 0; }
};

Ink inkIn(int width, int height, int minRed = 100, int maxBlue = 255)
{
    const std::vector<std::uint8_t> rgba = testing::readRgba(0, 0, width, height);
    Ink ink;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
        {
            const std::uint8_t* p = &rgba[(static_cast<size_t>(y) * width + x) * 4];
            if (p[0] < minRed || p[2] > maxBlue)
                continue;
            ++ink.pixels;
            ink.left = std::min(ink.left, x);
            ink.right = std::max(ink.right, x);
            ink.bottom = std::min(ink.bottom, y);
            ink.top = std::max(ink.top, y);
        }
    return ink;
}

class LabelTTFTest : public GlTest
{
  protected:
    void SetUp() override
    {
        GlTest::SetUp();
        testing::DirectorState::reset();
        CCPoolManager::getInstance()->push();
    }
    void TearDown() override
    {
        CCPoolManager::getInstance()->pop();
        testing::DirectorState::reset();
        GlTest::TearDown();
    }
    static void draw(CCLabelTTF* label) { testing::drawAtOrigin(label); }
};

TEST_F(LabelTTFTest, WithoutDimensionsTheLabelIsItsTextsSize)
{
    CCLabelTTF* label = CCLabelTTF::labelWithString("Hello", "Arial", 24);
    ASSERT_NE(label, nullptr);
    EXPECT_STREQ(label->getString(), "Hello");
    EXPECT_EQ(label->getFontSize(), 24);
    const CCSize size = label->getContentSize();
    EXPECT_GT(size.width, 30);
    EXPECT_GT(size.height, 15);
    EXPECT_EQ(size.width, label->getTexture()->getContentSize().width);
    draw(label);
    const Ink ink = inkIn(200, 60);
    ASSERT_TRUE(ink.any());
    EXPECT_LT(ink.right, size.width);
    EXPECT_LT(ink.top, size.height);

    label->setString("Hello, world");
    EXPECT_GT(label->getContentSize().width, size.width);
}

TEST_F(LabelTTFTest, AlignmentPlacesTheTextInItsBox)
{
    struct Case
    {
        CCTextAlignment alignment;
        int inkFrom, inkTo; // the part of the 200-pixel box the ink must stay in
    };
    const Case cases[] = {
        {CCTextAlignmentLeft, 0, 60}, {CCTextAlignmentCenter, 70, 130}, {CCTextAlignmentRight, 140, 200}};
    for (const Case& c : cases)
    {
        CCLabelTTF* label = CCLabelTTF::labelWithString("ab", CCSize(200, 50), c.alignment, "Arial", 20);
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->getContentSize().width, 200);
        EXPECT_EQ(label->getContentSize().height, 50);
        draw(label);
        const Ink ink = inkIn(220, 60);
        ASSERT_TRUE(ink.any()) << c.alignment;
        EXPECT_GE(ink.left, c.inkFrom) << c.alignment;
        EXPECT_LT(ink.right, c.inkTo) << c.alignment;
    }
}

TEST_F(LabelTTFTest, LongTextWrapsAtTheBoxWidth)
{
    CCLabelTTF* oneLine = CCLabelTTF::labelWithString("one two three four", "Arial", 20);
    CCLabelTTF* wrapped =
        CCLabelTTF::labelWithString("one two three four", CCSize(80, 0), CCTextAlignmentLeft, "Arial", 20);
    ASSERT_NE(oneLine, nullptr);
    ASSERT_NE(wrapped, nullptr);
    draw(oneLine);
    const Ink single = inkIn(400, 200);
    draw(wrapped);
    const Ink lines = inkIn(400, 200);
    EXPECT_LE(lines.right, 80);
    EXPECT_GT(lines.top - lines.bottom, 2 * (single.top - single.bottom));
}

TEST_F(LabelTTFTest, ChineseTextIsDrawn)
{
    CCLabelTTF* label = CCLabelTTF::labelWithString("中文标签", "STHeiti", 24);
    ASSERT_NE(label, nullptr);
    EXPECT_GT(label->getContentSize().width, 4 * 16);
    draw(label);
    const Ink ink = inkIn(200, 60);
    EXPECT_GT(ink.pixels, 100);
    EXPECT_GT(ink.right - ink.left, 3 * 16);
}

// The drawn pixels of a label, cropped to their bounding box: where the glyphs are, whatever the baseline.
struct InkShape
{
    int width = 0, height = 0;
    std::vector<bool> drawn;
    bool operator==(const InkShape& other) const
    {
        return width == other.width && height == other.height && drawn == other.drawn;
    }
};

InkShape inkShapeOf(CCLabelTTF* label)
{
    testing::drawAtOrigin(label);
    const int side = 120;
    const std::vector<std::uint8_t> rgba = testing::readRgba(0, 0, side, side);
    auto isDrawn = [&rgba](int x, int y)
    {
        const std::uint8_t* p = &rgba[(static_cast<size_t>(y) * side + x) * 4];
        return p[0] + p[1] + p[2] > 60;
    };
    Ink ink;
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x)
            if (isDrawn(x, y))
            {
                ink.left = std::min(ink.left, x), ink.right = std::max(ink.right, x);
                ink.bottom = std::min(ink.bottom, y), ink.top = std::max(ink.top, y);
            }
    InkShape shape;
    if (ink.right < 0)
        return shape;
    shape.width = ink.right - ink.left + 1;
    shape.height = ink.top - ink.bottom + 1;
    for (int y = ink.bottom; y <= ink.top; ++y)
        for (int x = ink.left; x <= ink.right; ++x)
            shape.drawn.push_back(isDrawn(x, y));
    return shape;
}

// A character the named face lacks is drawn as the face that has it draws it, not as the named face's box.
TEST_F(LabelTTFTest, CharactersTheFontLacksComeFromAFaceThatHasThem)
{
    const struct
    {
        const char* text;
        const char* family;
        const char* faceWithIt;
    } cases[] = {
        {"\xE0\xA4\x95\xE0\xA4\xBF", "Noto Sans", "Noto Sans Devanagari"}, // ka with vowel sign i
        {"\xE0\xB8\x81", "Noto Sans", "Noto Sans Thai"},
        {"\xF0\x9F\x9A\x80", "DejaVu Sans", "Noto Color Emoji"},
    };
    for (const auto& c : cases)
    {
        // U+0378 is in no font: the named face's missing-glyph box.
        CCLabelTTF* box = CCLabelTTF::labelWithString("\xCD\xB8", c.family, 32);
        CCLabelTTF* label = CCLabelTTF::labelWithString(c.text, c.family, 32);
        CCLabelTTF* own = CCLabelTTF::labelWithString(c.text, c.faceWithIt, 32);
        ASSERT_TRUE(box && label && own) << c.text;
        const InkShape drawn = inkShapeOf(label);
        EXPECT_GT(drawn.height, 10) << c.text;
        EXPECT_TRUE(drawn == inkShapeOf(own)) << c.text << " in " << c.family;
        EXPECT_FALSE(drawn == inkShapeOf(box)) << c.text << " in " << c.family;
    }
}

// What the drawn pixels show of colour: how many are far from grey, and how many colours there are.
struct Colours
{
    int coloured = 0;
    size_t distinct = 0;
};

Colours coloursIn(int width, int height)
{
    const std::vector<std::uint8_t> rgba = testing::readRgba(0, 0, width, height);
    Colours colours;
    std::set<std::uint32_t> seen;
    for (size_t i = 0; i < rgba.size(); i += 4)
    {
        const std::uint8_t* p = &rgba[i];
        if (p[0] + p[1] + p[2] == 0)
            continue;
        colours.coloured += std::max({p[0], p[1], p[2]}) - std::min({p[0], p[1], p[2]}) > 60;
        seen.insert(std::uint32_t(p[0]) << 16 | std::uint32_t(p[1]) << 8 | p[2]);
    }
    colours.distinct = seen.size();
    return colours;
}

// An emoji is drawn in colour from the colour face, also where the named face has it in one colour (U+1F600
// in DejaVu Sans) or fontconfig would first give a one-colour face (U+1F3AE), and where a selector asks for
// the emoji form of a text character (U+2764 U+FE0F).
TEST_F(LabelTTFTest, EmojiAreDrawnInColourFromTheColourFace)
{
    const struct
    {
        const char* text;
        bool alone; // one emoji: drawn as the colour face draws it
    } cases[] = {
        {"a\xF0\x9F\x98\x80"
         "b\xF0\x9F\x8E\xAE"
         "c",
         false},
        {"\xF0\x9F\x98\x80", true},
        {"\xF0\x9F\x8E\xAE", true},
        {"\xE2\x9D\xA4\xEF\xB8\x8F", true},
    };
    for (const auto& c : cases)
    {
        CCLabelTTF* label = CCLabelTTF::labelWithString(c.text, "DejaVu Sans", 32);
        ASSERT_NE(label, nullptr) << c.text;
        draw(label);
        const Colours colours = coloursIn(200, 60);
        EXPECT_GT(colours.coloured, 20) << c.text; // the game controller is mostly grey
        EXPECT_GT(colours.distinct, 10u) << c.text;
        if (c.alone)
        {
            CCLabelTTF* own = CCLabelTTF::labelWithString(c.text, "Noto Color Emoji", 32);
            ASSERT_NE(own, nullptr) << c.text;
            EXPECT_TRUE(inkShapeOf(label) == inkShapeOf(own)) << c.text;
        }
    }
}

TEST_F(LabelTTFTest, TheStrokeColourTakesEffectAtTheNextText)
{
    CCLabelTTF* label = CCLabelTTF::labelWithString("Red", "Arial", 24);
    ASSERT_NE(label, nullptr);
    const ccColor3B none = label->GetStrokeColor();
    EXPECT_EQ(none.r + none.g + none.b, 0);
    label->SetStrokeColor(ccc3(255, 0, 0));
    draw(label);
    EXPECT_TRUE(inkIn(100, 40, 100, 255).any());
    EXPECT_FALSE(inkIn(100, 40, 100, 50).any()) << "red ink before the next text";
    label->setString("Red");
    draw(label);
    EXPECT_TRUE(inkIn(100, 40, 100, 50).any());
}

TEST_F(LabelTTFTest, SizesScaleWithTheContentScaleFactor)
{
    testing::DirectorState::current().contentScaleFactor = 2;
    CCLabelTTF* label = CCLabelTTF::labelWithString("x", CCSize(200, 50), CCTextAlignmentCenter, "Arial", 12);
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->getDimensions().width, 400);
    EXPECT_EQ(label->getDimensions().height, 100);
    EXPECT_EQ(label->getFontSize(), 24);
    EXPECT_EQ(label->getContentSize().width, 200);
}

TEST_F(LabelTTFTest, TextsThatCannotBeRenderedLeaveAnEmptyLabel)
{
    EXPECT_EQ(CCLabelTTF::labelWithString(nullptr, "Arial", 24), nullptr);
    CCLabelTTF unset;
    EXPECT_STREQ(unset.getString(), "");

    CCLabelTTF* label = CCLabelTTF::labelWithString("", "Arial", 24);
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->getContentSize().width, 0);
    ASSERT_NE(label->getTexture(), nullptr);
    draw(label);
    EXPECT_FALSE(inkIn(100, 40).any());
    label->setString("ok");
    EXPECT_GT(label->getContentSize().width, 0);

    char* description = label->description();
    EXPECT_STREQ(description, "<CCLabelTTF | FontName = Arial, FontSize = 24.0>");
    delete[] description;
}

// The director draws its frame-rate label with draw() alone, at the window's lower left corner.
TEST_F(LabelTTFTest, TheDirectorsFrameRateLabelIsASystemFontLabel)
{
    const CCDirectorHooks saved = ccDirectorHooks();
    ccInstallFPSLabel();
    ASSERT_NE(ccDirectorHooks().newFPSLabel, nullptr);
    CCNode* node = ccDirectorHooks().newFPSLabel();
    CCLabelTTF* label = dynamic_cast<CCLabelTTF*>(node);
    ASSERT_NE(label, nullptr);
    EXPECT_STREQ(label->getString(), "00.0");
    EXPECT_EQ(label->getFontName(), "Arial");
    EXPECT_EQ(label->getFontSize(), 24);
    const float width = label->getContentSize().width;
    ccDirectorHooks().setFPSLabelString(node, "60.0");
    EXPECT_STREQ(label->getString(), "60.0");
    EXPECT_GT(label->getContentSize().width, width * 0.8f);

    testing::useEngineGlDefaults();
    label->draw();
    testing::expectEngineGlDefaults();
    const Ink ink = inkIn(200, 60);
    EXPECT_GT(ink.pixels, 50);
    EXPECT_LT(ink.right, label->getContentSize().width);
    label->release();
    ccDirectorHooks() = saved;
}

} // namespace
} // namespace engine2d
