// Fuzz target: TMX map files through the map reader (layer data in every encoding, external tilesets).
#include "FuzzSupport.h"
#include "TmxFixtures.h"

#include "CCAutoreleasePool.h"
#include "CCFileUtils.h"
#include "CCTMXXMLParser.h"

using namespace engine2d;
using namespace tmxfixture;

namespace
{

// Runs arbitrary bytes through the TMX map reader and checks the tile buffers of the layers that
// come out. The seeds cover hand-written maps in several data encodings and maps in the form Tiled
// saves, with external and embedded tilesets. Each input is written to a scratch file, parsed
// inside its own autorelease pool, and checked before that pool is popped. An input that yields no
// map is accepted.
std::string sampleMap(Encoding encoding)
{
    return map("orthogonal", 3, 2, 16, 16,
               "<properties><property name=\"p\" value=\"1\"/></properties>\n" +
                   tileset("t", 1, 16, 16, "t.png", " spacing=\"1\" margin=\"2\"") +
                   "<tileset firstgid=\"9\" source=\"map.tmx\"/>\n" +
                   layer("ground", 3, 2, tmxfixture::data({1, 2, 0, 3, 0x80000001u, 4}, encoding),
                         " opacity=\"0.5\"") +
                   "<objectgroup name=\"g\" x=\"1\" y=\"1\"><object name=\"o\" x=\"3\" y=\"4\" width=\"5\" "
                   "height=\"6\"><properties><property name=\"k\" value=\"v\"/></properties></object>"
                   "</objectgroup>\n");
}

// Every layer's tiles cover exactly its cells.
void checkLayers(CCTMXMapInfo* info)
{
    for (CCTMXLayerInfo* layer : *info->getLayers())
    {
        // A layer may come out without tiles; that is no failure, and there is no buffer to check.
        if (!layer->m_pTiles)
            continue;
        // Both sides are converted before multiplying, so the product is a size_t count of cells.
        const size_t cells =
            static_cast<size_t>(layer->m_tLayerSize.width) * static_cast<size_t>(layer->m_tLayerSize.height);
        // The count is tested before the memory is touched, so a bad layer size is reported as
        // such and not as an unreadable buffer.
        if (cells == 0 || cells > kTMXMaxCells)
            fuzz::fail("tiles for a layer without cells or beyond the bound");
        fuzz::requireReadable(layer->m_pTiles, cells * sizeof(unsigned int), "layer tiles");
    }
}

} // namespace

void fuzz::writeSeeds(SeedWriter& seeds)
{
    seeds.add("base64.tmx", sampleMap(Encoding::Base64));
    seeds.add("gzip.tmx", sampleMap(Encoding::Gzip));
    seeds.add("zlib.tmx", sampleMap(Encoding::Zlib));
    // Tile 3 of a tileset whose first GID is 5 has GID 8, so layer "l" uses the tile with the
    // property, while layer "m" uses the tileset's first tile, GID 5.
    seeds.add("tiles.tmx",
              map("isometric", 1, 1, 64, 32,
                  "<tileset name=\"s\" firstgid=\"5\" tilewidth=\"64\" tileheight=\"32\">"
                  "<tile id=\"3\"><properties><property name=\"solid\" value=\"1\"/></properties>"
                  "</tile></tileset>\n" +
                      layer("l", 1, 1, tmxfixture::data({8}, Encoding::Gzip)) +
                      layer("m", 1, 1, tmxfixture::data({5}))));
    // As Tiled 1.8 saves them: a map naming its .tsx, the .tsx itself, and flipped GIDs.
    const tiled::Tileset sheet = tiled::sampleSheet();
    // Six entries fill the 3 x 2 layer. The flip flags are or-ed onto GIDs 2, 3 and 4, and the
    // final 0 is an empty cell.
    const std::vector<uint32_t> gids = {1, tiled::kFlipX | 2, tiled::kFlipY | 3, tiled::kFlipDiagonal | 4, 5,
                                        0};
    seeds.add("tiled-external.tmx",
              tiled::map(3, 2, 16, 16,
                         tiled::external("tilesets/sheet.tsx", 1) + tiled::layer(1, "Ground", 3, 2, gids)));
    seeds.add("tiled-embedded.tmx",
              tiled::map(3, 2, 16, 16, tiled::embedded(sheet, 1) + tiled::layer(1, "Ground", 3, 2, gids)));
    seeds.add("tiled.tsx", tiled::tsx(sheet));
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // The comma expression turns popups off and yields true; being a static initialiser, it runs
    // once, on the first input.
    static const bool quiet = (CCFileUtils::setPopupNotify(false), true);
    (void)quiet;
    const std::string path = fuzz::writeScratchFile("map.tmx", data, size);
    // Objects autoreleased while parsing land in this pool, so they do not pile up from one input
    // to the next.
    CCPoolManager::getInstance()->push();
    if (CCTMXMapInfo* info = CCTMXMapInfo::formatWithTMXFile(path.c_str()))
        checkLayers(info);
    // The map and its layers must not be used after this, since the pop releases what the pool
    // holds.
    CCPoolManager::getInstance()->pop();
    return 0;
}
