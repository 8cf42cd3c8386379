// Textures: uploads from raw pixels, decoded images, rendered text and PVR files; direct drawing.
#include "CCTexture2D.h"

#include "CCCommon.h"
#include "CCConfiguration.h"
#include "CCDirector.h"
#include "CCImage.h"
#include "CCNinePatchInfo.h"
#include "CCTexturePVR.h"
#include "ccMacros.h"
#include "ccNumberConversion.h"
#include "support/ccUtils.h"
#include "support/FrameDraws.h"

#include <cstdio>
#include <cstdlib>

namespace engine2d
{

namespace
{

// Indexed by the pixel format's number.
const CCPixelFormatInfo kPixelFormats[] = {
    {0, 0, 0, false},
    {GL_RGBA, GL_UNSIGNED_BYTE, 32, true},
    {GL_RGB, GL_UNSIGNED_BYTE, 24, true},
    {GL_RGB, GL_UNSIGNED_SHORT_5_6_5, 16, true},
    {GL_ALPHA, GL_UNSIGNED_BYTE, 8, true},
    {GL_LUMINANCE, GL_UNSIGNED_BYTE, 8, false},
    {GL_LUMINANCE_ALPHA, GL_UNSIGNED_BYTE, 16, true},
    {GL_RGBA, GL_UNSIGNED_SHORT_4_4_4_4, 16, true},
    {GL_RGBA, GL_UNSIGNED_SHORT_5_5_5_1, 16, true},
    {0, 0, 4, false},
    {0, 0, 2, false},
};

// Shared by all textures; initWithImage reads it for images with alpha, so a change affects later
// loads and not existing textures.
CCTexture2DPixelFormat s_eDefaultAlphaPixelFormat = kCCTexture2DPixelFormat_Default;

unsigned int maxTextureSize()
{
    return static_cast<unsigned int>(CCConfiguration::sharedConfiguration()->getMaxTextureSize());
}

} // namespace

// Gives null for a number outside the table. An entry that exists may still not be uploadable, so
// callers about to upload must test both.
const CCPixelFormatInfo* ccPixelFormatInfo(int format)
{
    if (format < 0 || format >= static_cast<int>(sizeof(kPixelFormats) / sizeof(kPixelFormats[0])))
        return nullptr;
    return &kPixelFormats[format];
}

CCTexture2D::CCTexture2D()
    : m_ePixelFormat(kCCTexture2DPixelFormat_Automatic), m_uPixelsWide(0), m_uPixelsHigh(0), m_uName(0),
      m_tContentSize(), m_fMaxS(0), m_fMaxT(0), m_bHasPremultipliedAlpha(false), m_pNinePatchInfo(nullptr)
{
}

// The texture owns its GL name and its nine-patch info.
CCTexture2D::~CCTexture2D()
{
    if (m_uName)
        glDeleteTextures(1, &m_uName);
    delete m_pNinePatchInfo;
}

// Both checks come before the old GL texture is deleted, so a refused call leaves the previous
// texture in place. After them the object is refilled completely, which allows repeated use on the
// same object.
bool CCTexture2D::initWithData(const void* data, CCTexture2DPixelFormat pixelFormat, unsigned int pixelsWide,
                               unsigned int pixelsHigh, const CCSize& contentSize)
{
    // Rows are tightly packed. With GL's default alignment of 4, an RGB row of 3 pixels (9 bytes)
    // would be read as 12 and the image would come out skewed.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    const CCPixelFormatInfo* info = ccPixelFormatInfo(pixelFormat);
    if (!CC_CHECK(info && info->uploadable))
        return false;
    const unsigned int maxSize = maxTextureSize();
    if (!CC_CHECK(pixelsWide <= maxSize && pixelsHigh <= maxSize))
        return false;

    if (m_uName)
        glDeleteTextures(1, &m_uName);
    glGenTextures(1, &m_uName);
    glBindTexture(GL_TEXTURE_2D, m_uName);
    m_uPixelsWide = pixelsWide;
    m_uPixelsHigh = pixelsHigh;
    setAntiAliasTexParameters();
    glTexImage2D(GL_TEXTURE_2D, 0, info->glFormat, pixelsWide, pixelsHigh, 0, info->glFormat, info->glType,
                 data);

    m_tContentSize = contentSize;
    m_ePixelFormat = pixelFormat;
    // The share of the texture that the content fills: 100 pixels in a texture 128 wide give
    // 0.78125. A zero size gives 0 instead of a division by zero.
    m_fMaxS = pixelsWide ? contentSize.width / pixelsWide : 0;
    m_fMaxT = pixelsHigh ? contentSize.height / pixelsHigh : 0;
    m_bHasPremultipliedAlpha = false;
    return true;
}

bool CCTexture2D::initWithImage(CCImage* uiImage)
{
    if (!uiImage)
        return false;
    const unsigned int width = static_cast<unsigned short>(uiImage->getWidth());
    const unsigned int height = static_cast<unsigned short>(uiImage->getHeight());
    // The image goes into a texture with power-of-two sides, so 100 x 60 needs 128 x 64; it is
    // these padded sides that must stay within the limit.
    const unsigned int potWide = ccNextPOT(width);
    const unsigned int potHigh = ccNextPOT(height);
    const unsigned int maxSize = maxTextureSize();
    if (potWide > maxSize || potHigh > maxSize)
    {
        CCLogMessage("Image (%u x %u) is bigger than the supported %u x %u", width, height, maxSize, maxSize);
        return false;
    }

    // The default format applies only to images with alpha. Others get RGB888 from 8 bits per
    // component upwards and RGB565 below.
    CCTexture2DPixelFormat pixelFormat = s_eDefaultAlphaPixelFormat;
    if (!uiImage->hasAlpha())
        pixelFormat = uiImage->getBitsPerComponent() >= 8 ? kCCTexture2DPixelFormat_RGB888
                                                          : kCCTexture2DPixelFormat_RGB565;
    if (!uiImage->potImageData(potWide, potHigh, pixelFormat))
        return false;
    // The data pointer is fetched only after potImageData has prepared the pixels. The content
    // size stays that of the unpadded image, so the padding is not drawn.
    if (!initWithData(uiImage->getData(), pixelFormat, potWide, potHigh,
                      CCSize(static_cast<float>(width), static_cast<float>(height))))
        return false;
    // Must follow initWithData, which resets the flag to false.
    m_bHasPremultipliedAlpha = uiImage->isPremultipliedAlpha();
    return true;
}

bool CCTexture2D::initWithString(const char* text, const CCSize& dimensions, CCTextAlignment alignment,
                                 const char* fontName, float fontSize, const ccColor3B* strokeColor)
{
    // An alignment that is neither left nor centre is rendered right-aligned.
    CCImage::ETextAlign align = CCImage::kAlignRight;
    if (alignment == CCTextAlignmentLeft)
        align = CCImage::kAlignLeft;
    else if (alignment == CCTextAlignmentCenter)
        align = CCImage::kAlignCenter;
    // The rendered text lives only in this local image; initWithImage has to upload it before the
    // method returns.
    CCImage image;
    if (!image.initWithString(text, ccIntegerOf<unsigned int>(dimensions.width),
                              ccIntegerOf<unsigned int>(dimensions.height), align, fontName,
                              ccIntegerOf<int>(fontSize), strokeColor))
        return false;
    return initWithImage(&image);
}

bool CCTexture2D::initWithString(const char* text, const char* fontName, float fontSize,
                                 const ccColor3B* strokeColor)
{
    return initWithString(text, CCSize(0, 0), CCTextAlignmentCenter, fontName, fontSize, strokeColor);
}

bool CCTexture2D::initWithPVRImageFile(const char* file)
{
    CCTexturePVR* pvr = new CCTexturePVR();
    if (!pvr->initWithFile(file))
        return false; // the PVR object has released itself
    // This object takes over the GL name, so the PVR object is told to keep it before it is
    // released below.
    pvr->setKeepName(true);
    // The old texture is deleted only now that the file has loaded; a failed load leaves it
    // usable.
    if (m_uName)
        glDeleteTextures(1, &m_uName);
    m_uName = pvr->getName();
    // The content is the whole PVR texture, without padding, so the coordinates run to 1.
    m_fMaxS = 1.0f;
    m_fMaxT = 1.0f;
    m_uPixelsWide = pvr->getWidth();
    m_uPixelsHigh = pvr->getHeight();
    m_tContentSize = CCSize(static_cast<float>(m_uPixelsWide), static_cast<float>(m_uPixelsHigh));
    m_bHasPremultipliedAlpha = false;
    m_ePixelFormat = pvr->getPixelFormat();
    // Binds m_uName, so it has to come after the new name is stored.
    setAntiAliasTexParameters();
    pvr->release();
    return true;
}

void CCTexture2D::drawQuad(const GLfloat* vertices, const GLfloat* texCoords)
{
    glBindTexture(GL_TEXTURE_2D, m_uName);
    // The quad has no colours per vertex. The array is switched off so that GL does not read a
    // pointer left by an earlier draw, and back on afterwards for code that expects it enabled.
    glDisableClientState(GL_COLOR_ARRAY);
    glVertexPointer(3, GL_FLOAT, 0, vertices);
    glTexCoordPointer(2, GL_FLOAT, 0, texCoords);
    FrameDraws::drawArrays(GL_TRIANGLE_STRIP, 0, 4);
    glEnableClientState(GL_COLOR_ARRAY);
}

void CCTexture2D::drawAtPoint(const CCPoint& point)
{
    // Gives back the content size in pixels: 128 * 0.78125 = 100.
    const GLfloat width = m_uPixelsWide * m_fMaxS;
    const GLfloat height = m_uPixelsHigh * m_fMaxT;
    drawInRect(CCRect(point.x, point.y, width, height));
}

void CCTexture2D::drawInRect(const CCRect& rect)
{
    const GLfloat x = rect.origin.x, y = rect.origin.y;
    const GLfloat right = x + rect.size.width, top = y + rect.size.height;
    const GLfloat vertices[] = {x, y, 0, right, y, 0, x, top, 0, right, top, 0};
    // The lower two vertices get m_fMaxT and the upper two 0, because the first row of the image
    // data is its top.
    const GLfloat texCoords[] = {0, m_fMaxT, m_fMaxS, m_fMaxT, 0, 0, m_fMaxS, 0};
    drawQuad(vertices, texCoords);
}

// The arguments come in the opposite order to drawQuad's. The strip reads four vertices, so the
// arrays need at least 12 position floats and 8 texture coordinates.
void CCTexture2D::drawCustom(const GLfloat* texCoords, const GLfloat* vertices)
{
    if (!CC_CHECK(texCoords && vertices))
        return;
    drawQuad(vertices, texCoords);
}

bool CCTexture2D::isPowerOfTwo() const
{
    return ccIsPowerOfTwo(m_uPixelsWide) && ccIsPowerOfTwo(m_uPixelsHigh);
}

void CCTexture2D::setTexParameters(const ccTexParams* texParams)
{
    if (!CC_CHECK(texParams))
        return;
    // A texture whose sides are not both powers of two may only clamp to its edge. Other wrap
    // modes are refused before any parameter is changed.
    if (!CC_CHECK(isPowerOfTwo() ||
                  (texParams->wrapS == GL_CLAMP_TO_EDGE && texParams->wrapT == GL_CLAMP_TO_EDGE)))
        return;
    glBindTexture(GL_TEXTURE_2D, m_uName);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, texParams->minFilter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, texParams->magFilter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, texParams->wrapS);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, texParams->wrapT);
}

void CCTexture2D::setAntiAliasTexParameters()
{
    // Clamping on both axes passes the check in setTexParameters for every texture size, so this
    // also works during an upload.
    const ccTexParams params = {GL_LINEAR, GL_LINEAR, GL_CLAMP_TO_EDGE, GL_CLAMP_TO_EDGE};
    setTexParameters(&params);
}

void CCTexture2D::setAliasTexParameters()
{
    const ccTexParams params = {GL_NEAREST, GL_NEAREST, GL_CLAMP_TO_EDGE, GL_CLAMP_TO_EDGE};
    setTexParameters(&params);
}

// Only builds the smaller levels. The minification filter stays as it is, so they are not sampled
// until setTexParameters sets a mipmap filter.
void CCTexture2D::generateMipmap()
{
    if (!CC_CHECK(isPowerOfTwo()))
        return;
    glBindTexture(GL_TEXTURE_2D, m_uName);
    glGenerateMipmap(GL_TEXTURE_2D);
}

CCSize CCTexture2D::getContentSize()
{
    const float scale = CCDirector::sharedDirector()->getContentScaleFactor();
    // The stored size is in pixels; dividing by the scale factor gives 100 for 200 pixels at
    // factor 2.
    return CCSize(m_tContentSize.width / scale, m_tContentSize.height / scale);
}

unsigned int CCTexture2D::bitsPerPixelForFormat()
{
    const CCPixelFormatInfo* info = ccPixelFormatInfo(m_ePixelFormat);
    return info ? info->bitsPerPixel : 0;
}

// The caller owns the returned array and must free it with delete[]. Longer text is cut to 99
// characters plus the terminator.
char* CCTexture2D::description()
{
    char* text = new char[100];
    snprintf(text, 100, "<CCTexture2D | Name = %u | Dimensions = %u x %u | Coordinates = (%.2f, %.2f)>",
             m_uName, m_uPixelsWide, m_uPixelsHigh, m_fMaxS, m_fMaxT);
    return text;
}

// Returns the same pointer without copying, so the caller's data must stay alive as long as the
// result is used.
void* CCTexture2D::keepData(void* data, unsigned int length)
{
    (void)length;
    return data;
}

// Uses free, so the data must come from malloc and not from new.
void CCTexture2D::releaseData(void* data)
{
    free(data);
}

void CCTexture2D::setDefaultAlphaPixelFormat(CCTexture2DPixelFormat format)
{
    const CCPixelFormatInfo* info = ccPixelFormatInfo(format);
    // AI88 can be uploaded but is still refused as a default; a refused format leaves the current
    // one in force.
    if (!CC_CHECK(info && info->uploadable && format != kCCTexture2DPixelFormat_AI88))
        return;
    s_eDefaultAlphaPixelFormat = format;
}

CCTexture2DPixelFormat CCTexture2D::defaultAlphaPixelFormat()
{
    return s_eDefaultAlphaPixelFormat;
}

void CCTexture2D::setStartupOption(void* option)
{
    (void)option;
}

// An image that yields no info leaves the existing one attached. The new info knows no texture
// yet: syncNinePatchInfo has to follow before it can draw.
void CCTexture2D::attachNinePatchInfo(CCImage* image)
{
    G_NinePatchInfo* info = G_NinePatchInfo::fromImage(image);
    if (!info)
        return;
    delete m_pNinePatchInfo;
    m_pNinePatchInfo = info;
}

// The init methods do not call this, so it is needed again after each one that changes the GL name
// or the size.
void CCTexture2D::syncNinePatchInfo()
{
    if (m_pNinePatchInfo)
        m_pNinePatchInfo->setTexture(m_uName, m_uPixelsWide, m_uPixelsHigh);
}

} // namespace engine2d
