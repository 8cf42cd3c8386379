// TGA reading: pixel order, row order, run-length packets and damaged files.
#include "support/image_support/TGAlib.h"

#include "ReaderTestFiles.h"

using namespace engine2d;
using readertest::Bytes;

namespace
{

// Each test builds a TGA file in memory, writes it to a temporary folder, reads it back and
// compares status and pixels. tgaFile supplies the header and read() does the round trip, keeping
// every record so that TearDown can free it. Expected pixels are in R, G, B order with the bottom
// row first, whatever order the file uses.
Bytes tgaFile(uint8_t type, uint16_t width, uint16_t height, uint8_t depth, uint8_t descriptor,
              const Bytes& data)
{
    // The header is 18 bytes, and those left at zero mean no image ID and no colour map. Width and
    // height are stored low byte first: 40000 is 0x9c40, so byte 12 is 0x40 and byte 13 is 0x9c.
    Bytes file(18, 0);
    file[2] = type;
    file[12] = static_cast<unsigned char>(width);
    file[13] = static_cast<unsigned char>(width >> 8);
    file[14] = static_cast<unsigned char>(height);
    file[15] = static_cast<unsigned char>(height >> 8);
    file[16] = depth;
    file[17] = descriptor;
    file.insert(file.end(), data.begin(), data.end());
    return file;
}

class TGAlibTest : public ::testing::Test
{
  protected:
    // Reads the bytes as a file; the record is freed when the test ends.
    sImageTGA* read(const Bytes& file)
    {
        // Each read overwrites the same file in the test's own folder.
        std::string path = m_dir / "image.tga";
        readertest::writeFile(path, file);
        sImageTGA* image = readTGAFile(path.c_str());
        m_images.push_back(image);
        return image;
    }

    static Bytes pixels(const sImageTGA* image)
    {
        // pixelDepth counts bits, so a 2x2 image of 24 bits gives 2 * 2 * 24 / 8 = 12 bytes.
        return Bytes(image->pixels, image->pixels + image->width * image->height * image->pixelDepth / 8);
    }

    void TearDown() override
    {
        for (sImageTGA* image : m_images)
            freeTGAImage(image);
    }

    readertest::TempDir m_dir;
    // Tests reuse one variable for several reads; this list still reaches the earlier records.
    std::vector<sImageTGA*> m_images;
};

// Two rows of two B, G, R pixels: the top row first in the file when the descriptor has 0x20.
const Bytes kTwoRows = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};

TEST_F(TGAlibTest, TopFirstRowsComeOutBottomFirstInRgbOrder)
{
    // With 0x20 set, the file's first row, 1 to 6, is the top one, so it comes out last. Within
    // each pixel the outer bytes swap: 7, 8, 9 becomes 9, 8, 7.
    sImageTGA* image = read(tgaFile(2, 2, 2, 24, 0x20, kTwoRows));
    ASSERT_NE(nullptr, image);
    EXPECT_EQ(TGA_OK, image->status);
    EXPECT_EQ(0, image->flipped);
    EXPECT_EQ(Bytes({9, 8, 7, 12, 11, 10, 3, 2, 1, 6, 5, 4}), pixels(image));

    // Without the bit the rows are already bottom first, and only the channels are swapped.
    image = read(tgaFile(2, 2, 2, 24, 0, kTwoRows));
    EXPECT_EQ(TGA_OK, image->status);
    EXPECT_EQ(Bytes({3, 2, 1, 6, 5, 4, 9, 8, 7, 12, 11, 10}), pixels(image));
}

TEST_F(TGAlibTest, GreyscaleAndThirtyTwoBitPixels)
{
    sImageTGA* grey = read(tgaFile(3, 3, 1, 8, 0, {10, 20, 30}));
    EXPECT_EQ(TGA_OK, grey->status);
    EXPECT_EQ(Bytes({10, 20, 30}), pixels(grey));

    // Blue and red change places, while the fourth byte, alpha, stays where it is.
    sImageTGA* rgba = read(tgaFile(2, 1, 1, 32, 0, {1, 2, 3, 4}));
    EXPECT_EQ(TGA_OK, rgba->status);
    EXPECT_EQ(Bytes({3, 2, 1, 4}), pixels(rgba));
}

TEST_F(TGAlibTest, RunLengthPacketsCoverCountPlusOnePixels)
{
    // 0x82: one pixel three times; 0x02: three pixels as stored.
    Bytes packets = {0x82, 1, 2, 3, 0x02, 4, 5, 6, 7, 8, 9, 10, 11, 12};
    // The low seven bits of a packet's first byte hold the count less one, and the top bit marks a
    // run. The two packets give 3 + 3 pixels, filling the 3x2 image exactly.
    sImageTGA* image = read(tgaFile(10, 3, 2, 24, 0, packets));
    EXPECT_EQ(TGA_OK, image->status);
    EXPECT_EQ(Bytes({3, 2, 1, 3, 2, 1, 3, 2, 1, 6, 5, 4, 9, 8, 7, 12, 11, 10}), pixels(image));
}

TEST_F(TGAlibTest, RunLengthPacketsAreClippedToTheImage)
{
    // A 128-pixel run and a 128-pixel raw stretch aimed at a 2x2 image.
    Bytes packets = {0xff, 1, 2, 3, 4};
    // 0x7f announces 128 pixels as stored, and all 512 bytes of them follow, so the file itself is
    // not short.
    Bytes raw = {0x7f};
    for (int i = 0; i < 128 * 4; ++i)
        raw.push_back(static_cast<unsigned char>(i));
    sImageTGA* run = read(tgaFile(10, 2, 2, 32, 0, packets));
    EXPECT_EQ(TGA_OK, run->status);
    EXPECT_EQ(Bytes({3, 2, 1, 4, 3, 2, 1, 4, 3, 2, 1, 4, 3, 2, 1, 4}), pixels(run));
    sImageTGA* stretch = read(tgaFile(10, 2, 2, 32, 0, raw));
    EXPECT_EQ(TGA_OK, stretch->status);
    // The first pixel is stored as 0, 1, 2, 3 and starts with 2 after the swap. The fourth and
    // last is stored as 12, 13, 14, 15 and so starts with 14 at byte 12.
    EXPECT_EQ(2, stretch->pixels[0]);
    EXPECT_EQ(14, stretch->pixels[12]);
}

TEST_F(TGAlibTest, DamagedFilesGiveTheirStatus)
{
    const Bytes header = tgaFile(2, 2, 2, 24, 0, {});
    // The short rows miss by little: 11 of 12 pixel bytes, or a packet for four pixels that ends
    // inside its first. The 65535 x 65535 rows at 32 bits would need about 17 GB, a size that does
    // not fit in 32 bits, yet must end as a read error.
    const struct
    {
        const char* name;
        Bytes file;
        int status;
    } cases[] = {
        {"two bytes", Bytes(2, 0), TGA_ERROR_MEMORY},
        {"sixteen bytes", Bytes(header.begin(), header.begin() + 16), TGA_ERROR_MEMORY},
        {"seventeen bytes", Bytes(header.begin(), header.begin() + 17), TGA_ERROR_MEMORY},
        {"colour-mapped", tgaFile(1, 2, 2, 8, 0, Bytes(4, 0)), TGA_ERROR_INDEXED_COLOR},
        {"type 11", tgaFile(11, 2, 2, 8, 0, Bytes(4, 0)), TGA_ERROR_UNSUPPORTED},
        {"pixel depth 15", tgaFile(2, 2, 2, 15, 0, Bytes(8, 0)), TGA_ERROR_UNSUPPORTED},
        {"zero width", tgaFile(2, 0, 2, 24, 0, {}), TGA_ERROR_UNSUPPORTED},
        {"zero height", tgaFile(10, 2, 0, 24, 0, {}), TGA_ERROR_UNSUPPORTED},
        {"pixels cut short", tgaFile(2, 2, 2, 24, 0, Bytes(11, 0)), TGA_ERROR_READING_FILE},
        {"huge sides, tiny file", tgaFile(2, 65535, 65535, 32, 0, Bytes(4, 0)), TGA_ERROR_READING_FILE},
        {"run-length cut in a pixel", tgaFile(10, 2, 2, 24, 0, {0x83, 1, 2}), TGA_ERROR_READING_FILE},
        {"run-length cut before a packet", tgaFile(10, 2, 2, 24, 0, {0x81, 1, 2, 3}), TGA_ERROR_READING_FILE},
        {"run-length declaring more than its packets hold",
         tgaFile(10, 65535, 65535, 32, 0, {0xff, 1, 2, 3, 4}), TGA_ERROR_READING_FILE},
        {"raw, larger than a texture", tgaFile(2, 40000, 1, 8, 0, Bytes(40000, 0)), TGA_ERROR_MEMORY},
    };
    for (const auto& c : cases)
    {
        sImageTGA* image = read(c.file);
        // A file that opens gives a record even when it is damaged, with the reason in its status;
        // only the missing file below gives null.
        ASSERT_NE(nullptr, image) << c.name;
        EXPECT_EQ(c.status, image->status) << c.name;
    }
    EXPECT_EQ(nullptr, readTGAFile((m_dir / "missing.tga").c_str()));
}

TEST_F(TGAlibTest, GreyscaleConversionWeighsTheChannels)
{
    // The file stores blue first, so the reader has to swap the channels before the weights can
    // fall on the right ones.
    sImageTGA* image = read(tgaFile(2, 1, 1, 24, 0, {50, 200, 100})); // R 100, G 200, B 50
    convertTGAToGreyscale(image);
    EXPECT_EQ(8, image->pixelDepth);
    // The record must now describe what it holds: 3 is the TGA type for uncompressed greyscale, at
    // one byte a pixel.
    EXPECT_EQ(3, image->type);
    EXPECT_EQ(153, image->pixels[0]); // 30 + 118 + 5.5, truncated
}

} // namespace
