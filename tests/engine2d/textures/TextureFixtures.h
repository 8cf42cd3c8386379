// Image files on disk and texel read-back for the texture tests.
#ifndef ENGINE2D_TESTS_TEXTURE_FIXTURES_H
#define ENGINE2D_TESTS_TEXTURE_FIXTURES_H

#include <GL/gl.h>

#include <array>
#include <cstdint>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "CCGeometry.h"
#include "ImageFixtures.h"
#include "TempDir.h"

namespace engine2d
{

// Sizes and rects compare exactly in the texture tests (whole pixels).
inline bool operator==(const CCSize& a, const CCSize& b)
{
    return CCSize::CCSizeEqualToSize(a, b);
}
inline bool operator==(const CCRect& a, const CCRect& b)
{
    return CCRect::CCRectEqualToRect(a, b);
}
inline std::ostream& operator<<(std::ostream& out, const CCSize& s)
{
    return out << s.width << " x " << s.height;
}
inline std::ostream& operator<<(std::ostream& out, const CCRect& r)
{
    return out << "(" << r.origin.x << ", " << r.origin.y << ", " << r.size.width << ", " << r.size.height
               << ")";
}

namespace testing
{

typedef std::array<std::uint8_t, 4> Rgba;
typedef std::function<Rgba(unsigned x, unsigned y)> PixelAt; // y = 0 is the top row

inline std::vector<std::uint8_t> rgbaPixels(unsigned width, unsigned height, const PixelAt& pixelAt)
{
    std::vector<std::uint8_t> rgba;
    for (unsigned y = 0; y < height; ++y)
        for (unsigned x = 0; x < width; ++x)
        {
            const Rgba p = pixelAt(x, y);
            rgba.insert(rgba.end(), p.begin(), p.end());
        }
    return rgba;
}

// Writes an 8-bit RGBA PNG and returns its full path.
inline std::string writePng(const TempDir& dir, const std::string& name, unsigned width, unsigned height,
                            const PixelAt& pixelAt)
{
    const imagefixture::Bytes file = imagefixture::rgbaPng(width, height, rgbaPixels(width, height, pixelAt));
    return dir.writeFile(name, std::string(file.begin(), file.end()));
}

inline std::string writeSolidPng(const TempDir& dir, const std::string& name, unsigned width, unsigned height,
                                 Rgba color)
{
    return writePng(dir, name, width, height, [color](unsigned, unsigned) { return color; });
}

// The texels of one level as RGBA bytes, rows from texture row 0 (the image's top row) on.
inline std::vector<std::uint8_t> readTexels(GLuint name, int level = 0)
{
    GLint width = 0, height = 0;
    glBindTexture(GL_TEXTURE_2D, name);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, level, GL_TEXTURE_WIDTH, &width);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, level, GL_TEXTURE_HEIGHT, &height);
    std::vector<std::uint8_t> texels(static_cast<size_t>(width) * height * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    if (!texels.empty())
        glGetTexImage(GL_TEXTURE_2D, level, GL_RGBA, GL_UNSIGNED_BYTE, texels.data());
    return texels;
}

inline Rgba texelAt(const std::vector<std::uint8_t>& texels, unsigned rowLength, unsigned x, unsigned y)
{
    const size_t at = (static_cast<size_t>(y) * rowLength + x) * 4;
    return Rgba{texels[at], texels[at + 1], texels[at + 2], texels[at + 3]};
}

typedef std::vector<std::uint8_t> Bytes;

inline void putLE32(Bytes& out, size_t at, std::uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        out[at + i] = static_cast<std::uint8_t>(value >> (8 * i));
}

// A PVR version 2 file: the 52-byte header, then dataLength bytes of level data (filled with `fill`, or
// `data` when given) and `extra` bytes the header does not count.
inline Bytes pvrFile(std::uint32_t width, std::uint32_t height, std::uint32_t pixelType,
                     std::uint32_t dataLength, std::uint8_t fill = 0x5a, size_t extra = 0)
{
    Bytes file(52 + static_cast<size_t>(dataLength) + extra, fill);
    putLE32(file, 0, 52);
    putLE32(file, 4, height);
    putLE32(file, 8, width);
    putLE32(file, 12, 0);
    putLE32(file, 16, pixelType);
    putLE32(file, 20, dataLength);
    for (size_t at = 24; at < 44; at += 4)
        putLE32(file, at, 0);
    putLE32(file, 40, 0xff);
    file[44] = 'P', file[45] = 'V', file[46] = 'R', file[47] = '!';
    putLE32(file, 48, 1);
    return file;
}

// The bytes wrapped as a CCZ file (zlib stream after a 16-byte big-endian header).
inline Bytes cczOf(const Bytes& data)
{
    uLongf packedLength = compressBound(data.size());
    Bytes packed(packedLength);
    compress(packed.data(), &packedLength, data.data(), data.size());
    Bytes file = {'C', 'C', 'Z', '!', 0, 0, 0, 1, 0, 0, 0, 0};
    for (int i = 3; i >= 0; --i)
        file.push_back(static_cast<std::uint8_t>(data.size() >> (8 * i)));
    file.insert(file.end(), packed.begin(), packed.begin() + packedLength);
    return file;
}

// The bytes as a gzip file.
inline Bytes gzipOf(const Bytes& data)
{
    z_stream stream = {};
    deflateInit2(&stream, Z_DEFAULT_COMPRESSION, Z_DEFLATED, 31, 8, Z_DEFAULT_STRATEGY);
    Bytes file(deflateBound(&stream, data.size()) + 32);
    stream.next_in = const_cast<Bytef*>(data.data());
    stream.avail_in = static_cast<uInt>(data.size());
    stream.next_out = file.data();
    stream.avail_out = static_cast<uInt>(file.size());
    deflate(&stream, Z_FINISH);
    file.resize(stream.total_out);
    deflateEnd(&stream);
    return file;
}

inline std::string writeBytes(const TempDir& dir, const std::string& name, const Bytes& bytes)
{
    return dir.writeFile(name, std::string(bytes.begin(), bytes.end()));
}

} // namespace testing
} // namespace engine2d

#endif
