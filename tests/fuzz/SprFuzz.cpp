// Fuzz target: ".spr" sprite animation files through the reader; what it accepts keeps its promises.
#include "FuzzSupport.h"

#include "SprFile.h"
#include "SprFileBuilder.h"

#include <string>

using namespace RkAnimation;

namespace
{

fuzz::Bytes bytesOf(const std::string& text)
{
    return fuzz::Bytes(text.begin(), text.end());
}

// A ".." path part, not two dots inside a name ("hero..png" is a name like any other).
bool leavesItsFolder(const std::string& name)
{
    const std::string wrapped = "/" + name + "/";
    return wrapped.find("/../") != std::string::npos;
}

void checkAccepted(const SprFile& file)
{
    if (file.animations.empty())
        fuzz::fail("accepted a file without animations");
    for (const SprTableEntry& entry : file.tileTable)
        if (entry.imgIndex < 0 || size_t(entry.imgIndex) >= file.images.size())
            fuzz::fail("piece without its image");
    for (const SprImage& image : file.images)
        if (image.designWidth <= 0 || image.file.size() > 259 || leavesItsFolder(image.file))
            fuzz::fail("image accepted", image.file);
    for (const SprAnimation& animation : file.animations)
    {
        if (animation.playMode < 0 || animation.playMode > 2)
            fuzz::fail("unknown play mode accepted");
        for (const SprFrame& frame : animation.frames)
            for (const SprTile& tile : frame.tiles)
                if (tile.tableIndex < 0 || size_t(tile.tableIndex) >= file.tileTable.size())
                    fuzz::fail("tile without its piece");
    }
}

} // namespace

void fuzz::writeSeeds(SeedWriter& seeds)
{
    using namespace sprtest;
    const std::vector<Piece> pieces = {{0, 0, 0, 16, 16}, {1, 4, 4, 8, 12}};
    const std::vector<Image> images = {{"hero.png", 255, 32}, {"sword.png", 0, 16}};
    Animation walk;
    walk.width = 32;
    walk.height = 48;
    walk.originX = 16;
    walk.originY = 40;
    walk.frames = {{2, {Tile{}, Tile{3, 4, 1, 90, 1.5f, 1}}}, {1, {Tile{0, 0, 3, -45, 0.5f, 0}}}};
    Animation hold = walk;
    hold.playMode = 1;
    Animation empty;
    empty.playMode = 2;
    seeds.add("two-images", bytesOf(sprFile(pieces, images, {walk, hold, empty})));
    seeds.add("no-images", bytesOf(sprFile({}, {}, {empty})));
    seeds.add("cut-short", bytesOf(sprFile(pieces, images, {walk}).substr(0, 40)));
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // A copy of exactly the input's size, so that a read past its end is caught.
    const fuzz::Bytes bytes(data, data + size);
    SprFile file;
    if (ReadSprFile(bytes.data(), bytes.size(), file))
        checkAccepted(file);
    return 0;
}
