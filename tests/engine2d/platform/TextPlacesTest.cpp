// Character places of a line against the text renderer's own bitmaps: the line's width, the byte where each
// character starts (also for bytes that are no UTF-8), clusters, directions, and the direction marks that
// a part of a line is drawn with.
#include "CCImagePlatform.h"
#include "TextPlaces.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace engine2d::platform;

namespace
{

const int kPixelSize = 24;

LinePlaces placesOf(const std::string& line)
{
    LinePlaces places;
    EXPECT_TRUE(placeCharacters(line, "Arial", kPixelSize, places)) << line;
    return places;
}

TextBitmap bitmapOf(const std::string& text)
{
    TextBitmap bitmap;
    EXPECT_TRUE(renderText(text.c_str(), 0, 0, 0, "Arial", kPixelSize, TextColor{255, 255, 255}, bitmap));
    return bitmap;
}

// One field of every character, in text order.
template <class T> std::vector<T> each(const LinePlaces& places, T CharacterPlace::*field)
{
    std::vector<T> values;
    for (const CharacterPlace& place : places.characters)
        values.push_back(place.*field);
    return values;
}

TEST(TextPlaces, TheLineIsAsWideAsItsBitmapAndItsCharactersFollowEachOther)
{
    const std::string line = "Wavy 0123 \xC3\xA9t\xC3\xA9";
    const LinePlaces places = placesOf(line);
    EXPECT_EQ(places.width, static_cast<int>(bitmapOf(line).width));
    ASSERT_EQ(places.characters.size(), 13u);
    for (size_t i = 1; i < places.characters.size(); ++i)
        EXPECT_EQ(places.characters[i].left, places.characters[i - 1].right) << i;
    EXPECT_EQ(places.characters.front().left, 0);
    EXPECT_EQ(places.characters.back().right, places.width);
    EXPECT_FALSE(places.hasRightToLeft);
}

TEST(TextPlaces, EachCharacterStartsWhereTheRendererReadsOne)
{
    const struct
    {
        const char* name;
        std::string line;
        std::vector<size_t> bytes;
    } cases[] = {
        {"one to four bytes", "a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80z", {0, 1, 3, 6, 10}},
        {"a stray continuation byte", "a\x80z", {0, 1, 2}},
        {"a sequence cut short", "a\xE2\x82z", {0, 1, 3}},
        {"a byte that leads nothing", "a\xFFz", {0, 1, 2}},
    };
    for (const auto& row : cases)
        EXPECT_EQ(each(placesOf(row.line), &CharacterPlace::byte), row.bytes) << row.name;
}

TEST(TextPlaces, AMarkSharesItsLettersPlace)
{
    const LinePlaces places = placesOf("xe\xCC\x81x"); // e and a combining acute
    ASSERT_EQ(places.characters.size(), 4u);
    const CharacterPlace& letter = places.characters[1];
    const CharacterPlace& mark = places.characters[2];
    EXPECT_TRUE(letter.startsCluster);
    EXPECT_FALSE(mark.startsCluster);
    EXPECT_EQ(mark.left, letter.left);
    EXPECT_EQ(mark.right, letter.right);
    EXPECT_EQ(places.characters[3].left, letter.right);
}

TEST(TextPlaces, HebrewIsReadFromTheRight)
{
    const LinePlaces hebrew = placesOf("\xD7\x90\xD7\x91 1"); // alef, bet, a space and a digit
    ASSERT_EQ(hebrew.characters.size(), 4u);
    EXPECT_EQ(each(hebrew, &CharacterPlace::level), (std::vector<int>{1, 1, 1, 2}));
    EXPECT_TRUE(hebrew.characters[0].rightToLeft());
    EXPECT_EQ(hebrew.characters[0].right, hebrew.width) << "the first letter on the right";
    EXPECT_EQ(hebrew.characters[1].right, hebrew.characters[0].left);

    const LinePlaces mixed = placesOf("ab \xD7\x90\xD7\x91");
    EXPECT_TRUE(mixed.hasRightToLeft);
    EXPECT_EQ(each(mixed, &CharacterPlace::level), (std::vector<int>{0, 0, 0, 1, 1}))
        << "its first letter is Latin";
    EXPECT_EQ(mixed.characters[3].left, mixed.characters[4].right) << "alef right of bet";
}

// A run of a line is drawn after a mark of its direction; the mark takes no room and changes nothing in a
// line of that direction.
TEST(TextPlaces, DirectionMarksDrawNothing)
{
    const struct
    {
        const char* mark;
        std::string line;
    } cases[] = {
        {"\xE2\x80\x8E", "ab \xD7\x90\xD7\x91"}, // left to right
        {"\xE2\x80\x8F", "\xD7\x90\xD7\x91 ab"}, // right to left
    };
    for (const auto& row : cases)
    {
        const TextBitmap plain = bitmapOf(row.line);
        const TextBitmap marked = bitmapOf(row.mark + row.line);
        EXPECT_EQ(marked.width, plain.width) << row.line;
        EXPECT_TRUE(marked.rgba == plain.rgba) << row.line;
    }
}

} // namespace
