// Small PNG and JPEG files made in memory with libpng and libjpeg, for decoder and texture tests and fuzz
// seeds.
#ifndef TESTS_IMAGE_FIXTURES_H
#define TESTS_IMAGE_FIXTURES_H

#include <png.h>
#include <zlib.h>

#include <cstdio>
#include <cstdlib>
#include <vector>

#include "ByteEncoders.h"

#include <jpeglib.h>

namespace imagefixture
{

using testbytes::Bytes;

struct PngSpec
{
    int colourType; // PNG_COLOR_TYPE_...
    int bitDepth;
    unsigned width, height;
    Bytes rows;         // packed rows as the PNG format stores them
    Bytes palette;      // R G B triples for palette images
    Bytes transparency; // tRNS alphas for palette entries
};

inline Bytes png(const PngSpec& spec)
{
    Bytes out;
    png_structp writer = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(writer);
    if (setjmp(png_jmpbuf(writer)))
    {
        png_destroy_write_struct(&writer, &info);
        return Bytes();
    }
    png_set_write_fn(
        writer, &out,
        [](png_structp p, png_bytep data, png_size_t length)
        {
            Bytes* target = static_cast<Bytes*>(png_get_io_ptr(p));
            target->insert(target->end(), data, data + length);
        },
        nullptr);
    png_set_IHDR(writer, info, spec.width, spec.height, spec.bitDepth, spec.colourType, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    std::vector<png_color> colours;
    for (size_t i = 0; i + 2 < spec.palette.size(); i += 3)
        colours.push_back(png_color{spec.palette[i], spec.palette[i + 1], spec.palette[i + 2]});
    if (!colours.empty())
        png_set_PLTE(writer, info, colours.data(), static_cast<int>(colours.size()));
    if (!spec.transparency.empty())
        png_set_tRNS(writer, info, spec.transparency.data(), static_cast<int>(spec.transparency.size()),
                     nullptr);
    png_write_info(writer, info);
    const size_t rowBytes = spec.rows.size() / spec.height;
    for (unsigned y = 0; y < spec.height; ++y)
        png_write_row(writer, spec.rows.data() + y * rowBytes);
    png_write_end(writer, info);
    png_destroy_write_struct(&writer, &info);
    return out;
}

// An 8-bit RGBA PNG of the given pixels.
inline Bytes rgbaPng(unsigned width, unsigned height, const Bytes& rgba)
{
    return png(PngSpec{PNG_COLOR_TYPE_RGBA, 8, width, height, rgba, {}, {}});
}

// Rewrites the IHDR sides of a PNG and its checksum, so the file stays valid up to its data.
inline Bytes withSides(Bytes file, unsigned width, unsigned height)
{
    for (int i = 0; i < 4; ++i)
    {
        file[16 + i] = static_cast<unsigned char>(width >> (24 - 8 * i));
        file[20 + i] = static_cast<unsigned char>(height >> (24 - 8 * i));
    }
    uLong crc = crc32(0, file.data() + 12, 17);
    for (int i = 0; i < 4; ++i)
        file[29 + i] = static_cast<unsigned char>(crc >> (24 - 8 * i));
    return file;
}

// A JPEG of the pixels (`components` bytes each, in `space`), baseline or progressive.
inline Bytes jpeg(unsigned width, unsigned height, const Bytes& pixels, int quality = 95, int components = 3,
                  J_COLOR_SPACE space = JCS_RGB, bool progressive = false)
{
    jpeg_compress_struct info;
    jpeg_error_mgr errors;
    info.err = jpeg_std_error(&errors);
    jpeg_create_compress(&info);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&info, &buffer, &size);
    info.image_width = width;
    info.image_height = height;
    info.input_components = components;
    info.in_color_space = space;
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, quality, TRUE);
    if (progressive)
        jpeg_simple_progression(&info);
    jpeg_start_compress(&info, TRUE);
    while (info.next_scanline < info.image_height)
    {
        JSAMPROW row = const_cast<JSAMPROW>(pixels.data() + info.next_scanline * width * components);
        jpeg_write_scanlines(&info, &row, 1);
    }
    jpeg_finish_compress(&info);
    Bytes out(buffer, buffer + size);
    jpeg_destroy_compress(&info);
    std::free(buffer);
    return out;
}

} // namespace imagefixture

#endif
