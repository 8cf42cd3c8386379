// TMX map files written by the tests: GIDs encoded as the map editor stores them (base64, gzip, zlib).
#ifndef ENGINE2D_TESTS_TMX_FIXTURES_H
#define ENGINE2D_TESTS_TMX_FIXTURES_H

#include <zlib.h>

#include <cstdint>
#include <string>
#include <vector>

namespace tmxfixture
{

typedef std::vector<unsigned char> Bytes;

inline Bytes gidBytes(const std::vector<uint32_t>& gids)
{
    Bytes bytes;
    for (uint32_t gid : gids)
        for (int shift = 0; shift < 32; shift += 8)
            bytes.push_back(static_cast<unsigned char>(gid >> shift));
    return bytes;
}

inline std::string base64(const Bytes& bytes)
{
    static const char alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string text;
    for (size_t i = 0; i < bytes.size(); i += 3)
    {
        const size_t left = bytes.size() - i;
        const uint32_t chunk =
            (bytes[i] << 16) | (left > 1 ? bytes[i + 1] << 8 : 0) | (left > 2 ? bytes[i + 2] : 0);
        text += alphabet[(chunk >> 18) & 63];
        text += alphabet[(chunk >> 12) & 63];
        text += left > 1 ? alphabet[(chunk >> 6) & 63] : '=';
        text += left > 2 ? alphabet[chunk & 63] : '=';
    }
    return text;
}

// windowBits 15 writes a zlib stream, 31 a gzip member.
inline Bytes deflated(const Bytes& data, int windowBits)
{
    z_stream stream = {};
    deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, windowBits, 8, Z_DEFAULT_STRATEGY);
    Bytes out(deflateBound(&stream, data.size()) + 32);
    stream.next_in = const_cast<unsigned char*>(data.data());
    stream.avail_in = static_cast<uInt>(data.size());
    stream.next_out = out.data();
    stream.avail_out = static_cast<uInt>(out.size());
    deflate(&stream, Z_FINISH);
    out.resize(stream.total_out);
    deflateEnd(&stream);
    return out;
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
        return "<data encoding=\"base64\" compression=\"gzip\">" + base64(deflated(raw, 31)) + "</data>";
    case Encoding::Zlib:
        return "<data encoding=\"base64\" compression=\"zlib\">" + base64(deflated(raw, 15)) + "</data>";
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
