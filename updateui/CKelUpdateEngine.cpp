// The update screen: background, progress bar, program-update message, and the one hand-over.
#include "CKelUpdateEngine.h"

#include <cstdio>

#include <cstring>

#include "CCDirector.h"
#include "CCLabelTTF.h"
#include "CCLayer.h"
#include "CCMenu.h"
#include "CCMenuItem.h"
#include "CCScene.h"
#include "CCSprite.h"
#include "CFileHelper.h"
#include "CUtility.h"
#include "CUpdateEngine.h"
#include "ccMacros.h"

using namespace engine2d;

namespace RkKel
{

namespace
{

// The two characters of the screen's font as their GBK bytes.
const char kTextFont[] = "\xCB\xCE\xCC\xE5";
// "确定": the message's OK.
const char kOkText[] = "\xE7\xA1\xAE\xE5\xAE\x9A";

// Turns the events of the update engine into what the player sees and hands over once when the
// update ends. Start builds the scene with its background, registers the callback and starts the
// engine; from then on onEvent decides what happens. The progress and message layers are built
// only when first needed, and their pointers double as the sign that they exist. Positions are
// worked out from the window size and the SX and SY scaling, and a missing image leaves out its
// part of the screen.
CCSize winSize()
{
    return CCDirector::sharedDirector()->getWinSize();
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
    // An empty image would mean dividing by zero, so it keeps its scale. A 480x320 image stretched
    // over 960x640 gets a scale of 2 both ways.
    if (size.width > 0 && size.height > 0)
    {
        sprite->setScaleX(width / size.width);
        sprite->setScaleY(height / size.height);
    }
    sprite->setPosition(CCPoint(win.width * 0.5f, win.height * 0.5f));
}

// A left-aligned label wrapped to width x height, in the screen's font.
CCLabelTTF* textLabel(const char* text, float width, float height)
{
    return CCLabelTTF::labelWithString(text, CCSize(width, height), CCTextAlignmentLeft, kTextFont, SX(12));
}

CCLayer* addLayer(CCScene* scene)
{
    // Layers share z order 0, so one added later is drawn over those before it.
    CCLayer* layer = CCLayer::node();
    scene->addChild(layer, 0);
    layer->setPosition(CCPoint(0, 0));
    return layer;
}

} // namespace

// Created on the first call and never deleted, so its destructor does not run at program exit.
CKelUpdateEngine* CKelUpdateEngine::instance()
{
    static CKelUpdateEngine* screen = new CKelUpdateEngine();
    return screen;
}

// The null pointers carry meaning: no scene means that start has not run, and no layer means that
// it is not built yet.
CKelUpdateEngine::CKelUpdateEngine()
    : m_pFinishCallback(nullptr), m_pScene(nullptr), m_pProgressLayer(nullptr), m_pMessageLayer(nullptr),
      m_bFinished(false)
{
}

// Only the scene is held by a reference of its own. The layers belong to the scene as its children
// and must not be released here.
CKelUpdateEngine::~CKelUpdateEngine()
{
    CC_SAFE_RELEASE(m_pScene);
}

void CKelUpdateEngine::start()
{
    CC_SAFE_RELEASE(m_pScene);
    m_pScene = CCScene::node();
    // The node functions hand back an object the caller does not own. This reference keeps the
    // scene for the later events, and the destructor gives it back.
    CC_SAFE_RETAIN(m_pScene);
    CCLayer* layer = addLayer(m_pScene);
    if (CCSprite* background = spriteOf("imageupdate/default.png"))
    {
        stretchCentred(background, winSize().width, winSize().height);
        layer->addChild(background, 0);
    }

    RkUpdate::CUpdateEngine* engine = RkUpdate::CUpdateEngine::instance();
    // The callback and the scene are both in place before the engine starts, so an event raised
    // during its start finds them ready.
    engine->setCallback(&CKelUpdateEngine::UpdateEngineCallback);
    engine->start();
    CCDirector::sharedDirector()->runWithScene(m_pScene);
}

// The callback carries no pointer to a screen, so engine events go to the shared instance and not
// to whichever object called start.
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
    {
        // Copied inside the event, as the head's pointer rule asks.
        const RkUpdate::DownLoadInfo* head = RkUpdate::CUpdateEngine::instance()->getCurrentDownLoadInfo();
        // With no package at the head the text is empty, but the bar is still updated.
        showProgress(head ? head->strUpdateInfo : std::string(), downloadRatio());
        break;
    }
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
        // Kinds without a case, kUpdateStarted among them, are only printed and change nothing.
        printf("CKelUpdateEngine Unknow Type %d\n", kind);
        break;
    }
}

double CKelUpdateEngine::downloadRatio()
{
    RkUpdate::CUpdateEngine* engine = RkUpdate::CUpdateEngine::instance();
    // Worked out in double so that the division keeps its fraction. Until a total is known the
    // ratio is 0, which also avoids dividing by zero.
    const double total = static_cast<double>(engine->getTotalSize());
    if (total <= 0)
        return 0;
    // Counts the finished bytes plus those of the file in progress: 30 done and 20 under way out
    // of 100 give 0.5. The result is held to 0..1, so the fill cannot outgrow its track if the
    // sizes disagree.
    const double ratio = (static_cast<double>(engine->getDownloadedSize()) +
                          static_cast<double>(engine->getCurrentFileSize())) /
                         total;
    return ratio < 0 ? 0 : (ratio > 1 ? 1 : ratio);
}

void CKelUpdateEngine::buildProgressLayer()
{
    // Set before the images load, so a missing image does not cause another build on the next
    // progress event.
    m_pProgressLayer = addLayer(m_pScene);
    const CCSize win = winSize();
    if (CCLabelTTF* text = textLabel("", win.width - SX(100), SY(200)))
    {
        m_pProgressLayer->addChild(text, 0, kProgressTextTag);
        // Anchored at its top edge, so the text grows downwards from a fixed line SY(40) below the
        // top of the window.
        text->setAnchorPoint(CCPoint(0.5f, 1));
        text->setPosition(CCPoint(win.width * 0.5f, win.height - SY(40)));
    }
    CCSprite* bar = spriteOf("imageupdate/backprogress.png");
    if (!bar)
        return;
    bar->setAnchorPoint(CCPoint(0.5f, 0.5f));
    bar->setPosition(CCPoint(win.width * 0.5f, SY(20)));
    m_pProgressLayer->addChild(bar, 0, kProgressBarTag);
    if (CCSprite* fill = spriteOf("imageupdate/forprogress.png"))
    {
        // Anchored at its left end, so scaling in x moves only the right end. The start is cut to
        // a whole pixel.
        fill->setAnchorPoint(CCPoint(0, 0.5f));
        fill->setPosition(CCPoint(static_cast<int>(SX(37)), bar->getContentSize().height * 0.5f));
        bar->addChild(fill, 0, kProgressFillTag);
    }
}

void CKelUpdateEngine::showProgress(const std::string& text, double ratio)
{
    // Before start there is no scene to build on, so the progress is dropped.
    if (!m_pScene)
        return;
    if (!m_pProgressLayer)
        buildProgressLayer();
    if (CCLabelTTF* label = dynamic_cast<CCLabelTTF*>(m_pProgressLayer->getChildByTag(kProgressTextTag)))
        if (std::strcmp(label->getString(), text.c_str()) != 0)
            label->setString(text.c_str());
    CCNode* bar = m_pProgressLayer->getChildByTag(kProgressBarTag);
    CCNode* fill = bar ? bar->getChildByTag(kProgressFillTag) : nullptr;
    // Without a bar or a fill the text is still updated; an empty fill image is left out because
    // its width is the divisor below.
    if (!fill || fill->getContentSize().width <= 0)
        return;
    // The fill grows from its left end; a full bar leaves SX(75) of the bar uncovered.
    const int width = static_cast<int>((bar->getContentSize().width - SX(75)) * ratio);
    fill->setScaleX(width / fill->getContentSize().width);
}

void CKelUpdateEngine::showMessage(const char* text)
{
    // The layer's existence marks the message as shown: a second call is ignored, even with
    // another text.
    if (!m_pScene || m_pMessageLayer)
        return;
    m_pMessageLayer = addLayer(m_pScene);
    const CCSize win = winSize();
    if (CCSprite* dimming = spriteOf("common/transparentBg.png"))
    {
        stretchCentred(dimming, win.width, win.height);
        m_pMessageLayer->addChild(dimming, 0);
    }
    addTouchShield(m_pMessageLayer);
    CCSprite* box = spriteOf("common/messagebox_bg3.png");
    if (!box)
        return;
    box->setPosition(CCPoint(win.width * 0.5f, win.height * 0.5f));
    m_pMessageLayer->addChild(box, 0);
    fillMessageBox(box, text);
}

// An item over an empty window-sized layer, with no target: the touches that fall on it do nothing.
void CKelUpdateEngine::addTouchShield(CCLayer* layer)
{
    CCLayer* empty = CCLayer::node();
    empty->setPosition(CCPoint(0, 0));
    CCMenuItemSprite* shield = CCMenuItemSprite::itemFromNormalSprite(empty, nullptr);
    CCMenu* menu = shield ? CCMenu::menuWithItem(shield) : nullptr;
    if (!menu)
        return;
    shield->setPosition(CCPoint(0, 0));
    menu->setPosition(CCPoint(0, 0));
    layer->addChild(menu, 0);
}

void CKelUpdateEngine::fillMessageBox(CCNode* box, const char* text)
{
    const CCSize boxSize = box->getContentSize();
    // Centre of the text area, raised to leave room for the button. In a 400x240 box with SY(80) =
    // 160 and SY(50) = 100 it is (200, 40 + 100).
    const CCPoint textCentre(boxSize.width * 0.5f, (boxSize.height - SY(80)) * 0.5f + SY(50));
    // The panel is added before the label so that the text lies on top. It is stretched to the
    // text area, SX(20) wider than the label.
    if (CCSprite* panel = spriteOf("common/messagebox_bg2.png"))
    {
        const CCSize panelSize = panel->getContentSize();
        panel->setAnchorPoint(CCPoint(0.5f, 0.5f));
        panel->setPosition(textCentre);
        if (panelSize.width > 0 && panelSize.height > 0)
        {
            panel->setScaleX((boxSize.width - SX(50)) / panelSize.width);
            panel->setScaleY((boxSize.height - SY(80)) / panelSize.height);
        }
        box->addChild(panel, 0);
    }
    if (CCLabelTTF* label =
            textLabel(text ? text : "", boxSize.width - SX(50) - SX(20), boxSize.height - SY(80)))
    {
        label->setPosition(textCentre);
        box->addChild(label, 0);
    }
    CCMenu* ok = createBtn("button/button3_normal.png", "button/button3_click.png", kOkText, this,
                           menu_selector(CKelUpdateEngine::onOkButton));
    if (ok)
    {
        // createBtn gives the menu the size of its button and anchors the button at the lower
        // left, so half that width to the left of the middle centres it.
        ok->setPosition(CCPoint(boxSize.width * 0.5f - ok->getContentSize().width * 0.5f, SY(15)));
        box->addChild(ok, 0);
    }
}

CCMenu* CKelUpdateEngine::createBtn(const char* szNor, const char* szDown, const std::string& strText,
                                    SelectorProtocol* target, SEL_MenuHandler selector)
{
    // All three are checked before any image is loaded; a bad argument is reported and gives null.
    if (strText.empty() || !szNor || !szDown)
    {
        ccCheckFailed("strText.size()> 0 && szNor != NULL && szDown != NULL", __FILE__, __func__, __LINE__);
        return nullptr;
    }
    CCSprite* images[2] = {spriteOf(szNor), spriteOf(szDown)};
    for (CCSprite* image : images)
    {
        if (!image)
            return nullptr;
        // Each image gets a label of its own, because a node can have only one parent and the
        // caption must show in both the normal and the pressed state.
        if (CCLabelTTF* label = CCLabelTTF::labelWithString(strText.c_str(), kTextFont, SX(12)))
        {
            const CCSize size = image->getContentSize();
            label->setPosition(CCPoint(size.width * 0.5f, size.height * 0.5f));
            image->addChild(label);
        }
    }
    CCMenuItemSprite* item = CCMenuItemSprite::itemFromNormalSprite(images[0], images[1], target, selector);
    CCMenu* menu = item ? CCMenu::menuWithItem(item) : nullptr;
    if (!menu)
        return nullptr;
    // With both position and anchor at the origin, the menu's position is the lower left corner of
    // the button.
    item->setPosition(CCPoint(0, 0));
    item->setAnchorPoint(CCPoint(0, 0));
    // Callers read the menu's size to place it, as fillMessageBox does.
    menu->setContentSize(item->getContentSize());
    return menu;
}

// OK does not close the message; it ends the director, and the game with it.
void CKelUpdateEngine::onOkButton(CCObject*)
{
    CCDirector::sharedDirector()->end();
}

void CKelUpdateEngine::finish()
{
    // onEvent has already set m_bFinished by now, so a callback registered after the first ending
    // event is not called. Set it before start.
    if (!CC_CHECK(m_pFinishCallback))
        return;
    m_pFinishCallback->finish();
}

} // namespace RkKel
