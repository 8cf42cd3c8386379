// Fuzz target: TGA images (the tile-map atlas reads them).
#include "FuzzSupport.h"

#include "support/image_support/TGAlib.h"

using namespace engine2d;

namespace
{

// Feeds arbitrary bytes to the TGA reader and checks what it reports as good. The seeds join an
// 18-byte header to patterned or run-length pixels, so that mutation starts from well-formed
// images of several depths and row orders. Each input passes through a scratch file because the
// reader takes a path. An image with status TGA_OK must have a readable buffer of its full size
// and a cleared flip flag, and is then converted to greyscale.
fuzz::Bytes header(unsigned char type, unsigned int width, unsigned int height, unsigned char depth,
                   unsigned char descriptor)
{
    // Fields not set below stay zero, so there is no image ID and no colour map.
    fuzz::Bytes bytes(18, 0);
    bytes[2] = type;
    // Sizes are stored low byte first: a width of 300 (0x12c) gives 0x2c, then 0x01.
    bytes[12] = width & 0xff;
    bytes[13] = width >> 8;
    bytes[14] = height & 0xff;
    bytes[15] = height >> 8;
    bytes[16] = depth;
    bytes[17] = descriptor;
    return bytes;
}

fuzz::Bytes uncompressed(unsigned char type, unsigned int width, unsigned int height, unsigned char depth,
                         unsigned char descriptor)
{
    fuzz::Bytes bytes = header(type, width, height, depth, descriptor);
    // Depth is in bits, hence the division: 4 x 3 pixels at 24 bits need 36 bytes.
    fuzz::Bytes pixels = fuzz::patternBytes(width * height * depth / 8);
    bytes.insert(bytes.end(), pixels.begin(), pixels.end());
    return bytes;
}

// A run of three equal pixels, then a raw stretch of three.
fuzz::Bytes runLength()
{
    fuzz::Bytes bytes = header(10, 3, 2, 24, 0);
    // The high bit of a packet's first byte marks a run and the low seven bits hold the count less
    // one, so 0x82 and 0x02 each cover three pixels, together the 3 x 2 image.
    const unsigned char packets[] = {0x82, 1, 2, 3, 0x02, 4, 5, 6, 7, 8, 9, 10, 11, 12};
    bytes.insert(bytes.end(), packets, packets + sizeof(packets));
    return bytes;
}

} // namespace

void fuzz::writeSeeds(SeedWriter& seeds)
{
    seeds.add("rgb24.tga", uncompressed(2, 4, 3, 24, 0));
    seeds.add("rgba32-top-first.tga", uncompressed(2, 3, 3, 32, 0x20));
    seeds.add("grey8.tga", uncompressed(3, 5, 2, 8, 0));
    seeds.add("rgb16.tga", uncompressed(2, 2, 2, 16, 0x20));
    seeds.add("rle24.tga", runLength());
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string path = fuzz::writeScratchFile("input.tga", data, size);
    sImageTGA* image = readTGAFile(path.c_str());
    // The file was just written, so null cannot mean a missing file; bad contents are reported
    // through status.
    if (image == nullptr)
        fuzz::fail("an existing file was not read");
    if (image->status == TGA_OK)
    {
        // The cast comes first so that the whole product is computed in size_t.
        const size_t bytes = static_cast<size_t>(image->width) * image->height * (image->pixelDepth / 8);
        fuzz::requireReadable(image->pixels, bytes, "TGA pixels");
        if (image->flipped != 0)
            fuzz::fail("rows left in top-first order");
        convertTGAToGreyscale(image);
    }
    freeTGAImage(image);
    return 0;
}
