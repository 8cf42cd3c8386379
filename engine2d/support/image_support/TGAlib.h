// Reader of TGA images (uncompressed and run-length true-colour, uncompressed greyscale).
#ifndef ENGINE2D_SUPPORT_TGALIB_H
#define ENGINE2D_SUPPORT_TGALIB_H

#include <cstdint>

namespace engine2d
{

// Result codes of readTGAFile, kept in sImageTGA::status.
enum
{
    TGA_OK = 0,
    TGA_ERROR_READING_FILE = 2,  // fewer bytes than the image needs
    TGA_ERROR_INDEXED_COLOR = 3, // colour-mapped images are not supported
    TGA_ERROR_MEMORY = 4,        // short header, or no memory for the pixels
    TGA_ERROR_UNSUPPORTED = 5,   // any other image type, pixel depth or a zero side
};

struct sImageTGA
{
    int32_t status;
    uint8_t type;       // TGA image type; 3 after a greyscale conversion
    uint8_t pixelDepth; // bits per pixel: 8, 16, 24 or 32
    uint16_t width;
    uint16_t height;
    unsigned char* pixels; // width * height * pixelDepth / 8 bytes, bottom row first, R G B (A); malloc'd
    int32_t flipped;       // 1 while the rows are still in the file's top-first order
};

// Reads the file at the path (used unchanged). Answers a new record whose status tells the outcome, or null
// when the file cannot be read. Free it with freeTGAImage.
sImageTGA* readTGAFile(const char* path);

// Frees the pixels and the record; null is ignored.
void freeTGAImage(sImageTGA* image);

// Turns a 24- or 32-bit image into 8-bit greyscale (type 3); other depths stay as they are.
void convertTGAToGreyscale(sImageTGA* image);

} // namespace engine2d

#endif
