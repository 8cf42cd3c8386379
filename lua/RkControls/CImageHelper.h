// Grey and white-outline textures derived from image files, cached in the engine's texture cache under the
// path followed by "_gray_key" or "_tracing_key".
#ifndef RKCONTROLS_CIMAGEHELPER_H
#define RKCONTROLS_CIMAGEHELPER_H

namespace engine2d
{
class CCTexture2D;
}

namespace RkCxControl
{

class CImageHelper
{
  public:
    virtual ~CImageHelper() = default;

    // The cached texture, else one made and cached; null (logged, nothing cached) when the file cannot be
    // read or decoded, or, for the outline, has no alpha.
    static engine2d::CCTexture2D* getImageGray(const char* path);
    // The outline is cached without its thickness: the first one made for a path stays.
    static engine2d::CCTexture2D* getImageTracingEx(const char* path, int thickness);
    static engine2d::CCTexture2D* getImageTracing(const char* path);
};

} // namespace RkCxControl

#endif
