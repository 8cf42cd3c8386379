// Reader of TGA images (uncompressed and run-length true-colour, uncompressed greyscale).
#include "support/image_support/TGAlib.h"

#include "CCCommon.h"
#include "ccMacros.h"
#include "CCFileUtils.h"
#include "CCImagePlatform.h"

#include <cstdlib>
#include <cstring>

namespace engine2d
{

namespace
{

const size_t kHeaderSize = 18;
// 64 MiB, which a 4096 x 4096 image at 32 bits (67108864 bytes) just meets; the test lets that
// size through.
const size_t kMaxPixelBytes = 64u * 1024u * 1024u;

// Values of the header's type byte. The colour-mapped one is listed only to get its own error
// code; the other three are decoded.
enum TGAType
{
    kColourMapped = 1,
    kTrueColour = 2,
    kGreyscale = 3,
    kRunLengthTrueColour = 10,
};

// Fills the header fields as far as the file reaches; false when it is shorter than a whole header.
bool readHeader(const unsigned char* data, size_t size, sImageTGA* image)
{
    if (size > 2)
        image->type = data[2];
    if (size > 16)
    {
        // Both sides are stored low byte first: the bytes 0x00 0x02 give 512.
        image->width = static_cast<uint16_t>(data[12] | (data[13] << 8));
        image->height = static_cast<uint16_t>(data[14] | (data[15] << 8));
        image->pixelDepth = data[16];
    }
    if (size < kHeaderSize)
        return false;
    // Bit 0x20 set means that the file's first row is the top one, so decodeImage has to reverse
    // the rows.
    image->flipped = (data[17] & 0x20) ? 1 : 0;
    return true;
}

// The file stores B, G, R(, A); the image keeps R, G, B(, A).
void swapRedBlue(unsigned char* pixels, size_t count, size_t bytesPerPixel)
{
    // 8- and 16-bit pixels have no separate colour bytes to swap and stay as stored.
    if (bytesPerPixel < 3)
        return;
    for (size_t i = 0; i < count; ++i)
    {
        unsigned char* pixel = pixels + i * bytesPerPixel;
        unsigned char blue = pixel[0];
        pixel[0] = pixel[2];
        pixel[2] = blue;
    }
}

// Decodes run-length packets into the zeroed pixel buffer; false when the data ends before the image is full.
bool readRunLength(const unsigned char* data, size_t size, sImageTGA* image, size_t bytesPerPixel)
{
    const size_t pixelCount = static_cast<size_t>(image->width) * image->height;
    size_t position = kHeaderSize;
    size_t written = 0;
    while (written < pixelCount)
    {
        if (position >= size)
            return false;
        // The high bit marks a run and the low seven bits hold the count less one: 0x83 is one
        // stored pixel used 4 times, 0x02 is followed by 3 separate pixels.
        unsigned char packet = data[position++];
        bool isRun = (packet & 0x80) != 0;
        size_t count = static_cast<size_t>(packet & 0x7f) + 1;
        // The second condition cuts off a packet that reaches past the last pixel, so nothing is
        // written beyond the buffer.
        for (size_t i = 0; i < count && written < pixelCount; ++i)
        {
            if (i == 0 || !isRun)
            {
                // position never passes size, because it only advances after a check, so this
                // subtraction cannot wrap.
                if (size - position < bytesPerPixel)
                    return false;
                std::memcpy(image->pixels + written * bytesPerPixel, data + position, bytesPerPixel);
                position += bytesPerPixel;
            }
            else
            {
                // Later pixels of a run copy the one just written. i is above 0 here, so written -
                // 1 is a valid pixel.
                std::memcpy(image->pixels + written * bytesPerPixel,
                            image->pixels + (written - 1) * bytesPerPixel, bytesPerPixel);
            }
            ++written;
        }
    }
    return true;
}

// Reverses the row order; false when the scratch row cannot be allocated.
bool flipRows(sImageTGA* image, size_t bytesPerPixel)
{
    const size_t rowSize = static_cast<size_t>(image->width) * bytesPerPixel;
    unsigned char* scratch = static_cast<unsigned char*>(std::malloc(rowSize));
    if (!scratch)
        return false;
    // Swaps rows from the outside in: with height 5, rows 0 and 4, then 1 and 3, while row 2
    // stays. The height must not be 0, or bottom would wrap; decodeImage has ruled that out.
    for (size_t top = 0, bottom = image->height - 1u; top < bottom; ++top, --bottom)
    {
        unsigned char* upper = image->pixels + top * rowSize;
        unsigned char* lower = image->pixels + bottom * rowSize;
        std::memcpy(scratch, upper, rowSize);
        std::memcpy(upper, lower, rowSize);
        std::memcpy(lower, scratch, rowSize);
    }
    std::free(scratch);
    image->flipped = 0;
    return true;
}

// Checks everything the header claims before allocating, then decodes, swaps colours and flips
// rows. An error after the allocation leaves the pixels in the record, where freeTGAImage frees
// them, so callers must go by the status and not by a non-null pixels.
int decodeImage(const unsigned char* data, size_t size, sImageTGA* image)
{
    if (!readHeader(data, size, image))
        return TGA_ERROR_MEMORY;
    if (image->type == kColourMapped)
        return TGA_ERROR_INDEXED_COLOR;
    if (image->type != kTrueColour && image->type != kGreyscale && image->type != kRunLengthTrueColour)
        return TGA_ERROR_UNSUPPORTED;
    const unsigned depth = image->pixelDepth;
    if ((depth != 8 && depth != 16 && depth != 24 && depth != 32) || image->width == 0 || image->height == 0)
        return TGA_ERROR_UNSUPPORTED;

    const size_t bytesPerPixel = depth / 8;
    const size_t pixelCount = static_cast<size_t>(image->width) * image->height;
    const size_t pixelBytes = pixelCount * bytesPerPixel;
    // readHeader has ensured at least 18 bytes, so size - kHeaderSize cannot wrap. A 2 x 2 image
    // at 24 bits needs 12 bytes after the header.
    if (image->type != kRunLengthTrueColour && size - kHeaderSize < pixelBytes)
        return TGA_ERROR_READING_FILE;
    // A run-length packet (a byte and a pixel at the least) stands for 128 pixels at the most.
    if (image->type == kRunLengthTrueColour && (size - kHeaderSize) / (1 + bytesPerPixel) * 128 < pixelCount)
        return TGA_ERROR_READING_FILE;
    if (image->width > platform::maxImageSide() || image->height > platform::maxImageSide())
        return TGA_ERROR_MEMORY;
    if (pixelBytes > kMaxPixelBytes)
        return TGA_ERROR_MEMORY;

    image->pixels = static_cast<unsigned char*>(std::calloc(pixelBytes, 1));
    if (!image->pixels)
        return TGA_ERROR_MEMORY;
    if (image->type == kRunLengthTrueColour)
    {
        if (!readRunLength(data, size, image, bytesPerPixel))
            return TGA_ERROR_READING_FILE;
    }
    else
    {
        std::memcpy(image->pixels, data + kHeaderSize, pixelBytes);
    }
    swapRedBlue(image->pixels, pixelCount, bytesPerPixel);

    // Comes last because it works on whole decoded rows; run-length data has no fixed row size in
    // the file.
    if (image->flipped && !flipRows(image, bytesPerPixel))
        return TGA_ERROR_MEMORY;
    return TGA_OK;
}

} // namespace

sImageTGA* readTGAFile(const char* path)
{
    unsigned long size = 0;
    unsigned char* data = CCFileUtils::readWholeFile(path, "rb", &size);
    if (!data)
        return nullptr;

    // Zeroed, so pixels is null until decodeImage allocates them and the record can be freed after
    // any early error.
    sImageTGA* image = static_cast<sImageTGA*>(std::calloc(1, sizeof(sImageTGA)));
    if (image)
    {
        image->status = decodeImage(data, size, image);
        if (image->status != TGA_OK)
            CCLogMessage("readTGAFile: %s cannot be read (status %d)", path, image->status);
    }
    // The file's bytes are needed only while decoding, as the pixels are a copy. They go even when
    // the record could not be allocated.
    delete[] data;
    return image;
}

void freeTGAImage(sImageTGA* image)
{
    if (!image)
        return;
    std::free(image->pixels);
    std::free(image);
}

// Replaces the pixel buffer with one byte per pixel and drops any alpha. If the new buffer cannot
// be allocated the image stays in colour, which the caller can tell from pixelDepth.
void convertTGAToGreyscale(sImageTGA* image)
{
    if (!image || !image->pixels || image->pixelDepth < 24)
        return;
    const size_t bytesPerPixel = image->pixelDepth / 8;
    const size_t pixelCount = static_cast<size_t>(image->width) * image->height;
    // At least one byte is asked for, since malloc(0) may answer null and look like a failure.
    unsigned char* grey = static_cast<unsigned char*>(std::malloc(pixelCount ? pixelCount : 1));
    if (!grey)
        return;
    for (size_t i = 0; i < pixelCount; ++i)
    {
        const unsigned char* pixel = image->pixels + i * bytesPerPixel;
        // Relies on the R, G, B order that decoding leaves. The fraction is cut off: pure red
        // gives 0.30 * 255 = 76.5, stored as 76.
        grey[i] = static_cast<unsigned char>(0.30 * pixel[0] + 0.59 * pixel[1] + 0.11 * pixel[2]);
    }
    std::free(image->pixels);
    image->pixels = grey;
    image->pixelDepth = 8;
    image->type = kGreyscale;
}

} // namespace engine2d
