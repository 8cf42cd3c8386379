// A decoded bitmap: PNG and JPEG files or bytes, and lines of text rendered with a system font.
#ifndef ENGINE2D_CCIMAGE_H
#define ENGINE2D_CCIMAGE_H

#include "ccTypes.h"

namespace engine2d
{

class CCImage
{
  public:
    // Only decides the premultiplied flag: the decoder recognises the bytes itself.
    enum EImageFormat : int
    {
        kFmtJpg = 0,
        kFmtPng,
    };

    // High four bits: vertical place (1 top, 2 bottom, 3 middle); low four: horizontal (1 left, 2 right,
    // 3 centre). Other values count as middle and left; scripts may pass any number.
    enum ETextAlign : int
    {
        kAlignCenter = 0x33,
        kAlignTop = 0x13,
        kAlignTopRight = 0x12,
        kAlignRight = 0x32,
        kAlignBottomRight = 0x22,
        kAlignBottom = 0x23,
        kAlignBottomLeft = 0x21,
        kAlignLeft = 0x31,
        kAlignTopLeft = 0x11,
    };

    CCImage();
    ~CCImage();

    // Resolves the path; with the scale flag on, a missing file is read from its "@2x" variant at a size
    // scaled from the window. False (pixels unchanged) when nothing can be read or decoded.
    bool initWithImageFile(const char* path, EImageFormat format = kFmtPng);
    // Decodes PNG or JPEG bytes (not kept). False, image unchanged, for null, empty or undecodable bytes.
    bool initWithImageData(void* data, int length, EImageFormat format = kFmtPng);
    // Renders the text (UTF-8, not null) into premultiplied RGBA8888. A width or height of 0 takes the text's
    // own extent; with a width, lines are broken where they would overflow it.
    bool initWithString(const char* pText, unsigned int width = 0, unsigned int height = 0,
                        ETextAlign align = kAlignCenter, const char* fontName = nullptr, int fontSize = 0,
                        const ccColor3B* color = nullptr);

    // Pads the pixels to potWide x potHigh (image in the top-left corner, zeros elsewhere) and converts them
    // to the texture pixel format: alphaPixelFormat (the texture class's default: 1 RGBA8888, 2 RGB888,
    // 3 RGB565, 4 A8, 7 RGBA4444, 8 RGB5A1) when the image has alpha, else RGB888 or, below 8 bits per
    // component, RGB565. Width and height stay the image's. False for an image without pixels or already
    // padded, an unknown format, or a size below the image's.
    bool potImageData(unsigned int potWide, unsigned int potHigh, int alphaPixelFormat);

    unsigned char* getData() { return m_pData; }
    int getDataLen() { return m_nWidth * m_nHeight; } // pixels, not bytes
    short getWidth() { return m_nWidth; }
    short getHeight() { return m_nHeight; }
    int getBitsPerComponent() { return m_nBitsPerComponent; }
    bool hasAlpha() { return m_bHasAlpha; }
    bool isPremultipliedAlpha() { return m_bPreMulti; }
    // Bytes of one pixel in getData(): 4 (R G B A), 2 (RGB565 in a native 16-bit value) or, after
    // potImageData, that of the texture format.
    int getBytesPerPixel() { return m_nBytesPerPixel; }
    double getScaleX() { return m_dScaleX; }
    double getScaleY() { return m_dScaleY; }

    bool saveToFile(const char* path);
    void release() {}

    static void setIsScaleEnabled(bool enabled);
    static bool getIsScaleEnabled();

  private:
    CCImage(const CCImage&) = delete;
    CCImage& operator=(const CCImage&) = delete;

    void takePixels(unsigned char* data, unsigned int width, unsigned int height, int bytesPerPixel);
    void setScaleFromWindow();

    short m_nWidth;
    short m_nHeight;
    int m_nBitsPerComponent;
    unsigned char* m_pData;
    bool m_bHasAlpha;
    bool m_bPreMulti;
    double m_dScaleX;
    double m_dScaleY;
    int m_nBytesPerPixel;
    bool m_bPadded; // potImageData has replaced the pixels with texture rows

    static bool s_bIsScaleEnabled;
};

} // namespace engine2d

#endif
