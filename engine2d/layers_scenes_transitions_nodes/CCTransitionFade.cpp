// The colour fade and the cross fade.
#include "CCTransitionFade.h"

#include "CCActionColor.h"
#include "CCActionInterval.h"
#include "CCLayer.h"
#include "CCRenderTexture.h"
#include "CCSprite.h"
#include "layers_scenes_transitions_nodes/CCTransitionSupport.h"

namespace engine2d
{

CCTransitionFade* CCTransitionFade::transitionWithDuration(ccTime t, CCScene* pScene, const ccColor3B& color)
{
    return ccTransitionWith<CCTransitionFade>(t, pScene, color);
}

// Fades through black when no colour is given.
bool CCTransitionFade::initWithDuration(ccTime t, CCScene* pScene)
{
    return initWithDuration(t, pScene, ccc3(0, 0, 0));
}

bool CCTransitionFade::initWithDuration(ccTime t, CCScene* pScene, const ccColor3B& color)
{
    if (!CCTransitionScene::initWithDuration(t, pScene))
        return false;
    // Alpha starts at 0 so that the layer does not cover the old scene before the fade-in has
    // begun.
    m_tColor = ccc4(color.r, color.g, color.b, 0);
    return true;
}

void CCTransitionFade::onEnter()
{
    if (!enterScenes())
        return;
    CCLayerColor* pLayer = CCLayerColor::layerWithColor(m_tColor);
    // Without a layer there is no effect to show, so the scenes are switched straight away.
    if (!pLayer)
        return finish();
    // The incoming scene is drawn on top, so it must stay hidden until the colour covers the
    // screen.
    m_pInScene->setIsVisible(false);
    // A positive z order puts the layer after this node's own draw(), and so above both scenes.
    addChild(pLayer, 2, kSceneFade);
    const ccTime half = m_fDuration / 2;
    // For a duration of 2 seconds the colour rises for 1 second, the scenes swap while it covers
    // them, and it fades away for 1 second before finish() runs.
    pLayer->runAction(sequenceOf({CCFadeIn::actionWithDuration(half), hideOutShowInAction(),
                                  CCFadeOut::actionWithDuration(half), finishAction()}));
}

void CCTransitionFade::onExit()
{
    CCTransitionScene::onExit();
    // The colour layer goes with the exit, so a transition that is left early does not keep it or
    // its running fade.
    removeChildByTag(kSceneFade, true);
}

namespace
{
// A picture of the scene, drawn once into a render texture of the window's size and centred in it; null
// when the render texture cannot be made.
CCRenderTexture* pictureOf(CCScene* pScene, const CCSize& size)
{
    CCRenderTexture* pPicture = CCRenderTexture::renderTextureWithWidthAndHeight(
        static_cast<int>(size.width), static_cast<int>(size.height));
    if (!pPicture)
        return nullptr;
    pPicture->getSprite()->setAnchorPoint(CCPoint(0.5f, 0.5f));
    pPicture->setPosition(CCPoint(size.width / 2, size.height / 2));
    pPicture->setAnchorPoint(CCPoint(0.5f, 0.5f));
    // What is drawn up to endToLua() lands in the texture and not on the screen.
    pPicture->begin();
    pScene->visit();
    pPicture->endToLua();
    return pPicture;
}
} // namespace

void CCTransitionCrossFade::onEnter()
{
    if (!enterScenes())
        return;
    const CCSize size = winSize();
    CCRenderTexture* pInPicture = pictureOf(m_pInScene, size);
    // Tried only if the first picture exists, so the single test of pOutPicture below covers both.
    CCRenderTexture* pOutPicture = pInPicture ? pictureOf(m_pOutScene, size) : nullptr;
    CCLayerColor* pLayer = CCLayerColor::layerWithColor(ccc4(0, 0, 0, 0));
    if (!pOutPicture || !pLayer)
        return finish();
    pInPicture->getSprite()->setBlendFunc(ccBlendFunc{GL_ONE, GL_ONE});
    pOutPicture->getSprite()->setBlendFunc(ccBlendFunc{GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA});
    // The order matters: the outgoing picture is added second and lies on top, and the incoming
    // one shows through as it fades.
    pLayer->addChild(pInPicture);
    pLayer->addChild(pOutPicture);
    pInPicture->getSprite()->setOpacity(255);
    pOutPicture->getSprite()->setOpacity(255);
    // Only the upper picture is animated, from opacity 255 down to 0 over the whole duration; then
    // the real scenes swap and finish() runs.
    pOutPicture->getSprite()->runAction(
        sequenceOf({CCFadeTo::actionWithDuration(m_fDuration, 0), hideOutShowInAction(), finishAction()}));
    addChild(pLayer, 2, kSceneFade);
}

void CCTransitionCrossFade::onExit()
{
    // Takes away both pictures, and with them a fade that is still running when the transition is
    // left early.
    removeChildByTag(kSceneFade, true);
    CCTransitionScene::onExit();
}

} // namespace engine2d
