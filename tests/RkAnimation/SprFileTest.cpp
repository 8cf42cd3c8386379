// The ".spr" reader over bytes made field by field: texts, counts, the stored values and what it refuses.
#include <gtest/gtest.h>

#include "CSpriteFileStream.h"
#include "SprFile.h"
#include "SprFileBuilder.h"

namespace
{

using namespace RkAnimation;
using sprtest::SprBytes;

bool read(const std::string& bytes, SprFile& file)
{
    // The size is passed along because the bytes contain zeros and cannot be measured as a C
    // string.
    return ReadSprFile(bytes.data(), bytes.size(), file);
}

// No pieces, one image with the given stored name field, then one animation without frames.
std::string oneImage(const SprBytes& nameField)
{
    // Laid out by hand so that a test can supply any name field, even one with a wrong length.
    // After the name come slot 7, design width 50, one animation with size 10 by 20, origin 3, 4
    // and play mode 2, and a frame count of 0.
    SprBytes out;
    out.byte(0).byte(1);
    std::string bytes = out.str() + nameField.str();
    SprBytes rest;
    rest.byte(7).i16(50).byte(1).i16(10).i16(20).i16(3).i16(4).byte(2).byte(0);
    return bytes + rest.str();
}

TEST(SprFile, TextsAreCutAtZeroAndOutOfRangeLengthsLeaveTheirBytesUnread)
{
    struct Case
    {
        const char* what;
        SprBytes nameField;
        std::string name;
    };
    // 259 is the longest length the reader takes; the next test shows 260 being turned down.
    std::string longName(259, 'a');
    // The explicit length of 10 keeps the zero byte and "junk" in the stored text. The reader must
    // pass over all ten bytes although it returns only the five before the zero.
    const Case cases[] = {
        {"plain", SprBytes().text("a.png"), "a.png"},
        {"cut at the zero byte", SprBytes().text(std::string("b.png\0junk", 10)), "b.png"},
        {"259 bytes", SprBytes().text(longName), longName},
    };
    for (const Case& c : cases)
    {
        SprFile file;
        ASSERT_TRUE(read(oneImage(c.nameField), file)) << c.what;
        ASSERT_EQ(file.images.size(), 1u);
        EXPECT_EQ(file.images[0].file, c.name) << c.what;
        // The slot and the width follow the name directly, so they come out right only if the
        // reader stopped exactly at the end of the name field.
        EXPECT_EQ(file.images[0].replaceSlot, 7) << c.what;
        EXPECT_EQ(file.images[0].designWidth, 50) << c.what;
        ASSERT_EQ(file.animations.size(), 1u) << c.what;
        EXPECT_EQ(file.animations[0].width, 10);
        EXPECT_EQ(file.animations[0].originY, 4);
        EXPECT_EQ(file.animations[0].playMode, 2);
        EXPECT_TRUE(file.animations[0].frames.empty());
    }
}

TEST(SprFile, TextLengthsOutsideTheRangeGiveAnEmptyTextAndSkipNothing)
{
    // For each of these lengths only the two length bytes are consumed, so the next byte read is
    // still the 'x'. The negative one shows that the length is treated as signed.
    for (int16_t length : {int16_t(0), int16_t(260), int16_t(-1)})
    {
        const std::string bytes = SprBytes().i16(length).byte('x').str();
        CSpriteFileStream stream(bytes.data(), bytes.size());
        EXPECT_EQ(stream.readText(), "") << length;
        EXPECT_EQ(stream.readByte(), 'x') << length;
    }
    // An image whose name reads empty is refused.
    SprFile file;
    EXPECT_FALSE(read(oneImage(SprBytes().i16(0)), file));
}

TEST(SprFile, ReadsEveryStoredFieldBigEndian)
{
    using namespace sprtest;
    sprtest::Animation walk;
    // Values with two different bytes show the byte order: 300 is 0x012C and would read as 11265
    // the other way round. The negative ones check that the sign is kept.
    walk.width = 300;
    walk.height = -2;
    walk.originX = 16;
    walk.originY = 40;
    walk.playMode = 1;
    // The second frame has duration 0 and no tiles; the reader accepts it as it is.
    walk.frames = {{2, {Tile{-3, 258, 3, -90, 1.5f, 1}}}, {0, {}}};
    const std::string bytes =
        sprFile({{0, 1, 2, 3, 4}, {1, -5, 6, 700, 8}}, {{"a.png", 255, 32}, {"b/c.png", 0, 16}}, {walk});
    SprFile file;
    ASSERT_TRUE(read(bytes, file));
    ASSERT_EQ(file.tileTable.size(), 2u);
    EXPECT_EQ(file.tileTable[1].imgIndex, 1);
    EXPECT_EQ(file.tileTable[1].clipX, -5);
    EXPECT_EQ(file.tileTable[1].clipWidth, 700);
    ASSERT_EQ(file.images.size(), 2u);
    EXPECT_EQ(file.images[1].file, "b/c.png");
    EXPECT_EQ(file.images[0].replaceSlot, 255);
    // The checked access makes a missing entry fail the test with an exception instead of reading
    // past the end.
    const SprAnimation& a = file.animations.at(0);
    EXPECT_EQ(a.width, 300);
    EXPECT_EQ(a.height, -2);
    EXPECT_EQ(a.playMode, 1);
    ASSERT_EQ(a.frames.size(), 2u);
    EXPECT_EQ(a.frames[0].duration, 2);
    const SprTile& t = a.frames[0].tiles.at(0);
    EXPECT_EQ(t.x, -3);
    EXPECT_EQ(t.y, 258);
    EXPECT_EQ(t.flags, 3);
    EXPECT_EQ(t.rotation, -90);
    // 1.5 has an exact binary form, so comparing for equality is sound here.
    EXPECT_EQ(t.scale, 1.5f);
    EXPECT_EQ(t.tableIndex, 1);
    EXPECT_TRUE(a.frames[1].tiles.empty());
}

TEST(SprFile, ACutShortFileReadsZerosForTheMissingBytes)
{
    using namespace sprtest;
    sprtest::Animation still;
    // A default tile has scale 1.0, stored as 3F 80 00 00, and its last six bytes are the scale
    // and the two of the table index. Dropping five leaves only 3F.
    still.frames = {{5, {Tile{}}}};
    std::string bytes = sprFile({{0, 0, 0, 8, 8}}, {{"a.png", 0, 8}}, {still});
    // Cut after the first byte of the tile's scale: the rest of the scale and the table index read as zeros.
    bytes.resize(bytes.size() - 5);
    SprFile file;
    ASSERT_TRUE(read(bytes, file));
    const SprTile& t = file.animations.at(0).frames.at(0).tiles.at(0);
    EXPECT_EQ(t.scale, 0.5f) << "0x3F000000: 1.0f cut to its top byte";
    // Index 0 is in range as the file has one piece, which is why the shortened file still passes
    // the checks.
    EXPECT_EQ(t.tableIndex, 0);
}

TEST(SprFile, RefusesContentThatCannotBeShown)
{
    using namespace sprtest;
    // One valid piece, image and animation form the base; the cases after it depart from that base
    // in one place, so a refusal points at a single rule.
    const std::vector<Piece> piece = {{0, 0, 0, 8, 8}};
    const std::vector<Image> image = {{"a.png", 0, 8}};
    sprtest::Animation one;
    one.frames = {{1, {Tile{}}}};
    sprtest::Animation badMode = one;
    // Modes 0, 1 and 2 exist, so 3 is the first unknown one.
    badMode.playMode = 3;
    sprtest::Animation badTable = one;
    // With a single piece in the table only index 0 is valid; 1 is the nearest index past it.
    badTable.frames[0].tiles[0].table = 1;
    sprtest::Animation negativeTable = one;
    negativeTable.frames[0].tiles[0].table = -1;
    struct Case
    {
        const char* what;
        std::string bytes;
    };
    // The checks look across the tables: a tile must name an existing piece and a piece an
    // existing image. A name may go into a subfolder, as "b/c.png" does above, but not upwards or
    // to an absolute path. Empty input is refused even though missing bytes read as zeros.
    const Case cases[] = {
        {"no animation", sprFile(piece, image, {})},
        {"design width 0", sprFile(piece, {{"a.png", 0, 0}}, {one})},
        {"negative design width", sprFile(piece, {{"a.png", 0, -8}}, {one})},
        {"unknown play mode", sprFile(piece, image, {badMode})},
        {"tile past the tile table", sprFile(piece, image, {badTable})},
        {"negative table index", sprFile(piece, image, {negativeTable})},
        {"piece without its image", sprFile({{1, 0, 0, 8, 8}}, image, {one})},
        {"image name leaving its folder", sprFile(piece, {{"../a.png", 0, 8}}, {one})},
        {"absolute image name", sprFile(piece, {{"/etc/a.png", 0, 8}}, {one})},
        {"empty input", ""},
    };
    for (const Case& c : cases)
    {
        // A fresh result for each case, so nothing read for one can influence the next.
        SprFile file;
        EXPECT_FALSE(read(c.bytes, file)) << c.what;
    }
}

} // namespace
