// The render texture: framebuffer set-up and drawing passes.
#include "CCRenderTexture.h"

#include <cstdlib>

#include "CCCommon.h"
#include "CCConfiguration.h"
#include "CCDirector.h"
#include "CCEGLView.h"
#include "CCSprite.h"
#include "ccMacros.h"
#include "sprite_nodes/CCSpriteDrawBatch.h"
#include "support/ccUtils.h"

namespace engine2d
{

namespace
{
// Passes open over all targets: only the last end goes back to the window's viewport.
int s_nOpenPasses = 0;

GLint currentFramebuffer()
{
    GLint binding = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &binding);
    return binding;
}

// The power-of-two side for a requested side in pixels; 0 when it is not positive or too large.
unsigned int potSide(size_t pixels)
{
    const size_t maxSize = static_cast<size_t>(CCConfiguration::sharedConfiguration()->getMaxTextureSize());
    if (pixels == 0 || pixels > maxSize)
        return 0;
    const unsigned int side = ccNextPOT(static_cast<unsigned int>(pixels));
    // Rounding up may pass a limit that is not itself a power of two.
    return side <= maxSize ? side : 0;
}
} // namespace

CCRenderTexture::CCRenderTexture()
    : m_pSprite(nullptr), m_uFBO(0), m_nOldFBO(0), m_pTexture(nullptr),
      m_ePixelFormat(kCCTexture2DPixelFormat_RGBA8888), m_aClearColor{0, 0, 0, 0}
{
}

CCRenderTexture::~CCRenderTexture()
{
    removeAllChildrenWithCleanup(true);
    CC_SAFE_RELEASE(m_pSprite);
    CC_SAFE_RELEASE(m_pTexture);
    if (m_uFBO)
        glDeleteFramebuffers(1, &m_uFBO);
}

CCRenderTexture* CCRenderTexture::renderTextureWithWidthAndHeight(int w, int h)
{
    return renderTextureWithWidthAndHeight(w, h, kCCTexture2DPixelFormat_RGBA8888);
}

CCRenderTexture* CCRenderTexture::renderTextureWithWidthAndHeight(int w, int h, CCTexture2DPixelFormat format)
{
    CCRenderTexture* pTarget = new CCRenderTexture();
    if (!pTarget->initWithWidthAndHeight(w, h, format))
    {
        delete pTarget;
        return nullptr;
    }
    pTarget->autorelease();
    return pTarget;
}

// Makes a zeroed power-of-two texture, attaches it to a new framebuffer and adds a sprite that
// shows it. At scale 1, a request for 300 x 200 gives a 512 x 256 texture with a content size of
// 300 x 200. A target that already has a texture is refused, which leaves its first set-up alone.
bool CCRenderTexture::initWithWidthAndHeight(int w, int h, CCTexture2DPixelFormat format)
{
    if (m_pTexture || CCConfiguration::sharedConfiguration()->getGLVersion() <= 1 || w <= 0 || h <= 0)
        return false;
    const size_t scale = static_cast<size_t>(CCDirector::sharedDirector()->getContentScaleFactor());
    const size_t pixelsWide = static_cast<size_t>(w) * scale;
    const size_t pixelsHigh = static_cast<size_t>(h) * scale;
    const unsigned int potWide = potSide(pixelsWide);
    const unsigned int potHigh = potSide(pixelsHigh);
    if (potWide == 0 || potHigh == 0)
    {
        CCLogMessage("CCRenderTexture: size %d x %d is not supported", w, h);
        return false;
    }
    m_nOldFBO = currentFramebuffer();

    // Four bytes a pixel cover formats of up to 32 bits, and the zeros give the target defined
    // contents before the first pass.
    void* pZeros = calloc(static_cast<size_t>(potWide) * potHigh, 4);
    if (!pZeros)
        return false;
    m_ePixelFormat = format;
    CCTexture2D* pTexture = new CCTexture2D();
    const bool uploaded =
        pTexture->initWithData(pZeros, format, potWide, potHigh,
                               CCSize(static_cast<float>(pixelsWide), static_cast<float>(pixelsHigh)));
    free(pZeros);
    if (!uploaded)
    {
        pTexture->release();
        return false;
    }

    glGenFramebuffers(1, &m_uFBO);
    glBindFramebuffer(GL_FRAMEBUFFER, m_uFBO);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, pTexture->getName(), 0);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
    {
        // The previous binding comes back before the delete, and the zeroed name keeps the
        // destructor from deleting it again.
        glBindFramebuffer(GL_FRAMEBUFFER, m_nOldFBO);
        glDeleteFramebuffers(1, &m_uFBO);
        m_uFBO = 0;
        pTexture->release();
        return false;
    }

    pTexture->setAliasTexParameters();
    // Takes over the reference from new, which the destructor gives back, so there is no retain.
    m_pTexture = pTexture;
    setSprite(CCSprite::spriteWithTexture(m_pTexture));
    // GL fills the target from the bottom row up while sprites read textures from the top down;
    // the negative scale turns the picture upright.
    m_pSprite->setScaleY(-1);
    addChild(m_pSprite);
    // Blending by source alpha onto an empty target leaves colours already multiplied by alpha, so
    // they are added as they are, not multiplied again.
    m_pSprite->setBlendFunc(ccBlendFunc{GL_ONE, GL_ONE_MINUS_SRC_ALPHA});

    glBindFramebuffer(GL_FRAMEBUFFER, m_nOldFBO);
    return true;
}

void CCRenderTexture::setSprite(CCSprite* pSprite)
{
    CC_SAFE_RETAIN(pSprite);
    CC_SAFE_RELEASE(m_pSprite);
    m_pSprite = pSprite;
}

// Shared start of begin and beginWithClear: it redirects drawing to this target and stacks what
// endToLua needs to undo it. It returns with texturing and the client arrays off, and the two
// callers turn them on again. An inner pass must end before the one around it, since the matrix
// stack and the framebuffer bindings nest.
bool CCRenderTexture::openPass()
{
    if (!m_pTexture)
        return false;
    // Sprites still batched belong to the previous target and must be drawn before the binding and
    // matrix change.
    SpriteDrawBatch::flush();
    glGetFloatv(GL_COLOR_CLEAR_VALUE, m_aClearColor);
    glDisable(GL_TEXTURE_2D);
    glDisableClientState(GL_COLOR_ARRAY);
    glDisableClientState(GL_TEXTURE_COORD_ARRAY);
    glDisableClientState(GL_VERTEX_ARRAY);

    Pass pass;
    glGetIntegerv(GL_VIEWPORT, pass.viewport);
    // The window's area maps onto the texture. Inside another pass the matrix already maps it onto that
    // pass's target, whose viewport then stands for the window.
    const CCSize displaySize = CCDirector::sharedDirector()->getDisplaySizeInPixels();
    const float areaWide = s_nOpenPasses > 0 ? static_cast<float>(pass.viewport[2]) : displaySize.width;
    const float areaHigh = s_nOpenPasses > 0 ? static_cast<float>(pass.viewport[3]) : displaySize.height;
    const CCSize texSize = m_pTexture->getContentSizeInPixels();
    const float widthRatio = areaWide / texSize.width;
    const float heightRatio = areaHigh / texSize.height;
    glPushMatrix();
    // Scales by the two ratios, so one window pixel covers one texture pixel. A 480 wide window
    // and a 256 wide texture give 1.875; inside a 512 wide pass the factors are 0.9375 and 2, with
    // the same product.
    glOrtho(-1.0f / widthRatio, 1.0f / widthRatio, -1.0f / heightRatio, 1.0f / heightRatio, -1, 1);

    glViewport(0, 0, static_cast<GLsizei>(texSize.width), static_cast<GLsizei>(texSize.height));
    // Read before the bind below, and kept per pass so that a nested pass hands back the enclosing
    // target.
    pass.previousFramebuffer = currentFramebuffer();
    m_nOldFBO = pass.previousFramebuffer;
    m_passes.push_back(pass);
    ++s_nOpenPasses;
    glBindFramebuffer(GL_FRAMEBUFFER, m_uFBO);
    return true;
}

void CCRenderTexture::begin()
{
    if (!openPass())
        return;
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_COLOR_ARRAY);
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    glEnable(GL_TEXTURE_2D);
}

void CCRenderTexture::beginWithClear(float r, float g, float b, float a)
{
    if (!openPass())
        return;
    // Has to follow openPass, or the clear would hit the previous target.
    clearBuffers(r, g, b, a);
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_COLOR_ARRAY);
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    glEnable(GL_TEXTURE_2D);
}

// Clears whatever framebuffer is bound, then puts the old clear colour back for later clears
// elsewhere. glClear ignores the viewport, so the padding beyond the content is cleared too.
void CCRenderTexture::clearBuffers(float r, float g, float b, float a)
{
    GLfloat saved[4];
    glGetFloatv(GL_COLOR_CLEAR_VALUE, saved);
    glClearColor(r, g, b, a);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glClearColor(saved[0], saved[1], saved[2], saved[3]);
}

void CCRenderTexture::endToLua()
{
    // An end without a begin must not pop a matrix or lower the count that belongs to other
    // passes.
    if (m_passes.empty())
        return;
    // Batched sprites of this pass have to land in this target before the binding goes back.
    SpriteDrawBatch::flush();
    const Pass pass = m_passes.back();
    m_passes.pop_back();
    --s_nOpenPasses;
    glBindFramebuffer(GL_FRAMEBUFFER, pass.previousFramebuffer);
    glPopMatrix();
    if (s_nOpenPasses > 0)
    {
        glViewport(pass.viewport[0], pass.viewport[1], pass.viewport[2], pass.viewport[3]);
        return;
    }
    CCDirector* pDirector = CCDirector::sharedDirector();
    const CCSize displaySize = pDirector->getDisplaySizeInPixels();
    const int width = static_cast<int>(displaySize.width);
    const int height = static_cast<int>(displaySize.height);
    if (CCEGLView* pView = pDirector->getOpenGLView())
        pView->setViewport(0, 0, width, height);
    else
        glViewport(0, 0, width, height);
}

void CCRenderTexture::clear(float r, float g, float b, float a)
{
    // Without a texture begin does nothing, and the clear would then wipe the framebuffer in use.
    if (!m_pTexture)
        return;
    begin();
    clearBuffers(r, g, b, a);
    endToLua();
}

bool CCRenderTexture::saveBuffer(const char* name)
{
    return saveBuffer(name, kCCImageFormatJPG);
}

bool CCRenderTexture::saveBuffer(const char* name, int format)
{
    (void)name;
    (void)format;
    return false;
}

CCData* CCRenderTexture::getUIImageAsDataFromBuffer(int format)
{
    (void)format;
    return nullptr;
}

} // namespace engine2d
