// An OpenGL texture: one GL name with its pixel sizes, used area and texture-coordinate limits.
#ifndef ENGINE2D_CCTEXTURE2D_H
#define ENGINE2D_CCTEXTURE2D_H

#include <GL/gl.h>

#include "CCGeometry.h"
#include "CCObject.h"

namespace engine2d
{

class CCImage;
class G_NinePatchInfo;

enum CCTexture2DPixelFormat
{
    kCCTexture2DPixelFormat_Automatic = 0,
    kCCTexture2DPixelFormat_RGBA8888 = 1,
    kCCTexture2DPixelFormat_RGB888 = 2,
    kCCTexture2DPixelFormat_RGB565 = 3,
    kCCTexture2DPixelFormat_A8 = 4,
    kCCTexture2DPixelFormat_I8 = 5,
    kCCTexture2DPixelFormat_AI88 = 6,
    kCCTexture2DPixelFormat_RGBA4444 = 7,
    kCCTexture2DPixelFormat_RGB5A1 = 8,
    kCCTexture2DPixelFormat_PVRTC4 = 9,
    kCCTexture2DPixelFormat_PVRTC2 = 10,

    kCCTexture2DPixelFormat_Default = kCCTexture2DPixelFormat_RGBA8888,

    kTexture2DPixelFormat_Automatic = kCCTexture2DPixelFormat_Automatic,
    kTexture2DPixelFormat_RGBA8888 = kCCTexture2DPixelFormat_RGBA8888,
    kTexture2DPixelFormat_RGB888 = kCCTexture2DPixelFormat_RGB888,
    kTexture2DPixelFormat_RGB565 = kCCTexture2DPixelFormat_RGB565,
    kTexture2DPixelFormat_A8 = kCCTexture2DPixelFormat_A8,
    kTexture2DPixelFormat_RGBA4444 = kCCTexture2DPixelFormat_RGBA4444,
    kTexture2DPixelFormat_RGB5A1 = kCCTexture2DPixelFormat_RGB5A1,
    kTexture2DPixelFormat_Default = kCCTexture2DPixelFormat_Default,
};

// How a pixel format uploads: GL format (also the internal format) and type, and its bits per pixel.
// `uploadable` is false for the formats that initWithData refuses.
struct CCPixelFormatInfo
{
    GLenum glFormat;
    GLenum glType;
    unsigned int bitsPerPixel;
    bool uploadable;
};
// The row of a format, or null for a value outside the enumeration.
const CCPixelFormatInfo* ccPixelFormatInfo(int format);

class CCTexture2D : public CCObject
{
  public:
    CCTexture2D();
    ~CCTexture2D() override;

    virtual CCTexture2DPixelFormat getPixelFormat() { return m_ePixelFormat; }
    virtual unsigned int getPixelsWide() { return m_uPixelsWide; }
    virtual unsigned int getPixelsHigh() { return m_uPixelsHigh; }
    virtual GLuint getName() { return m_uName; }
    virtual CCSize getContentSizeInPixels() { return m_tContentSize; }
    virtual GLfloat getMaxS() { return m_fMaxS; }
    virtual void setMaxS(GLfloat maxS) { m_fMaxS = maxS; }
    virtual GLfloat getMaxT() { return m_fMaxT; }
    virtual void setMaxT(GLfloat maxT) { m_fMaxT = maxT; }
    virtual bool getHasPremultipliedAlpha() { return m_bHasPremultipliedAlpha; }
    virtual G_NinePatchInfo* getNinePatchInfo() { return m_pNinePatchInfo; }
    // Uploads pixelsWide x pixelsHigh pixels of the format from data (not copied, not freed; null leaves the
    // texels undefined). False, nothing created, for a format other than 1, 2, 3, 4, 6, 7, 8 or a side above
    // the GL maximum texture size.
    virtual bool initWithData(const void* data, CCTexture2DPixelFormat pixelFormat, unsigned int pixelsWide,
                              unsigned int pixelsHigh, const CCSize& contentSize);

    // Pads the image to powers of two and uploads it; false (texture left empty) for null, a padded side
    // above the maximum texture size, or an image that cannot be converted.
    bool initWithImage(CCImage* uiImage);
    // Renders the text with the platform's font (dimensions in pixels, zero = the text's own size).
    bool initWithString(const char* text, const CCSize& dimensions, CCTextAlignment alignment,
                        const char* fontName, float fontSize, const ccColor3B* strokeColor = nullptr);
    bool initWithString(const char* text, const char* fontName, float fontSize,
                        const ccColor3B* strokeColor = nullptr);
    // Takes over the GL texture of a PVR file.
    bool initWithPVRImageFile(const char* file);

    void drawAtPoint(const CCPoint& point);
    void drawInRect(const CCRect& rect);
    // Four (u, v) pairs and four (x, y, z) triples in strip order; both required.
    void drawCustom(const GLfloat* texCoords, const GLfloat* vertices);

    // Ignored (logged) for a repeating wrap on a texture that is not a power of two in both directions.
    void setTexParameters(const ccTexParams* texParams);
    void setAntiAliasTexParameters();
    void setAliasTexParameters();
    // Ignored (logged) unless both sides are powers of two.
    void generateMipmap();

    // In points: the content size divided by the director's content scale factor.
    CCSize getContentSize();
    unsigned int bitsPerPixelForFormat();
    // A new[] text of 100 bytes that the caller frees.
    char* description();

    // Nothing is kept on this platform: data comes back unchanged.
    void* keepData(void* data, unsigned int length);
    // Frees a block from the C allocator.
    void releaseData(void* data);

    // The format of images with alpha: 1, 2, 3, 4, 7 or 8 (other values are refused with a log line).
    static void setDefaultAlphaPixelFormat(CCTexture2DPixelFormat format);
    static CCTexture2DPixelFormat defaultAlphaPixelFormat();
    static void setStartupOption(void* option);

    // Builds the nine-patch layout from the image's marker border and clears the markers (before the upload).
    void attachNinePatchInfo(CCImage* image);
    // Gives the layout the GL name and pixel size (after the upload).
    void syncNinePatchInfo();

  private:
    bool isPowerOfTwo() const;
    void drawQuad(const GLfloat* vertices, const GLfloat* texCoords);

    CCTexture2DPixelFormat m_ePixelFormat;
    unsigned int m_uPixelsWide;
    unsigned int m_uPixelsHigh;
    GLuint m_uName;
    CCSize m_tContentSize;
    GLfloat m_fMaxS;
    GLfloat m_fMaxT;
    bool m_bHasPremultipliedAlpha;
    G_NinePatchInfo* m_pNinePatchInfo;
};

} // namespace engine2d

#endif
