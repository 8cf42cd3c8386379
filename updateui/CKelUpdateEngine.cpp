// The update screen: background, progress bar, program-update message, and the one hand-over.
#include "CKelUpdateEngine.h"

#include <cstdio>

#include "CCDirector.h"
#include "CCLayer.h"
#include "CCScene.h"
#include "CCSprite.h"
#include "CFileHelper.h"
#include "CUpdateEngine.h"
#include "ccMacros.h"

using namespace engine2d;

namespace RkKel
{

namespace
{

CCSize winSize()
{
    return CCDirector::sharedDirector()->getWinSize();
}

// The design scale of 480 x 320 points: the value truncated, then scaled to the window.
float SX(float value)
{
    return static_cast<int>(value) * winSize().width / 480;
}

float SY(float value)
{
    return static_cast<int>(value) * winSize().height / 320;
}

// A sprite of a resource image; null, logged by the loader, when the image is missing.
CCSprite* spriteOf(const char* name)
{
    return CCSprite::spriteWithFile(RkDataLogic::CFileHelper::getPath(name).c_str());
}

// The sprite centred at (W/2, H/2) and stretched over width x height.
void stretchCentred(CCSprite* sprite, float width, float height)
{
    const CCSize size = sprite->getContentSize();
    const CCSize win = winSize();
    if (size.width > 0 && size.height > 0)
    {
        sprite->setScaleX(width / size.width);
        sprite->setScaleY(height / size.height);
    }
    sprite->setPosition(CCPoint(win.width * 0.5f, win.height * 0.5f));
}

CCLayer* addLayer(CCScene* scene)
{
    CCLayer* layer = CCLayer::node();
    scene->addChild(layer, 0);
    layer->setPosition(CCPoint(0, 0));
    return layer;
}

} // namespace

CKelUpdateEngine* CKelUpdateEngine::instance()
{
    static CKelUpdateEngine* screen = new CKelUpdateEngine();
    return screen;
}

CKelUpdateEngine::CKelUpdateEngine()
    : m_pFinishCallback(nullptr), m_pScene(nullptr), m_pProgressLayer(nullptr), m_pMessageLayer(nullptr),
      m_bFinished(false)
{
}

CKelUpdateEngine::~CKelUpdateEngine()
{
    CC_SAFE_RELEASE(m_pScene);
}

void CKelUpdateEngine::start()
{
    CC_SAFE_RELEASE(m_pScene);
    m_pScene = CCScene::node();
    CC_SAFE_RETAIN(m_pScene);
    CCLayer* layer = addLayer(m_pScene);
    if (CCSprite* background = spriteOf("imageupdate/default.png"))
    {
        stretchCentred(background, winSize().width, winSize().height);
        layer->addChild(background, 0);
    }

    RkUpdate::CUpdateEngine* engine = RkUpdate::CUpdateEngine::instance();
    engine->setCallback(&CKelUpdateEngine::UpdateEngineCallback);
    engine->start();
    CCDirector::sharedDirector()->runWithScene(m_pScene);
}

void CKelUpdateEngine::UpdateEngineCallback(int kind, int, int, RkUpdate::DownLoadInfo*)
{
    instance()->onEvent(kind);
}

void CKelUpdateEngine::onEvent(int kind)
{
    switch (kind)
    {
    case RkUpdate::kUpdateProgramRequired:
        showMessage(RkUpdate::CUpdateEngine::instance()->getProgramInfo().c_str());
        break;
    case RkUpdate::kUpdatePackagesFound:
    case RkUpdate::kUpdateProgress:
        showProgress(downloadRatio());
        break;
    case RkUpdate::kUpdateCheckFailed:
    case RkUpdate::kUpdateCheckTimedOut:
    case RkUpdate::kUpdateFinished:
        // Set first: the game script that finish runs may raise further events.
        if (!m_bFinished)
        {
            m_bFinished = true;
            finish();
        }
        break;
    default:
        printf("CKelUpdateEngine Unknow Type %d\n", kind);
        break;
    }
}

double CKelUpdateEngine::downloadRatio()
{
    RkUpdate::CUpdateEngine* engine = RkUpdate::CUpdateEngine::instance();
    const double total = static_cast<double>(engine->getTotalSize());
    if (total <= 0)
        return 0;
    const double ratio = (static_cast<double>(engine->getDownloadedSize()) +
                          static_cast<double>(engine->getCurrentFileSize())) /
                         total;
    return ratio < 0 ? 0 : (ratio > 1 ? 1 : ratio);
}

void CKelUpdateEngine::buildProgressLayer()
{
    m_pProgressLayer = addLayer(m_pScene);
    CCSprite* bar = spriteOf("imageupdate/backprogress.png");
    if (!bar)
        return;
    const CCSize win = winSize();
    bar->setAnchorPoint(CCPoint(0.5f, 0.5f));
    bar->setPosition(CCPoint(win.width * 0.5f, SY(20)));
    m_pProgressLayer->addChild(bar, 0, kProgressBarTag);
    if (CCSprite* fill = spriteOf("imageupdate/forprogress.png"))
    {
        fill->setAnchorPoint(CCPoint(0, 0.5f));
        fill->setPosition(CCPoint(static_cast<int>(SX(37)), bar->getContentSize().height * 0.5f));
        bar->addChild(fill, 0, kProgressFillTag);
    }
}

void CKelUpdateEngine::showProgress(double ratio)
{
    if (!m_pScene)
        return;
    if (!m_pProgressLayer)
        buildProgressLayer();
    CCNode* bar = m_pProgressLayer->getChildByTag(kProgressBarTag);
    CCNode* fill = bar ? bar->getChildByTag(kProgressFillTag) : nullptr;
    if (!fill || fill->getContentSize().width <= 0)
        return;
    // The fill grows from its left end; a full bar leaves SX(75) of the bar uncovered.
    const int width = static_cast<int>((bar->getContentSize().width - SX(75)) * ratio);
    fill->setScaleX(width / fill->getContentSize().width);
}

void CKelUpdateEngine::showMessage(const char*)
{
    if (!m_pScene || m_pMessageLayer)
        return;
    m_pMessageLayer = addLayer(m_pScene);
    const CCSize win = winSize();
    if (CCSprite* dimming = spriteOf("common/transparentBg.png"))
    {
        stretchCentred(dimming, win.width, win.height);
        m_pMessageLayer->addChild(dimming, 0);
    }
    CCSprite* box = spriteOf("common/messagebox_bg3.png");
    if (!box)
        return;
    box->setPosition(CCPoint(win.width * 0.5f, win.height * 0.5f));
    m_pMessageLayer->addChild(box, 0);
    const CCSize boxSize = box->getContentSize();
    if (CCSprite* panel = spriteOf("common/messagebox_bg2.png"))
    {
        const CCSize panelSize = panel->getContentSize();
        panel->setAnchorPoint(CCPoint(0.5f, 0.5f));
        panel->setPosition(CCPoint(boxSize.width * 0.5f, (boxSize.height - SY(80)) * 0.5f + SY(50)));
        if (panelSize.width > 0 && panelSize.height > 0)
        {
            panel->setScaleX((boxSize.width - SX(50)) / panelSize.width);
            panel->setScaleY((boxSize.height - SY(80)) / panelSize.height);
        }
        box->addChild(panel, 0);
    }
}

void CKelUpdateEngine::finish()
{
    if (!CC_CHECK(m_pFinishCallback))
        return;
    m_pFinishCallback->finish();
}

} // namespace RkKel
