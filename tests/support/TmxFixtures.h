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

} // namespace tmxfixture

#endif
