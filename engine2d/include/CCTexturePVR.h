// A texture loaded from a PVR version 2 file (plain, CCZ or gzip), all its mipmap levels in one GL texture.
#ifndef ENGINE2D_CCTEXTUREPVR_H
#define ENGINE2D_CCTEXTUREPVR_H

#include <GL/gl.h>

#include "CCObject.h"
#include "CCTexture2D.h"

namespace engine2d
{

// Mipmap entries; a file is accepted with at most CC_PVRMIPMAP_MAX - 1 levels.
#define CC_PVRMIPMAP_MAX 16

struct CCPVRMipmap
{
    const unsigned char* address;
    unsigned int len;
};

class CCTexturePVR : public CCObject
{
  public:
    CCTexturePVR();
    ~CCTexturePVR() override;

    virtual GLuint getName() { return m_uName; }
    virtual unsigned int getWidth() { return m_uWidth; }
    virtual unsigned int getHeight() { return m_uHeight; }
    virtual CCTexture2DPixelFormat getPixelFormat() { return m_eFormat; }
    virtual bool hasAlpha() { return m_bHasAlpha; }
    virtual bool getKeepName() { return m_bRetainName; }
    virtual void setKeepName(bool keepName) { m_bRetainName = keepName; }

    // Loads and uploads the file. On failure the object releases itself: the caller must not use it again.
    bool initWithFile(const char* path);
    // A new autoreleased texture, or null.
    static CCTexturePVR* pvrWithFile(const char* path);

    // Checks the header and fills the level table with pointers into the buffer, which must outlive the
    // upload. Every level it records lies wholly inside the buffer. Needs no GL context.
    bool unpackPVRData(const unsigned char* data, unsigned int length);
    // Creates the GL texture from the level table.
    bool uploadPVRLevels();

    unsigned int getNumberOfMipmaps() const { return m_uNumberOfMipmaps; }
    const CCPVRMipmap* getMipmaps() const { return m_asMipmaps; }

  private:
    GLuint m_uName;
    unsigned int m_uWidth;
    unsigned int m_uHeight;
    CCTexture2DPixelFormat m_eFormat;
    bool m_bHasAlpha;
    bool m_bRetainName;
    unsigned int m_uTableFormatIndex;
    unsigned int m_uNumberOfMipmaps;
    CCPVRMipmap m_asMipmaps[CC_PVRMIPMAP_MAX];
};

} // namespace engine2d

#endif
