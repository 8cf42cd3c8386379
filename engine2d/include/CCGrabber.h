// The framebuffer object that redirects drawing into a grid's texture.
#ifndef ENGINE2D_CCGRABBER_H
#define ENGINE2D_CCGRABBER_H

#include <GL/gl.h>

#include "CCObject.h"

namespace engine2d
{

class CCTexture2D;

// Works only on drivers with framebuffer objects (GL version class above 1); on others every operation
// does nothing and the node draws straight to the screen.
class CCGrabber : public CCObject
{
  public:
    CCGrabber();
    ~CCGrabber() override;

    // Makes the texture the framebuffer's colour attachment.
    void attachTexture(CCTexture2D* pTexture);
    // Drawing now goes into the texture, cleared to opaque black; alpha is not written.
    void beginCapture(CCTexture2D* pTexture);
    // Drawing goes to the framebuffer bound before beginCapture again.
    void endCapture(CCTexture2D* pTexture);

  protected:
    bool works() const { return m_eGlesVersion > 1; }

    GLuint m_fbo;
    GLint m_oldFBO;
    int m_eGlesVersion;
};

} // namespace engine2d

#endif
