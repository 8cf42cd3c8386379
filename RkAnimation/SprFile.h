// The content of a ".spr" sprite animation file as stored, and its reader.
#ifndef RKANIMATION_SPRFILE_H
#define RKANIMATION_SPRFILE_H

#include <cstddef>
#include <string>
#include <vector>

namespace RkAnimation
{

// One piece of an image: the image and its rectangle in design pixels.
struct SprTableEntry
{
    int imgIndex;
    short clipX, clipY, clipWidth, clipHeight;
};

struct SprImage
{
    std::string file; // a safe relative name under "animation/image/"
    int replaceSlot;
    int designWidth; // > 0
};

// Flag bits of a tile.
enum
{
    kSprFlipX = 1,
    kSprFlipY = 2,
};

struct SprTile
{
    short x, y;
    unsigned char flags;
    short rotation; // degrees
    float scale;
    int tableIndex; // indexes the tile table
};

struct SprFrame
{
    int duration; // in drawn frames
    std::vector<SprTile> tiles;
};

// Play modes: loop, hold the last frame, return to the first frame and stop.
enum
{
    kSprPlayLoop = 0,
    kSprPlayHoldLast = 1,
    kSprPlayReturnToFirst = 2,
};

struct SprAnimation
{
    short width, height, originX, originY;
    int playMode;
    std::vector<SprFrame> frames;
};

struct SprFile
{
    std::vector<SprTableEntry> tileTable;
    std::vector<SprImage> images;
    std::vector<SprAnimation> animations;
};

// Reads the file's bytes. False, with the failed check logged, for content that cannot be shown: no
// animation, an image name that is not a safe relative name, a design width of 0 or less, an unknown play
// mode, a tile-table entry without its image or a tile without its tile-table entry.
bool ReadSprFile(const void* data, size_t size, SprFile& file);

} // namespace RkAnimation

#endif
