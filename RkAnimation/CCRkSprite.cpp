// A node that plays one animation of a loaded sprite animation, a frame lasting a number of draws.
#include "CCRkSprite.h"

#include <GL/gl.h>

#include "CCTexture2D.h"
#include "CCTextureCache.h"
#include "CFileHelper.h"
#include "CRkAniGroup.h"
#include "CxScriptHooks.h"
#include "DesktopPaths.h"
#include "ccMacros.h"

namespace RkAnimation
{

// Plays an animation that belongs to a shared, retained group. setCurAni picks the animation and
// its first frame, play lets it run, and each draw shows the current frame and then counts towards
// the next one, so speed follows the number of draws and not the elapsed time. The animation and
// frame pointers point into the group, which is why the sprite holds a reference to it. Frame
// changes are reported to an optional Lua function.
CCRkSprite::CCRkSprite()
    : m_aniGroup(nullptr), m_curAni(nullptr), m_curFrame(nullptr), m_nAniIndex(0), m_nFrameIndex(0),
      m_nFrameCount(0), m_nCounter(0), m_bPlaying(false), m_pReplaceTextures()
{
}

CCRkSprite::~CCRkSprite()
{
    CC_SAFE_RELEASE(m_aniGroup);
    for (engine2d::CCTexture2D*& texture : m_pReplaceTextures)
        CC_SAFE_RELEASE(texture);
}

CCRkSprite* CCRkSprite::node(CRkAniGroup* aniGroup)
{
    if (!CC_CHECK(aniGroup != NULL))
        return nullptr;
    CCRkSprite* pSprite = new CCRkSprite();
    aniGroup->retain();
    pSprite->m_aniGroup = aniGroup;
    pSprite->autorelease();
    // No callback is registered yet, so this first start sends no event. If animation 0 cannot be
    // used, the sprite still comes back and draws nothing.
    pSprite->setCurAni(0);
    return pSprite;
}

CCRkSprite* CCRkSprite::CopyFromSprite(CCRkSprite* pSprite)
{
    if (pSprite == nullptr || pSprite->m_aniGroup == nullptr)
        return nullptr;
    CCRkSprite* pCopy = new CCRkSprite();
    pCopy->autorelease();
    pCopy->m_aniGroup = pSprite->m_aniGroup;
    pCopy->m_aniGroup->retain();
    // These pointers point into the group, so the copy's own reference to the group keeps them
    // usable after the source is gone. The copy goes on from the same draw count and sends no
    // start event.
    pCopy->m_curAni = pSprite->m_curAni;
    pCopy->m_curFrame = pSprite->m_curFrame;
    pCopy->m_nAniIndex = pSprite->m_nAniIndex;
    pCopy->m_nFrameIndex = pSprite->m_nFrameIndex;
    pCopy->m_nFrameCount = pSprite->m_nFrameCount;
    pCopy->m_nCounter = pSprite->m_nCounter;
    pCopy->m_strFrameCallback = pSprite->m_strFrameCallback;
    pCopy->m_bPlaying = pSprite->m_bPlaying;
    for (int i = 0; i < REPLACE_COUNT; ++i)
    {
        pCopy->m_pReplaceTextures[i] = pSprite->m_pReplaceTextures[i];
        CC_SAFE_RETAIN(pCopy->m_pReplaceTextures[i]);
    }
    return pCopy;
}

void CCRkSprite::setCurAni(int n)
{
    if (!CC_CHECK(this->m_aniGroup != NULL))
        return;
    const CRkAniData* pAni = m_aniGroup->getAniData(n);
    // The frame count check also guarantees that frame 0 exists below.
    if (pAni == nullptr || !CC_CHECK(pAni->getFrameCount() > 0))
        return;
    m_curAni = pAni;
    setContentSizeInPixels(pAni->size);
    m_nAniIndex = n;
    m_nFrameIndex = 0;
    m_nFrameCount = pAni->getFrameCount();
    m_curFrame = pAni->getFrameByIndex(0);
    m_nCounter = 0;
    m_bPlaying = false;
    // Last, so that the handler sees the new state and may itself call play or setCurAni.
    runFrameCallback(ANIMATION_START);
}

void CCRkSprite::play(bool bPlay)
{
    m_bPlaying = bPlay;
}

void CCRkSprite::registerFrameCallback(const char* name)
{
    m_strFrameCallback = name ? name : "";
}

void CCRkSprite::replace(int replaceIndex, const char* pszFile)
{
    if (!CC_CHECK(pszFile != NULL) ||
        !CC_CHECK(replaceIndex >= REPLACE_START && replaceIndex < REPLACE_COUNT) ||
        !CC_CHECK(isSafeRelativePath(pszFile)))
        return;
    const std::string path =
        RkDataLogic::CFileHelper::getPath((std::string("animation/image/") + pszFile).c_str());
    engine2d::CCTexture2D* pTex = engine2d::CCTextureCache::sharedTextureCache()->addImage(path.c_str());
    if (!CC_CHECK(pTex != NULL))
        return;
    // Retained before the old one is released, because setting the same file again can give the
    // same texture.
    pTex->retain();
    CC_SAFE_RELEASE(m_pReplaceTextures[replaceIndex]);
    m_pReplaceTextures[replaceIndex] = pTex;
}

void CCRkSprite::draw()
{
    // A sprite whose animations have no frames has nothing to show.
    if (m_curFrame == nullptr)
        return;
    drawFrame();
    advance();
}

void CCRkSprite::drawFrame()
{
    for (const CRkTile& tile : m_curFrame->tiles)
    {
        // The tile's coordinates are fractions of the image, so a replacement texture is cut at
        // the same fractions as the original.
        const ReplaceTexture* image = m_aniGroup->getTextureByTile(&tile);
        engine2d::CCTexture2D* pTexture = image->texture;
        if (image->replaceSlot == REPLACE_WEAPON && m_pReplaceTextures[REPLACE_WEAPON])
            pTexture = m_pReplaceTextures[REPLACE_WEAPON];
        glPushMatrix();
        // OpenGL applies these to the corners in reverse: flip, then turn, then move. The quad is
        // centred on zero, so flip and turn keep the piece's centre in place.
        glTranslatef(tile.drawOffset.x, tile.drawOffset.y, 0);
        // The negative z axis makes a positive angle turn clockwise.
        glRotatef(tile.rotation, 0, 0, -1);
        glScalef(tile.flipX ? -1.0f : 1.0f, tile.flipY ? -1.0f : 1.0f, 1.0f);
        pTexture->drawCustom(tile.m_tt->texCoords, &tile.quad[0].x);
        glPopMatrix();
    }
}

// Counts one draw and moves on when the frame's duration is used up. An index equal to the frame
// count marks an animation that has run out; calling play again does not restart it, but setCurAni
// does.
void CCRkSprite::advance()
{
    if (!m_bPlaying || m_nFrameIndex >= m_nFrameCount)
        return;
    // A duration of 3 shows the frame for three draws: the counter returns here at 1 and 2 and
    // passes at 3. Durations of 0 and 1 both last one draw.
    if (++m_nCounter < m_curFrame->duration)
        return;
    m_nCounter = 0;
    ++m_nFrameIndex;
    if (m_nFrameIndex == m_nFrameCount)
    {
        // The loader accepts only the three play modes.
        if (m_curAni->playMode == 0)
            m_nFrameIndex = 0;
        else if (m_curAni->playMode == 1)
            m_curFrame = m_curAni->getFrameByIndex(m_nFrameCount - 1);
        else
            m_curFrame = m_curAni->getFrameByIndex(0);
    }
    // Modes 1 and 2 stop here, resting on the last or the first frame, and send no event; mode 0
    // has gone back to index 0 and continues.
    if (m_nFrameIndex >= m_nFrameCount)
        return;
    m_curFrame = m_curAni->getFrameByIndex(m_nFrameIndex);
    // Events are sent when a frame becomes current, so ANIMATION_END comes before the last frame
    // is drawn. A one-frame loop sends ANIMATION_START each time round. Nothing follows the
    // callback, so a handler's setCurAni is not overwritten.
    if (m_nFrameIndex == 0)
        runFrameCallback(ANIMATION_START);
    else if (m_nFrameIndex == m_nFrameCount - 1)
        runFrameCallback(ANIMATION_END);
    else
        runFrameCallback(ANIMATION_PLAYING);
}

void CCRkSprite::runFrameCallback(int event)
{
    if (m_strFrameCallback.empty())
        return;
    // The handler may take the sprite out of its parent or start another animation: the sprite stays alive
    // until the frame's pool is drained, as the visit that drew it still uses it.
    retain();
    // Balances the retain above once the pool is drained.
    autorelease();
    // A copy, since the handler may register another callback and change the member during the
    // call.
    const std::string name = m_strFrameCallback;
    RkCxControl::callScriptHook(RkCxControl::scriptHooks().spriteFrame, name, this, m_nAniIndex,
                                m_nFrameIndex, event);
}

} // namespace RkAnimation
