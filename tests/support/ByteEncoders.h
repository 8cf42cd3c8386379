// Byte patterns and zlib streams made for tests and fuzz seeds.
#ifndef TESTS_SUPPORT_BYTE_ENCODERS_H
#define TESTS_SUPPORT_BYTE_ENCODERS_H

#include <zlib.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace testbytes
{

typedef std::vector<unsigned char> Bytes;

// Bytes that do not repeat in short runs, so compression and truncation are both meaningful.
inline Bytes patternBytes(size_t count)
{
    Bytes bytes(count);
    unsigned int state = 12345;
    for (size_t i = 0; i < count; ++i)
    {
        state = state * 1103515245u + 12345u;
        bytes[i] = static_cast<unsigned char>(i % 7 == 0 ? state >> 16 : i % 251);
    }
    return bytes;
}

// A zlib stream (window bits 15) or, with gzip set, a gzip member of the data; empty if zlib fails.
inline Bytes deflateBytes(const Bytes& data, bool gzip = false, int level = Z_BEST_SPEED)
{
    z_stream stream = {};
    if (deflateInit2(&stream, level, Z_DEFLATED, gzip ? 31 : 15, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        return Bytes();
    Bytes out(deflateBound(&stream, static_cast<uLong>(data.size())) + 32);
    stream.next_in = const_cast<Bytef*>(data.data());
    stream.avail_in = static_cast<uInt>(data.size());
    stream.next_out = out.data();
    stream.avail_out = static_cast<uInt>(out.size());
    const bool finished = deflate(&stream, Z_FINISH) == Z_STREAM_END;
    out.resize(finished ? stream.total_out : 0);
    deflateEnd(&stream);
    return out;
}

// Standard base64 with "=" padding.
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

} // namespace testbytes

#endif
