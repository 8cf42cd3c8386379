// The grid's framebuffer object.
#include "CCGrabber.h"

#include "CCConfiguration.h"
#include "CCTexture2D.h"

namespace engine2d
{

// Redirects drawing into a texture through one framebuffer object. The texture is attached once,
// and each capture then runs from beginCapture to endCapture. Both attaching and capturing store
// the previous binding in m_oldFBO, so captures on one grabber must not nest.
CCGrabber::CCGrabber()
    : m_fbo(0), m_oldFBO(0), m_eGlesVersion(CCConfiguration::sharedConfiguration()->getGLVersion())
{
    if (works())
        glGenFramebuffers(1, &m_fbo);
}

CCGrabber::~CCGrabber()
{
    if (works())
        glDeleteFramebuffers(1, &m_fbo);
}

void CCGrabber::attachTexture(CCTexture2D* pTexture)
{
    if (!works())
        return;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &m_oldFBO);
    glBindFramebuffer(GL_FRAMEBUFFER, m_fbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, pTexture->getName(), 0);
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(m_oldFBO));
}

void CCGrabber::beginCapture(CCTexture2D* pTexture)
{
    (void)pTexture;
    if (!works())
        return;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &m_oldFBO);
    glBindFramebuffer(GL_FRAMEBUFFER, m_fbo);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    // Alpha writes stay off until endCapture, so the captured image keeps the cleared alpha of 1.
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_FALSE);
}

void CCGrabber::endCapture(CCTexture2D* pTexture)
{
    (void)pTexture;
    if (!works())
        return;
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(m_oldFBO));
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
}

} // namespace engine2d
