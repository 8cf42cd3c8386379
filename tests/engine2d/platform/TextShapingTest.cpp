// Text layout against HarfBuzz's own hb-shape for the same font file, size and text: faces for characters
// the named font lacks, joined and reordered scripts, display order of mixed directions, each glyph's place
// in a drawn word; and the text bitmaps of bitmap-only and colour fonts at sizes they have no strike for,
// missing families and clusters kept whole by wrapping.
#include "CCImage.h"
#include "ReaderTestFiles.h"
#include "ShapedText.h"
#include "TextLayout.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

using namespace engine2d;
using namespace shapedtext;

namespace
{

struct Segment
{
    const char* face; // the fontconfig pattern whose file hb-shape gets
    const char* text;
};

// fontconfig's face for Arabic letters in a "Noto Sans" text (DejaVu Sans or Noto Sans Arabic).
const char* const kArabicInNotoSans = "Noto Sans:charset=645";

// The renderer's glyphs equal hb-shape's for each segment of the text, the segments in display order.
TEST(TextShapingTest, GlyphsAndOrderMatchHbShape)
{
    const struct
    {
        const char* family;
        int size;
        const char* text;
        std::vector<Segment> display;
    } cases[] = {
        // Arabic joined and right to left, in its own face; in another, from the face fontconfig gives for
        // its letters, the words of the named face (the space) kept in their place.
        {"Noto Sans Arabic", 20, "مرحبا بالعالم", {{"Noto Sans Arabic", "مرحبا بالعالم"}}},
        {"Noto Sans",
         24,
         "مرحبا بالعالم",
         {{kArabicInNotoSans, "بالعالم"}, {"Noto Sans", " "}, {kArabicInNotoSans, "مرحبا"}}},
        {"Noto Sans", 24, "שלום", {{"Noto Sans:charset=5e9", "שלום"}}},
        // The vowel sign i is placed before its consonant, and conjuncts form.
        {"Noto Sans",
         24,
         "किताब हिन्दी",
         {{"Noto Sans Devanagari", "किताब"}, {"Noto Sans", " "}, {"Noto Sans Devanagari", "हिन्दी"}}},
        {"Noto Sans", 24, "สวัสดี", {{"Noto Sans Thai", "สวัสดี"}}},
        // Mixed directions: a right-to-left word inside a left-to-right line and the other way round.
        {"DejaVu Sans",
         18,
         "abc שלום def",
         {{"DejaVu Sans", "abc "}, {"DejaVu Sans", "שלום"}, {"DejaVu Sans", " def"}}},
        {"DejaVu Sans", 18, "שלום abc", {{"DejaVu Sans", "abc"}, {"DejaVu Sans", "שלום "}}},
        // Emoji the named face lacks come from the colour emoji face.
        {"DejaVu Sans",
         20,
         "a\xF0\x9F\x9A\x80",
         {{"DejaVu Sans", "a"}, {"Noto Color Emoji", "\xF0\x9F\x9A\x80"}}},
        // So do emoji it has (U+1F600) and those another face has in one colour (U+1F3AE), characters
        // shown as emoji by a selector (U+2764 U+FE0F); a text selector keeps an emoji in the named face.
        {"DejaVu Sans",
         20,
         "a\xF0\x9F\x98\x80"
         "b\xF0\x9F\x8E\xAE"
         "c",
         {{"DejaVu Sans", "a"},
          {"Noto Color Emoji", "\xF0\x9F\x98\x80"},
          {"DejaVu Sans", "b"},
          {"Noto Color Emoji", "\xF0\x9F\x8E\xAE"},
          {"DejaVu Sans", "c"}}},
        {"DejaVu Sans",
         20,
         "\xE2\x9D\xA4\xEF\xB8\x8F \xE2\x9D\xA4",
         {{"Noto Color Emoji", "\xE2\x9D\xA4\xEF\xB8\x8F"}, {"DejaVu Sans", " \xE2\x9D\xA4"}}},
        {"DejaVu Sans",
         20,
         "\xF0\x9F\x98\x80\xEF\xB8\x8E",
         {{"DejaVu Sans", "\xF0\x9F\x98\x80\xEF\xB8\x8E"}}},
    };
    for (const auto& c : cases)
    {
        std::vector<Glyph> expected;
        for (const Segment& segment : c.display)
            for (const Glyph& glyph : hbShape(fileOfPattern(segment.face), c.size, segment.text))
                expected.push_back(glyph);
        EXPECT_EQ(expected, laidOut(c.text, c.family, c.size)) << c.text << " in " << c.family;
    }
}

// The code points of valid UTF-8.
std::vector<unsigned> codePoints(const std::string& text)
{
    std::vector<unsigned> codes;
    for (unsigned char byte : text)
        if ((byte & 0xc0) == 0x80)
            codes.back() = codes.back() << 6 | (byte & 0x3f);
        else
            codes.push_back(byte < 0x80   ? byte
                            : byte < 0xe0 ? byte & 0x1f
                            : byte < 0xf0 ? byte & 0x0f
                                          : byte & 0x07);
    return codes;
}

// Each character the named face lacks comes from the file fontconfig gives for it, though faces found for
// letters of one script stand in for its other letters: not across scripts (the Mongolian face has the CJK
// full stop, the Devanagari one the danda, and fontconfig takes other faces for them).
TEST(TextShapingTest, FallbackFaceOfEachCharacterIsFontconfigs)
{
    const struct
    {
        const char* family;
        const char* text; // one glyph for each character
    } cases[] = {
        {"DejaVu Sans", "ᠮ 中文、日本語。ひカ한국《龍鳳》，"},
        {"Noto Sans", "कमल।"},
    };
    for (const auto& c : cases)
    {
        std::vector<std::string> expected;
        for (unsigned code : codePoints(c.text))
        {
            char pattern[64];
            snprintf(pattern, sizeof pattern, "%s:charset=%x", c.family, code);
            expected.push_back(fileOfPattern(pattern));
        }
        std::vector<std::string> files;
        for (const platform::LaidOutGlyph& glyph : platform::layOutLine(c.text, c.family, 20))
            files.push_back(glyph.fontFile);
        EXPECT_EQ(expected, files) << c.text << " in " << c.family;
    }
}

// Each glyph of a drawn word has its ink within a pixel of where hb-shape's positions and extents put it
// (hinting moves no glyph sideways), and the gaps between equal letters differ by a pixel at most. The
// message box's font at its sizes (and at twice them) among the cases; the words' glyphs do not touch.
TEST(TextShapingTest, GlyphsStandWhereTheirShapedPositionsPutThem)
{
    const struct
    {
        const char* family; // as the game names it
        const char* face;   // the pattern of its file
        std::vector<int> sizes;
        std::vector<const char*> words;
    } cases[] = {
        {"Arial",
         "DejaVu Sans",
         {12, 15, 16, 18, 24, 30},
         {"sample", "minimum", "Hello", "wrapping", "lllllll", "nnnnnn"}},
        {"Noto Sans", "Noto Sans", {15, 20}, {"sample", "minimum"}},
    };
    for (const auto& c : cases)
        for (int size : c.sizes)
            for (const char* word : c.words)
            {
                CCImage image;
                ASSERT_TRUE(image.initWithString(word, 0, 0, CCImage::kAlignLeft, c.family, size));
                const std::vector<Span> expected = hbInkSpans(fileOfPattern(c.face), size, word);
                const std::vector<Span> drawn = inkedColumnRuns(image);
                ASSERT_EQ(expected.size(), drawn.size()) << word << " in " << c.family << " at " << size;
                std::vector<double> sameLetterGaps; // between two of the same letter (ASCII words)
                for (size_t i = 0; i < drawn.size(); ++i)
                {
                    EXPECT_NEAR(expected[i].left, drawn[i].left, 1.0)
                        << "glyph " << i << " of " << word << " in " << c.family << " at " << size;
                    EXPECT_NEAR(expected[i].right, drawn[i].right, 1.0)
                        << "glyph " << i << " of " << word << " in " << c.family << " at " << size;
                    if (i > 0 && word[i] == word[i - 1])
                        sameLetterGaps.push_back(drawn[i].left - drawn[i - 1].right);
                }
                if (!sameLetterGaps.empty())
                {
                    EXPECT_LE(*std::max_element(sameLetterGaps.begin(), sameLetterGaps.end()) -
                                  *std::min_element(sameLetterGaps.begin(), sameLetterGaps.end()),
                              1.0)
                        << word << " in " << c.family << " at " << size;
                }
            }
}

// Where the image has ink (any pixel not clear), in rows.
int inkRows(CCImage& image)
{
    int top = -1, bottom = -1;
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            if (image.getData()[(y * image.getWidth() + x) * 4 + 3] != 0)
            {
                top = top < 0 ? y : top;
                bottom = y;
            }
    return top < 0 ? 0 : bottom - top + 1;
}

// Fonts with bitmap strikes only, at sizes without one: a strike scaled to the size.
TEST(TextShapingTest, BitmapOnlyFontsDrawAtEverySize)
{
    const struct
    {
        const char* family;
        const char* text;
        int size;
        int minInkRows;
    } cases[] = {
        {"Terminus", "Hb", 20, 12},
        {"Terminus", "Hb", 40, 24},
        {"Terminus", "Hb", 9, 5},
        {"Terminus", "Hb", 100, 60},
        {"Noto Color Emoji", "\xF0\x9F\x9A\x80", 16, 10},
        {"Noto Color Emoji", "\xF0\x9F\x9A\x80\xF0\x9F\x98\x80", 32, 20},
    };
    for (const auto& c : cases)
    {
        CCImage image;
        ASSERT_TRUE(image.initWithString(c.text, 0, 0, CCImage::kAlignCenter, c.family, c.size))
            << c.family << " at " << c.size;
        EXPECT_GE(image.getHeight(), c.size * 9 / 10) << c.family << " at " << c.size;
        EXPECT_LE(image.getHeight(), c.size * 2) << c.family << " at " << c.size;
        EXPECT_GE(image.getWidth(), c.size / 2) << c.family << " at " << c.size;
        EXPECT_GE(inkRows(image), c.minInkRows) << c.family << " at " << c.size;
    }
}

// The number of ink runs in each row (columns: in each column) of the image, runs of equal numbers counted
// once: what the strokes of a glyph are, whatever it is scaled up by.
std::vector<int> strokeProfile(CCImage& image, bool columns)
{
    const int lines = columns ? image.getWidth() : image.getHeight();
    const int length = columns ? image.getHeight() : image.getWidth();
    std::vector<int> profile;
    for (int line = 0; line < lines; ++line)
    {
        int runs = 0;
        bool inRun = false;
        for (int at = 0; at < length; ++at)
        {
            const int x = columns ? line : at, y = columns ? at : line;
            const bool inked = image.getData()[(y * image.getWidth() + x) * 4 + 3] != 0;
            runs += inked && !inRun;
            inRun = inked;
        }
        if (profile.empty() || profile.back() != runs)
            profile.push_back(runs);
    }
    return profile;
}

// A bitmap font asked at a size between two strikes draws the smaller one scaled up: each letter keeps every
// stroke of that strike's own glyph, and neighbours the strike keeps apart keep a column without ink between
// them.
TEST(TextShapingTest, BitmapFontsBetweenStrikesKeepTheSmallerStrikesStrokes)
{
    const struct
    {
        int size;
        int strike; // Terminus has 12, 14, 16, 18, 20, 22, 24, 28 and 32 px
    } cases[] = {{13, 12}, {15, 14}, {17, 16}, {19, 18}, {23, 22}, {26, 24}, {31, 28}, {40, 32}};
    for (const auto& c : cases)
        for (const char* text :
             {"H", "e", "l", "o", "w", "r", "d", "m", "g", "s", "VW", "23", "mm", "rn", "wv"})
        {
            CCImage scaled, strike;
            ASSERT_TRUE(scaled.initWithString(text, 0, 0, CCImage::kAlignLeft, "Terminus", c.size));
            ASSERT_TRUE(strike.initWithString(text, 0, 0, CCImage::kAlignLeft, "Terminus", c.strike));
            EXPECT_GE(scaled.getHeight(), c.size) << text << " at " << c.size;
            for (bool columns : {false, true})
                EXPECT_EQ(strokeProfile(strike, columns), strokeProfile(scaled, columns))
                    << text << " at " << c.size << (columns ? ", columns" : ", rows");
        }
}

// A missing family is drawn in "Arial"'s stand-in, and the log names both, once per family.
TEST(TextShapingTest, MissingFamilyIsLoggedOnceWithTheFaceUsed)
{
    for (const char* family : {"No Such Family Here", "Missing Face.ttf"})
    {
        readertest::LogCapture log;
        for (int i = 0; i < 3; ++i)
        {
            CCImage image;
            EXPECT_TRUE(image.initWithString("Menu", 0, 0, CCImage::kAlignCenter, family, 20)) << family;
        }
        const std::string text = log.text();
        EXPECT_NE(std::string::npos, onlyLineNaming(text, family).find("DejaVu Sans")) << text;
    }
    readertest::LogCapture log;
    CCImage image;
    EXPECT_TRUE(image.initWithString("Menu", 0, 0, CCImage::kAlignCenter, "Arial", 20));
    EXPECT_TRUE(image.initWithString("Menu", 0, 0, CCImage::kAlignCenter, nullptr, 20));
    EXPECT_EQ("", log.text());
}

// Wrapping breaks between clusters, never inside one: a vowel sign stays with its consonant.
TEST(TextShapingTest, WrappingKeepsClustersWhole)
{
    CCImage line;
    ASSERT_TRUE(line.initWithString("\xE0\xA4\x95", 0, 0, CCImage::kAlignLeft, "Noto Sans", 30));
    const struct
    {
        const char* text;
        int lines;
    } cases[] = {
        {"\xE0\xA4\x95\xE0\xA4\xBF", 1},             // ka + vowel sign i
        {"\xE0\xA4\x95\xE0\xA4\x95", 2},             // ka ka
        {"e\xCC\x81", 1},                            // e + combining acute
        {"\xE0\xA4\x95\xE0\xA5\x8D\xE0\xA4\xB7", 1}, // ka virama ssa: one conjunct
    };
    for (const auto& c : cases)
    {
        CCImage image;
        ASSERT_TRUE(image.initWithString(c.text, 1, 0, CCImage::kAlignLeft, "Noto Sans", 30)) << c.text;
        EXPECT_EQ(c.lines * line.getHeight(), image.getHeight()) << c.text;
    }
}

} // namespace
