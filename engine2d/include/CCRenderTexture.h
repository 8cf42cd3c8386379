// An off-screen drawing target: a texture attached to a framebuffer object, shown by a sprite child.
#ifndef ENGINE2D_CCRENDERTEXTURE_H
#define ENGINE2D_CCRENDERTEXTURE_H

#include <GL/gl.h>

#include <vector>

#include "CCNode.h"
#include "CCTexture2D.h"

// Image data from a render texture; never made on this platform.
class CCData;

namespace engine2d
{

class CCSprite;

enum eImageFormat : int
{
    kCCImageFormatJPG = 0,
    kCCImageFormatPNG = 1,
    kCCImageFormatRawData = 2,
};

// Between begin and endToLua everything drawn in window coordinates lands in the texture. Passes may nest,
// of one target or of several: each end gives back the framebuffer and viewport its begin found.
class CCRenderTexture : public CCNode
{
  public:
    CCRenderTexture();
    ~CCRenderTexture() override;

    // Autoreleased, or null when the target cannot be made.
    static CCRenderTexture* renderTextureWithWidthAndHeight(int w, int h);
    static CCRenderTexture* renderTextureWithWidthAndHeight(int w, int h, CCTexture2DPixelFormat format);
    // False without framebuffer objects, for a side that is not positive or whose power-of-two size passes
    // the GL maximum, or for an incomplete framebuffer.
    bool initWithWidthAndHeight(int w, int h, CCTexture2DPixelFormat format);

    virtual CCSprite* getSprite() { return m_pSprite; }
    // Retained, as the texture is: a script that removes the sprite from the node leaves both alive.
    virtual void setSprite(CCSprite* pSprite);

    // No-ops on a target that is not initialised; endToLua without an open pass does nothing.
    void begin();
    void beginWithClear(float r, float g, float b, float a);
    void endToLua();
    void clear(float r, float g, float b, float a);

    // Saving is not available on this platform: false, nothing written.
    bool saveBuffer(const char* name);
    bool saveBuffer(const char* name, int format);
    // Null on this platform.
    CCData* getUIImageAsDataFromBuffer(int format);

    CCTexture2D* getTexture() const { return m_pTexture; }
    GLuint getFramebuffer() const { return m_uFBO; }
    // Number of passes of this target still open.
    int getOpenPasses() const { return static_cast<int>(m_passes.size()); }

  private:
    // What a begin found and its end gives back.
    struct Pass
    {
        GLint previousFramebuffer;
        GLint viewport[4];
    };

    bool openPass();
    void clearBuffers(float r, float g, float b, float a);

    CCSprite* m_pSprite;
    GLuint m_uFBO;
    GLint m_nOldFBO;
    CCTexture2D* m_pTexture;
    CCTexture2DPixelFormat m_ePixelFormat;
    GLfloat m_aClearColor[4];
    std::vector<Pass> m_passes;
};

} // namespace engine2d

#endif
