// The root node that the director runs.
#include "CCScene.h"

#include "CCDirector.h"

namespace engine2d
{

CCScene::CCScene() : m_nSceneType(ccNormalScene), m_bMultiTouchSupported(false)
{
    m_bIsRelativeAnchorPoint = false;
    // The anchor point in pixels follows with the content size.
    m_tAnchorPoint = CCPoint(0.5f, 0.5f);
}

CCScene* CCScene::node()
{
    CCScene* pScene = new CCScene();
    if (!pScene->init())
    {
        pScene->release();
        return nullptr;
    }
    pScene->autorelease();
    return pScene;
}

bool CCScene::init()
{
    setContentSize(CCDirector::sharedDirector()->getWinSize());
    return true;
}

} // namespace engine2d
