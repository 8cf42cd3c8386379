/*
 * Encodes a one-colour square as a PNG in memory with libpng, then passes it through the engine's
 * image loader into a texture. The encoder collects its bytes in a vector, and an empty vector
 * stands for failure, so newPngTexture has one place where errors end.
 */
#include "BenchTexture.h"

#include <png.h>

#include <cstdio>
#include <vector>

#include "CCImage.h"
#include "CCTexture2D.h"

namespace bench
{

namespace
{

// Every texel the same warm colour at about 60 % cover, stored with straight alpha as PNG files are.
const unsigned char kTexel[4] = {255, 200, 120, 160};

// libpng calls this for each piece of output; the io pointer is the vector given to
// png_set_write_fn.
void appendBytes(png_structp pPng, png_bytep pData, png_size_t length)
{
    auto* pOut = static_cast<std::vector<unsigned char>*>(png_get_io_ptr(pPng));
    pOut->insert(pOut->end(), pData, pData + length);
}

std::vector<unsigned char> encodePng(int side)
{
    std::vector<unsigned char> row(static_cast<size_t>(side) * 4);
    for (size_t i = 0; i < row.size(); ++i)
        row[i] = kTexel[i % 4];
    std::vector<unsigned char> file;
    png_structp pPng = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop pInfo = pPng ? png_create_info_struct(pPng) : nullptr;
    // libpng reports an error by jumping back here with a nonzero value. A non-null pInfo implies
    // a non-null pPng, so the jump buffer exists when it is reached.
    if (!pInfo || setjmp(png_jmpbuf(pPng)))
    {
        png_destroy_write_struct(&pPng, &pInfo);
        return {};
    }
    png_set_write_fn(pPng, &file, appendBytes, nullptr);
    png_set_IHDR(pPng, pInfo, side, side, 8, PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(pPng, pInfo);
    for (int y = 0; y < side; ++y)
        png_write_row(pPng, row.data());
    png_write_end(pPng, pInfo);
    png_destroy_write_struct(&pPng, &pInfo);
    return file;
}

} // namespace

engine2d::CCTexture2D* newPngTexture(int side)
{
    std::vector<unsigned char> file = encodePng(side);
    engine2d::CCImage image;
    engine2d::CCTexture2D* pTexture = new engine2d::CCTexture2D();
    // The order matters: each step needs the one before it to have succeeded.
    if (file.empty() || !image.initWithImageData(file.data(), static_cast<int>(file.size())) ||
        !pTexture->initWithImage(&image))
    {
        std::fprintf(stderr, "bench: no %dx%d texture from a PNG\n", side, side);
        // Drops the reference that new gave.
        pTexture->release();
        return nullptr;
    }
    return pTexture;
}

} // namespace bench
