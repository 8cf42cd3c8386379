// Fuzz target: in-memory inflate of zlib and gzip streams: the engine's (TMX layer data) and the client's
// (doubly encoded HTTP bodies), each checked against plain zlib.
#include "FuzzSupport.h"

#include "ZipUtils.h"
#include "CFileHelper.h"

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
    int length = engine2d::ccInflateMemory(data, static_cast<unsigned int>(size), &out);
    fuzz::checkInflated(data, size, length, out, engine2d::kInflatedSizeCap);
    delete[] out;
    void* body = nullptr;
    length = RkDataLogic::ccInflateMemory(data, static_cast<int>(size), &body);
    fuzz::checkInflated(data, size, length, static_cast<unsigned char*>(body),
                        RkDataLogic::CFileHelper::kMaxInflatedSize);
    delete[] static_cast<unsigned char*>(body);
    return 0;
}
