// The radial wipes.
#include "CCTransitionRadial.h"

#include "CCActionInterval.h"
#include "CCActionProgressTimer.h"
#include "CCProgressTimer.h"
#include "CCRenderTexture.h"
#include "CCSprite.h"

namespace engine2d
{

// Draws the outgoing scene once into a texture of the window's size, lays that still picture over
// the incoming scene and wipes it about the centre from 100 percent to 0. The timer that shows the
// picture also carries the finish action, and onExit() removes it by its tag. The clockwise class
// supplies its own timer type.
void CCTransitionRadialCCW::sceneOrder()
{
    m_bIsInSceneOnTop = false;
}

int CCTransitionRadialCCW::progressTimerType()
{
    return kCCProgressTimerTypeRadialCCW;
}

void CCTransitionRadialCCW::onEnter()
{
    if (!enterScenes())
        return;
    const CCSize size = winSize();
    const CCPoint centre(size.width / 2, size.height / 2);
    CCRenderTexture* pPicture = CCRenderTexture::renderTextureWithWidthAndHeight(
        static_cast<int>(size.width), static_cast<int>(size.height));
    // With no picture there is nothing to wipe, so the transition ends at once.
    if (!pPicture)
        return finish();
    pPicture->getSprite()->setAnchorPoint(CCPoint(0.5f, 0.5f));
    pPicture->setPosition(centre);
    pPicture->setAnchorPoint(CCPoint(0.5f, 0.5f));
    pPicture->clear(0, 0, 0, 1);
    pPicture->begin();
    m_pOutScene->visit();
    pPicture->endToLua();
    // Comes after the visit() above, since a hidden scene would leave the picture empty.
    hideOutShowIn();

    // The picture lives on in its texture, which the timer holds.
    CCProgressTimer* pWipe = CCProgressTimer::progressWithTexture(pPicture->getSprite()->getTexture());
    if (!pWipe)
        return finish();
    // A render texture holds its rows the other way up from a loaded image, so the picture is
    // flipped to stand upright.
    pWipe->getSprite()->setFlipY(true);
    pWipe->setType(progressTimerType());
    pWipe->setPercentage(100);
    pWipe->setPosition(centre);
    pWipe->setAnchorPoint(CCPoint(0.5f, 0.5f));
    pWipe->runAction(
        CCSequence::actionOneTwo(CCProgressFromTo::actionWithDuration(m_fDuration, 100, 0), finishAction()));
    addChild(pWipe, 2, kSceneRadial);
}

void CCTransitionRadialCCW::onExit()
{
    removeChildByTag(kSceneRadial, true);
    CCTransitionScene::onExit();
}

int CCTransitionRadialCW::progressTimerType()
{
    return kCCProgressTimerTypeRadialCW;
}

} // namespace engine2d
