// Fuzz target: in-memory inflate of zlib and gzip streams (TMX layer data), checked against plain zlib.
#include "FuzzSupport.h"

#include "support/zip_support/ZipUtils.h"

#include <zlib.h>

#include <cstring>

using namespace engine2d;

namespace {

// zlib's own answer, in fixed steps: the stream's bytes, or false when it is bad, cut short or too long.
bool referenceInflate(const uint8_t* data, size_t size, fuzz::Bytes& out)
{
    z_stream stream = {};
    if (inflateInit2(&stream, 15 + 32) != Z_OK)
        return false;
    stream.next_in = const_cast<Bytef*>(data);
    stream.avail_in = static_cast<uInt>(size);
    int status = Z_OK;
    static unsigned char chunk[65536];
    while (status == Z_OK && out.size() <= kInflatedSizeCap)
    {
        stream.next_out = chunk;
        stream.avail_out = sizeof(chunk);
        status = inflate(&stream, Z_NO_FLUSH);
        out.insert(out.end(), chunk, chunk + (sizeof(chunk) - stream.avail_out));
        if (status == Z_BUF_ERROR && stream.avail_out > 0)
            break;
        if (status == Z_BUF_ERROR)
            status = Z_OK;
    }
    inflateEnd(&stream);
    return status == Z_STREAM_END && out.size() <= kInflatedSizeCap;
}

} // namespace

void fuzz::writeSeeds(SeedWriter& seeds)
{
    const Bytes layer = patternBytes(4096);
    seeds.add("layer.zlib", deflateBytes(layer));
    seeds.add("layer.gz", deflateBytes(layer, true));
    // Inflates past the first buffer, so the growth is exercised.
    seeds.add("large.zlib", deflateBytes(Bytes(300 * 1024, 'x')));
    seeds.add("empty.zlib", deflateBytes(Bytes()));
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    unsigned char* out = nullptr;
    const int length = ccInflateMemory(data, static_cast<unsigned int>(size), &out);
    static fuzz::Bytes expected;
    expected.clear();
    const bool valid = referenceInflate(data, size, expected);
    if (length < 0 || (length > 0 && (!valid || !out)))
        fuzz::fail("a bad stream was accepted", std::to_string(length));
    if (length == 0 && valid && !expected.empty())
        fuzz::fail("a good stream was refused", std::to_string(expected.size()));
    if (length > 0 && (static_cast<size_t>(length) != expected.size() || memcmp(out, expected.data(), length) != 0))
        fuzz::fail("inflated bytes differ from zlib's", std::to_string(length));
    delete[] out;
    return 0;
}
