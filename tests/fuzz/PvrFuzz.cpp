// Fuzz target: PVR version 2 headers and level tables (the part of the PVR loader that needs no GL).
#include "FuzzSupport.h"

#include "CCTexturePVR.h"

#include <cstring>

using namespace engine2d;

namespace
{

fuzz::Bytes pvr(uint32_t width, uint32_t height, uint32_t pixelType, uint32_t dataLength)
{
    fuzz::Bytes bytes(52, 0);
    auto put = [&bytes](size_t at, uint32_t value)
    {
        for (int i = 0; i < 4; ++i)
            bytes[at + i] = static_cast<unsigned char>(value >> (8 * i));
    };
    put(0, 52);
    put(4, height);
    put(8, width);
    put(16, pixelType);
    put(20, dataLength);
    put(40, 0xff);
    std::memcpy(&bytes[44], "PVR!", 4);
    put(48, 1);
    fuzz::Bytes data = fuzz::patternBytes(dataLength);
    bytes.insert(bytes.end(), data.begin(), data.end());
    return bytes;
}

// Bytes per pixel of the uncompressed types the loader takes.
unsigned bytesPerPixel(CCTexture2DPixelFormat format)
{
    switch (format)
    {
    case kCCTexture2DPixelFormat_RGBA8888:
        return 4;
    case kCCTexture2DPixelFormat_A8:
    case kCCTexture2DPixelFormat_I8:
        return 1;
    default:
        return 2;
    }
}

} // namespace

void fuzz::writeSeeds(SeedWriter& seeds)
{
    seeds.add("rgba8888-mipmaps.pvr", pvr(64, 64, 0x12, 21848));
    seeds.add("rgba4444.pvr", pvr(16, 16, 0x10, 512));
    seeds.add("a8-wide.pvr", pvr(32, 16, 0x1B, 672));
    seeds.add("ai88.pvr", pvr(4, 4, 0x17, 32 + 8 + 4));
    seeds.add("rgb565-one-pixel.pvr", pvr(1, 1, 0x13, 8));
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // An exact-size copy, so a read past the end is an overflow.
    fuzz::Bytes file(data, data + size);
    CCTexturePVR pvrTexture;
    const bool unpacked =
        pvrTexture.unpackPVRData(file.empty() ? nullptr : file.data(), static_cast<unsigned>(file.size()));
    const unsigned levels = pvrTexture.getNumberOfMipmaps();
    if (unpacked != (levels > 0) || levels >= CC_PVRMIPMAP_MAX)
        fuzz::fail("level count does not match the answer");
    uint64_t width = pvrTexture.getWidth(), height = pvrTexture.getHeight();
    for (unsigned i = 0; i < levels; ++i)
    {
        const CCPVRMipmap& level = pvrTexture.getMipmaps()[i];
        // GL reads width x height pixels of the level: all of them must be inside the file.
        if (level.len < width * height * bytesPerPixel(pvrTexture.getPixelFormat()))
            fuzz::fail("a level is shorter than what GL reads of it");
        fuzz::requireReadable(level.address, level.len, "PVR level");
        if (level.address < file.data() + 52 || level.address + level.len > file.data() + file.size())
            fuzz::fail("a level lies outside the file's level data");
        width = width > 1 ? width / 2 : 1;
        height = height > 1 ? height / 2 : 1;
    }
    return 0;
}
