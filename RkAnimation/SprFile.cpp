// The content of a ".spr" sprite animation file as stored, and its reader.
#include "SprFile.h"

#include "CSpriteFileStream.h"
#include "DesktopPaths.h"
#include "ccMacros.h"

namespace RkAnimation
{

namespace
{

// Reads the stored content in one pass: the tile table, the images, then the animations with their
// frames and tiles, each list led by a one-byte count. The order of the reads is the file's
// layout, so moving or leaving out one shifts everything after it. The first failed check ends the
// reading with false and leaves the result partly filled.
void readTileTable(CSpriteFileStream& stream, std::vector<SprTableEntry>& table)
{
    table.resize(stream.readByte());
    for (SprTableEntry& entry : table)
    {
        entry.imgIndex = stream.readByte();
        entry.clipX = stream.readShort();
        entry.clipY = stream.readShort();
        entry.clipWidth = stream.readShort();
        entry.clipHeight = stream.readShort();
    }
}

bool readImages(CSpriteFileStream& stream, std::vector<SprImage>& images)
{
    images.resize(stream.readByte());
    for (SprImage& image : images)
    {
        image.file = stream.readText();
        image.replaceSlot = stream.readByte();
        image.designWidth = stream.readShort();
        if (!CC_CHECK(isSafeRelativePath(image.file.c_str())) || !CC_CHECK(image.designWidth > 0))
            return false;
    }
    return true;
}

bool readTile(CSpriteFileStream& stream, size_t tileTableSize, SprTile& tile)
{
    tile.x = stream.readShort();
    tile.y = stream.readShort();
    tile.flags = stream.readByte();
    tile.rotation = stream.readShort();
    tile.scale = stream.readFloat();
    const int tableIndex = stream.readShort();
    tile.tableIndex = tableIndex;
    // With 4 table entries the indexes 0 to 3 pass, while -1 and 4 fail; with an empty table no
    // tile passes.
    return CC_CHECK(tableIndex > -1 && size_t(tableIndex) < tileTableSize);
}

bool readAnimation(CSpriteFileStream& stream, size_t tileTableSize, SprAnimation& animation)
{
    animation.width = stream.readShort();
    animation.height = stream.readShort();
    animation.originX = stream.readShort();
    animation.originY = stream.readShort();
    const int playMode = stream.readByte();
    animation.playMode = playMode;
    if (!CC_CHECK(playMode == kSprPlayLoop || playMode == kSprPlayHoldLast ||
                  playMode == kSprPlayReturnToFirst))
        return false;
    animation.frames.resize(stream.readByte());
    for (SprFrame& frame : animation.frames)
    {
        frame.duration = stream.readShort();
        frame.tiles.resize(stream.readByte());
        for (SprTile& tile : frame.tiles)
            if (!readTile(stream, tileTableSize, tile))
                return false;
    }
    return true;
}

bool imagesExist(const SprFile& file)
{
    // The table is stored before the images, so its image indexes can be checked only once both
    // lists are read.
    for (const SprTableEntry& tt : file.tileTable)
        if (!CC_CHECK(tt.imgIndex > -1 && size_t(tt.imgIndex) < file.images.size()))
            return false;
    return true;
}

} // namespace

bool ReadSprFile(const void* data, size_t size, SprFile& file)
{
    // Clears what an earlier read left in the caller's object.
    file = SprFile();
    CSpriteFileStream stream(data, size);
    readTileTable(stream, file.tileTable);
    if (!readImages(stream, file.images) || !imagesExist(file))
        return false;
    const int aniCount = stream.readByte();
    // Reads past the end give zeros, so data that stops before this count fails here too.
    if (!CC_CHECK(aniCount > 0))
        return false;
    file.animations.resize(size_t(aniCount));
    for (SprAnimation& animation : file.animations)
        if (!readAnimation(stream, file.tileTable.size(), animation))
            return false;
    return true;
}

} // namespace RkAnimation
