// Text bitmaps: sizes, wrapping, placement, colour, font fallback, read back pixel by pixel.
#include "CCImage.h"
#include "CCImagePlatform.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

using namespace engine2d;

namespace
{

// Where the drawn pixels of a bitmap lie; every pixel is either clear or exactly the text colour.
struct Ink
{
    int left = 1 << 30, top = 1 << 30, right = -1, bottom = -1;
    int count = 0;
    bool pure = true;

    bool empty() const { return count == 0; }
    int width() const { return right - left + 1; }
};

Ink inkOf(CCImage& image, ccColor3B colour = ccColor3B{255, 255, 255})
{
    Ink ink;
    const unsigned char* data = image.getData();
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
        {
            const unsigned char* p = data + (y * image.getWidth() + x) * 4;
            if (p[3] == 0)
            {
                ink.pure = ink.pure && p[0] == 0 && p[1] == 0 && p[2] == 0;
                continue;
            }
            ink.pure = ink.pure && p[0] == colour.r && p[1] == colour.g && p[2] == colour.b && p[3] == 255;
            ink.left = std::min(ink.left, x), ink.right = std::max(ink.right, x);
            ink.top = std::min(ink.top, y), ink.bottom = std::max(ink.bottom, y);
            ++ink.count;
        }
    return ink;
}

// The size of one line of text in the default font at the given size.
void lineSize(const char* text, int size, int* width, int* height)
{
    CCImage image;
    ASSERT_TRUE(image.initWithString(text, 0, 0, CCImage::kAlignCenter, "Arial", size));
    *width = image.getWidth();
    *height = image.getHeight();
}

TEST(TextBitmapTest, WithoutASizeTheBitmapIsTheTextsOwnSize)
{
    CCImage image;
    ASSERT_TRUE(image.initWithString("abc", 0, 0, CCImage::kAlignCenter, "Arial", 20));
    EXPECT_GT(image.getWidth(), 20);
    EXPECT_LT(image.getWidth(), 60);
    EXPECT_GT(image.getHeight(), 18);
    EXPECT_LT(image.getHeight(), 30);
    EXPECT_EQ(8, image.getBitsPerComponent());
    EXPECT_TRUE(image.hasAlpha());
    EXPECT_TRUE(image.isPremultipliedAlpha());
    Ink ink = inkOf(image);
    EXPECT_TRUE(ink.pure); // drawn without anti-aliasing, in white
    EXPECT_GT(ink.count, 40);
    EXPECT_LE(ink.right, image.getWidth() - 1);
}

TEST(TextBitmapTest, DrawsInTheGivenColour)
{
    const ccColor3B orange{250, 120, 10};
    CCImage image;
    ASSERT_TRUE(image.initWithString("Hi", 0, 0, CCImage::kAlignCenter, "Arial", 16, &orange));
    Ink ink = inkOf(image, orange);
    EXPECT_TRUE(ink.pure);
    EXPECT_FALSE(ink.empty());
}

TEST(TextBitmapTest, PlacesTheTextByItsAlignment)
{
    int textWidth = 0, textHeight = 0;
    lineSize("Word", 16, &textWidth, &textHeight);
    const struct
    {
        CCImage::ETextAlign align;
        int column; // where the text's box starts: 0 left, 1 centre, 2 right
        int row;    // in image rows, top first: 0 top, 1 middle, 2 bottom
    } cases[] = {
        // Vertical code 1 lies against the bottom of the image rows and code 2 against their top.
        {CCImage::kAlignTopLeft, 0, 2},     {CCImage::kAlignTop, 1, 2},
        {CCImage::kAlignTopRight, 2, 2},    {CCImage::kAlignLeft, 0, 1},
        {CCImage::kAlignCenter, 1, 1},      {CCImage::kAlignRight, 2, 1},
        {CCImage::kAlignBottomLeft, 0, 0},  {CCImage::kAlignBottom, 1, 0},
        {CCImage::kAlignBottomRight, 2, 0}, {static_cast<CCImage::ETextAlign>(0x44), 0, 1},
    };
    CCImage reference;
    ASSERT_TRUE(reference.initWithString("Word", 0, 0, CCImage::kAlignCenter, "Arial", 16));
    const Ink own = inkOf(reference);
    for (const auto& c : cases)
    {
        CCImage image;
        ASSERT_TRUE(image.initWithString("Word", 200, 100, c.align, "Arial", 16));
        ASSERT_EQ(200, image.getWidth());
        ASSERT_EQ(100, image.getHeight());
        Ink ink = inkOf(image);
        EXPECT_EQ(own.count, ink.count) << std::hex << c.align;
        EXPECT_EQ(own.left + (200 - textWidth) * c.column / 2, ink.left) << std::hex << c.align;
        EXPECT_EQ(own.top + (100 - textHeight) * c.row / 2, ink.top) << std::hex << c.align;
    }
}

TEST(TextBitmapTest, WrapsAtTheGivenWidth)
{
    int oneLineWidth = 0, lineHeight = 0;
    lineSize("abc", 40, &oneLineWidth, &lineHeight);
    CCImage narrow;
    ASSERT_TRUE(narrow.initWithString("abc", 10, 0, CCImage::kAlignLeft, "Arial", 40));
    EXPECT_EQ(10, narrow.getWidth()); // every letter is wider than 10 and stands on a line of its own
    EXPECT_EQ(3 * lineHeight, narrow.getHeight());

    CCImage twoLines;
    ASSERT_TRUE(twoLines.initWithString("ab ab", oneLineWidth, 0, CCImage::kAlignLeft, "Arial", 40));
    EXPECT_EQ(oneLineWidth, twoLines.getWidth());
    EXPECT_EQ(2 * lineHeight, twoLines.getHeight());

    CCImage explicitBreaks;
    ASSERT_TRUE(explicitBreaks.initWithString("a\nb\r\nc", 0, 0, CCImage::kAlignLeft, "Arial", 40));
    EXPECT_EQ(3 * lineHeight, explicitBreaks.getHeight());
}

TEST(TextBitmapTest, BoxRulesForGivenSides)
{
    int textWidth = 0, textHeight = 0;
    lineSize("Word", 24, &textWidth, &textHeight);
    ASSERT_GT(textHeight, 20);

    CCImage widthOnly;
    ASSERT_TRUE(widthOnly.initWithString("Word", 100, 0, CCImage::kAlignRight, "Arial", 24));
    EXPECT_EQ(100, widthOnly.getWidth());
    EXPECT_EQ(textHeight, widthOnly.getHeight());
    EXPECT_GE(inkOf(widthOnly).right, 100 - 4); // flush right

    CCImage heightOnly;
    ASSERT_TRUE(heightOnly.initWithString("Word", 0, 50, CCImage::kAlignCenter, "Arial", 24));
    EXPECT_EQ(0, heightOnly.getWidth());
    EXPECT_EQ(50, heightOnly.getHeight());

    // Taller than the given height: the box grows and the text moves up, losing its top.
    CCImage tooTall;
    ASSERT_TRUE(tooTall.initWithString("Word", 100, 20, CCImage::kAlignLeft, "Arial", 24));
    EXPECT_EQ(100, tooTall.getWidth());
    EXPECT_EQ(textHeight, tooTall.getHeight());
    EXPECT_LT(inkOf(tooTall).bottom, 20);
}

TEST(TextBitmapTest, FontFamiliesAndFallbacks)
{
    auto widthIn = [](const char* text, const char* font)
    {
        CCImage image;
        EXPECT_TRUE(image.initWithString(text, 0, 0, CCImage::kAlignCenter, font, 20)) << font;
        return static_cast<int>(image.getWidth());
    };
    const int arial = widthIn("Menu", "Arial");
    EXPECT_EQ(arial, widthIn("Menu", "No Such Family"));
    EXPECT_EQ(arial, widthIn("Menu", nullptr));
    EXPECT_GT(widthIn("Menu", "Marker Felt"), 0);
    // Chinese comes from the CJK face: two full-width characters.
    EXPECT_NEAR(40, widthIn("\xe4\xb8\xad\xe6\x96\x87", "Arial"), 2);
    // Bytes that are not UTF-8 still render.
    EXPECT_GT(widthIn("a\xff\xfe", "Arial"), 0);
}

// For the message box: breaks go in place of the last space that fits; what has no such space is left.
TEST(TextBitmapTest, BreaksAtSpacesWhereALineHasOne)
{
    auto widthOf = [](const char* text)
    {
        int width = 0, height = 0;
        lineSize(text, 20, &width, &height);
        return static_cast<unsigned>(width);
    };
    const unsigned twoWords = widthOf("gate open");
    const unsigned oneWord = widthOf("drawbridge");
    const struct
    {
        const char* text;
        unsigned width;
        const char* broken;
    } cases[] = {
        {"gate open", twoWords, "gate open"},
        {"gate open", twoWords - 1, "gate\nopen"},
        {"gate open wide", twoWords, "gate open\nwide"},
        {"gate open\ngate open", twoWords - 1, "gate\nopen\ngate\nopen"},
        {"a drawbridge b", oneWord - 1, "a\ndrawbridge\nb"},
        {"drawbridge", oneWord - 1, "drawbridge"},
        {" drawbridge", oneWord - 1, " drawbridge"},
        {"\xe4\xb8\xad\xe6\x96\x87\xe4\xb8\xad\xe6\x96\x87", 30,
         "\xe4\xb8\xad\xe6\x96\x87\xe4\xb8\xad\xe6\x96\x87"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.broken, platform::breakAtSpaces(c.text, c.width, "Arial", 20))
            << c.text << " at " << c.width;
}

TEST(TextBitmapTest, NothingToDrawFails)
{
    CCImage image;
    EXPECT_FALSE(image.initWithString("", 0, 0));
    EXPECT_FALSE(image.initWithString("\n", 0, 0));
    EXPECT_FALSE(image.initWithString(nullptr, 0, 0));
    EXPECT_FALSE(image.initWithString("wide", 40000, 0));
    EXPECT_EQ(nullptr, image.getData());
}

} // namespace
