// TMX map files written by the tests: GIDs encoded as the map editor stores them (base64, gzip, zlib).
#ifndef ENGINE2D_TESTS_TMX_FIXTURES_H
#define ENGINE2D_TESTS_TMX_FIXTURES_H

#include "ByteEncoders.h"

#include <cstdint>
#include <string>
#include <vector>

namespace tmxfixture
{

using testbytes::base64;
using testbytes::Bytes;

inline Bytes gidBytes(const std::vector<uint32_t>& gids)
{
    Bytes bytes;
    for (uint32_t gid : gids)
        for (int shift = 0; shift < 32; shift += 8)
            bytes.push_back(static_cast<unsigned char>(gid >> shift));
    return bytes;
}

enum class Encoding
{
    Base64,
    Gzip,
    Zlib
};

// A "data" element holding the GIDs in the given encoding.
inline std::string data(const std::vector<uint32_t>& gids, Encoding encoding = Encoding::Base64)
{
    const Bytes raw = gidBytes(gids);
    switch (encoding)
    {
    case Encoding::Gzip:
        return "<data encoding=\"base64\" compression=\"gzip\">" +
               base64(testbytes::deflateBytes(raw, true)) + "</data>";
    case Encoding::Zlib:
        return "<data encoding=\"base64\" compression=\"zlib\">" + base64(testbytes::deflateBytes(raw)) +
               "</data>";
    default:
        return "<data encoding=\"base64\">\n    " + base64(raw) + "\n  </data>";
    }
}

inline std::string layer(const std::string& name, int width, int height, const std::string& data,
                         const std::string& extra = "")
{
    return "<layer name=\"" + name + "\" width=\"" + std::to_string(width) + "\" height=\"" +
           std::to_string(height) + "\"" + extra + ">" + data + "</layer>\n";
}

inline std::string map(const std::string& orientation, int width, int height, int tileWidth, int tileHeight,
                       const std::string& body)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<map version=\"1.0\" orientation=\"" + orientation +
           "\" width=\"" + std::to_string(width) + "\" height=\"" + std::to_string(height) +
           "\" tilewidth=\"" + std::to_string(tileWidth) + "\" tileheight=\"" + std::to_string(tileHeight) +
           "\">\n" + body + "</map>\n";
}

inline std::string tileset(const std::string& name, int firstGid, int tileWidth, int tileHeight,
                           const std::string& image, const std::string& extra = "")
{
    return "<tileset name=\"" + name + "\" firstgid=\"" + std::to_string(firstGid) + "\" tilewidth=\"" +
           std::to_string(tileWidth) + "\" tileheight=\"" + std::to_string(tileHeight) + "\"" + extra +
           "><image source=\"" + image + "\"/></tileset>\n";
}

// Files in the exact form Tiled 1.8 writes them: one-space indents, "version" and "tiledversion", a
// tileset's "tilecount" and "columns", the image's own size, layers as zlib-compressed base64 (its CSV
// default is a setting away).
namespace tiled
{

struct Tileset
{
    std::string name;
    int tileWidth, tileHeight, tileCount, columns;
    std::string image; // as the file that holds the tileset names it
    int imageWidth, imageHeight;
    int spacing = 0, margin = 0;  // written only when set, as Tiled does
    std::string trans = "";       // the image's colour key, written only when set
    int offsetX = 0, offsetY = 0; // the "tileoffset" of its tiles, written only when set
};

inline std::string tilesetBody(const Tileset& set, const std::string& indent)
{
    const std::string spacing = set.spacing ? " spacing=\"" + std::to_string(set.spacing) + "\"" : "";
    const std::string margin = set.margin ? " margin=\"" + std::to_string(set.margin) + "\"" : "";
    const std::string trans = set.trans.empty() ? "" : " trans=\"" + set.trans + "\"";
    const std::string tileOffset = set.offsetX || set.offsetY
                                       ? indent + " <tileoffset x=\"" + std::to_string(set.offsetX) +
                                             "\" y=\"" + std::to_string(set.offsetY) + "\"/>\n"
                                       : "";
    return "name=\"" + set.name + "\" tilewidth=\"" + std::to_string(set.tileWidth) + "\" tileheight=\"" +
           std::to_string(set.tileHeight) + "\"" + spacing + margin + " tilecount=\"" +
           std::to_string(set.tileCount) + "\" columns=\"" + std::to_string(set.columns) + "\">\n" +
           tileOffset + indent + " <image source=\"" + set.image + "\"" + trans + " width=\"" +
           std::to_string(set.imageWidth) + "\" height=\"" + std::to_string(set.imageHeight) + "\"/>\n" +
           indent + "</tileset>\n";
}

// A collection of images: "columns" 0, no image of the tileset's own, one image inside each tile.
struct Collection
{
    std::string name;
    int tileWidth, tileHeight;
    std::vector<std::string> images; // tile ids 0, 1, ... in order, each tileWidth x tileHeight
};

inline std::string tilesetBody(const Collection& set, const std::string& indent)
{
    std::string tiles;
    for (size_t id = 0; id < set.images.size(); ++id)
        tiles += indent + " <tile id=\"" + std::to_string(id) + "\">\n" + indent + "  <image width=\"" +
                 std::to_string(set.tileWidth) + "\" height=\"" + std::to_string(set.tileHeight) +
                 "\" source=\"" + set.images[id] + "\"/>\n" + indent + " </tile>\n";
    return "name=\"" + set.name + "\" tilewidth=\"" + std::to_string(set.tileWidth) + "\" tileheight=\"" +
           std::to_string(set.tileHeight) + "\" tilecount=\"" + std::to_string(set.images.size()) +
           "\" columns=\"0\">\n" + indent + " <grid orientation=\"orthogonal\" width=\"1\" height=\"1\"/>\n" +
           tiles + indent + "</tileset>\n";
}

// A .tsx file: Tiled writes no "firstgid" into it.
template <typename Set> std::string tsx(const Set& set)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<tileset version=\"1.8\" tiledversion=\"1.8.2\" " +
           tilesetBody(set, "");
}

template <typename Set> std::string embedded(const Set& set, int firstGid)
{
    return " <tileset firstgid=\"" + std::to_string(firstGid) + "\" " + tilesetBody(set, " ");
}

inline std::string external(const std::string& source, int firstGid)
{
    return " <tileset firstgid=\"" + std::to_string(firstGid) + "\" source=\"" + source + "\"/>\n";
}

// "offset" holds the layer's offsetx and offsety, as Tiled writes them when the layer is moved.
inline std::string layer(int id, const std::string& name, int width, int height,
                         const std::vector<uint32_t>& gids, const std::string& offset = "")
{
    return " <layer id=\"" + std::to_string(id) + "\" name=\"" + name + "\" width=\"" +
           std::to_string(width) + "\" height=\"" + std::to_string(height) + "\"" + offset +
           ">\n  <data encoding=\"base64\" compression=\"zlib\">\n   " +
           base64(testbytes::deflateBytes(gidBytes(gids))) + "\n  </data>\n </layer>\n";
}

// An image layer as Tiled writes it (its usual background).
inline std::string imageLayer(int id, const std::string& name, const std::string& image, int width,
                              int height)
{
    return " <imagelayer id=\"" + std::to_string(id) + "\" name=\"" + name + "\">\n  <image source=\"" +
           image + "\" width=\"" + std::to_string(width) + "\" height=\"" + std::to_string(height) +
           "\"/>\n </imagelayer>\n";
}

// A group layer as Tiled writes it: "attributes" holds what differs from the defaults (visible="0",
// opacity, offsetx, offsety); "body" its layers, already indented for the top level.
inline std::string group(int id, const std::string& name, const std::string& attributes,
                         const std::string& body)
{
    std::string indented;
    for (size_t start = 0; start < body.size();)
    {
        const size_t end = body.find('\n', start);
        indented += " " + body.substr(start, end - start + 1);
        start = end == std::string::npos ? body.size() : end + 1;
    }
    return " <group id=\"" + std::to_string(id) + "\" name=\"" + name + "\"" + attributes + ">\n" + indented +
           " </group>\n";
}

// The map element's attributes that follow the tile size: "infinite", and a hexagonal or staggered map's
// side length and staggering.
struct Layout
{
    std::string orientation = "orthogonal";
    std::string infinite = "0";
    std::string hexagonal = ""; // e.g. hexsidelength="8" staggeraxis="x" staggerindex="odd"; staggered maps
                                // give only the staggering
};

inline std::string map(int width, int height, int tileWidth, int tileHeight, const std::string& body,
                       int nextLayerId = 2, const Layout& layout = Layout())
{
    const std::string hexagonal = layout.hexagonal.empty() ? "" : " " + layout.hexagonal;
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<map version=\"1.8\" tiledversion=\"1.8.2\" "
           "orientation=\"" +
           layout.orientation + "\" renderorder=\"right-down\" width=\"" + std::to_string(width) +
           "\" height=\"" + std::to_string(height) + "\" tilewidth=\"" + std::to_string(tileWidth) +
           "\" tileheight=\"" + std::to_string(tileHeight) + "\" infinite=\"" + layout.infinite + "\"" +
           hexagonal + " nextlayerid=\"" + std::to_string(nextLayerId) + "\" nextobjectid=\"1\">\n" + body +
           "</map>\n";
}

// Tiled's flags in a GID's top bits: flipped horizontally, vertically, diagonally (rotation).
const uint32_t kFlipX = 0x80000000u, kFlipY = 0x40000000u, kFlipDiagonal = 0x20000000u;

// The sample sheet (tests/data/sprites/sheet.png, four 16 x 16 tiles) as a tileset beside its file.
inline Tileset sampleSheet()
{
    return {"sheet", 16, 16, 4, 2, "sheet.png", 32, 32};
}

} // namespace tiled

} // namespace tmxfixture

#endif
