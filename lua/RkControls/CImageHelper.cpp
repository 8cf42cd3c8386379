// The grey and outline images: each works on the decoded RGBA (or RGB) bytes of the file.
#include "CImageHelper.h"

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "CCCommon.h"
#include "CCImage.h"
#include "CCTextureCache.h"

namespace RkCxControl
{

namespace
{

// The decoded bytes of an image, with its real (unsigned 16-bit) sides.
struct PixelView
{
    unsigned char* bytes;
    size_t width;
    size_t height;
    size_t bytesPerPixel;

    size_t count() const { return width * height; }
    unsigned char* at(size_t pixel) const { return bytes + pixel * bytesPerPixel; }
};

bool loadPixels(engine2d::CCImage& image, const char* path, PixelView& view)
{
    if (!image.initWithImageFile(path, engine2d::CCImage::kFmtPng) || !image.getData())
        return false;
    view.bytes = image.getData();
    view.width = static_cast<std::uint16_t>(image.getWidth());
    view.height = static_cast<std::uint16_t>(image.getHeight());
    view.bytesPerPixel = static_cast<size_t>(image.getBytesPerPixel());
    // One decoded pixel for each of width x height, as the image reports them.
    return view.count() > 0 && view.count() == static_cast<size_t>(image.getDataLen()) &&
           view.bytesPerPixel >= 2 && view.bytesPerPixel <= 4;
}

void makeGray(const PixelView& view)
{
    for (size_t i = 0; i < view.count(); ++i)
    {
        unsigned char* p = view.at(i);
        const unsigned char g = static_cast<unsigned char>((p[0] + p[1] + p[2]) / 3);
        p[0] = p[1] = p[2] = g;
    }
}

// Every pixel not opaque enough to count as the shape becomes white when a neighbour in buffer order
// (next, previous, a row earlier, a row later) has any alpha; everything else becomes transparent.
void makeOutline(const PixelView& view, int thickness)
{
    const unsigned threshold = static_cast<unsigned>(thickness >= 1 && thickness <= 20 ? thickness : 1) * 10;
    const size_t count = view.count();
    const std::vector<unsigned char> source(view.bytes, view.bytes + count * 4);
    auto alphaAt = [&source, count](size_t pixel, long offset)
    {
        const long index = static_cast<long>(pixel) + offset;
        return index >= 0 && static_cast<size_t>(index) < count ? source[static_cast<size_t>(index) * 4 + 3]
                                                                : 0;
    };
    const long row = static_cast<long>(view.width);
    for (size_t i = 0; i < count; ++i)
    {
        const bool edge = source[i * 4 + 3] < threshold &&
                          (alphaAt(i, 1) || alphaAt(i, -1) || alphaAt(i, -row) || alphaAt(i, row));
        std::memset(view.at(i), edge ? 255 : 0, 4);
    }
}

engine2d::CCTexture2D* cachedOrMade(const char* path, const char* suffix, const char* errorFormat,
                                    bool (*make)(const PixelView&, const char*, int), int argument)
{
    if (!path)
    {
        engine2d::CCLogMessage(errorFormat, "(null)");
        return nullptr;
    }
    const std::string key = std::string(path) + suffix;
    engine2d::CCTextureCache* cache = engine2d::CCTextureCache::sharedTextureCache();
    if (engine2d::CCTexture2D* texture = cache->textureForKey(key.c_str()))
        return texture;
    engine2d::CCImage image;
    PixelView view{};
    if (!loadPixels(image, path, view))
    {
        engine2d::CCLogMessage(errorFormat, path);
        return nullptr;
    }
    if (!make(view, path, argument))
        return nullptr;
    return cache->addUIImage(&image, key.c_str());
}

// Packed 16-bit pixels (no alpha, under 8 bits per component) have no bytes to grey.
bool grayStep(const PixelView& view, const char* path, int)
{
    if (view.bytesPerPixel < 3)
    {
        engine2d::CCLogMessage("createImageGray error %s", path);
        return false;
    }
    makeGray(view);
    return true;
}

bool outlineStep(const PixelView& view, const char*, int thickness)
{
    if (view.bytesPerPixel != 4)
    {
        engine2d::CCLogMessage("createImageTracing only support has Alpha");
        return false;
    }
    makeOutline(view, thickness);
    return true;
}

} // namespace

engine2d::CCTexture2D* CImageHelper::getImageGray(const char* path)
{
    return cachedOrMade(path, "_gray_key", "createImageGray error %s", grayStep, 0);
}

engine2d::CCTexture2D* CImageHelper::getImageTracingEx(const char* path, int thickness)
{
    return cachedOrMade(path, "_tracing_key", "createImageTracing error %s", outlineStep, thickness);
}

engine2d::CCTexture2D* CImageHelper::getImageTracing(const char* path)
{
    return getImageTracingEx(path, 1);
}

} // namespace RkCxControl
