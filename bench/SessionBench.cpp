#include "SessionBench.h"

#include <algorithm>
#include <cstdio>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "BenchSupport.h"
#include "BenchTexture.h"
#include "CCActionColor.h"
#include "CCActionEase.h"
#include "CCActionInterval.h"
#include "CCActionTransform.h"
#include "CCArray.h"
#include "CCAutoreleasePool.h"
#include "CCDirector.h"
#include "CCLabelTTF.h"
#include "CCLayer.h"
#include "CCMenu.h"
#include "CCMenuItem.h"
#include "CCMutableArray.h"
#include "CCParallaxNode.h"
#include "CCScene.h"
#include "CCSprite.h"
#include "CCSpriteBatchNode.h"
#include "CCString.h"
#include "CCTextFieldTTF.h"
#include "CCTexture2D.h"
#include "CCTransitionFade.h"
#include "EAGLView.h"
#include "EngineScene.h"
#include "cocoa/CCObjectArena.h"

namespace bench
{

namespace
{

using namespace engine2d;

// The minimal-standard generator, as the game loop's: the same session on every run.
class Draws
{
  public:
    // 0 to n.
    int upTo(int n)
    {
        m_seed = m_seed * 16807 % 2147483647;
        return static_cast<int>(m_seed % (n + 1));
    }

  private:
    long long m_seed = 20261217;
};

const char* const kWords[] = {"Gold",  "Quest", "Inventory",          "Level up!",    "Settings", "x",
                              "Sword", "OK",    "Friends online: 12", "Daily reward", "Shop",     "Cancel"};
const int kLastWord = sizeof(kWords) / sizeof(kWords[0]) - 1;

std::string phrase(Draws& draws)
{
    std::string text;
    for (int words = 1 + draws.upTo(3); words > 0; --words)
        text += std::string(kWords[draws.upTo(kLastWord)]) + " ";
    return text;
}

CCFiniteTimeAction* someAction(Draws& draws)
{
    const float duration = 0.05f + draws.upTo(20) / 100.0f;
    switch (draws.upTo(5))
    {
    case 0:
        return CCMoveBy::actionWithDuration(duration, CCPoint(draws.upTo(40), draws.upTo(40)));
    case 1:
        return CCFadeOut::actionWithDuration(duration);
    case 2:
        return CCEaseIn::actionWithAction(CCScaleTo::actionWithDuration(duration, 1.5f), 2.0f);
    case 3:
        return CCSequence::actionOneTwo(CCRotateBy::actionWithDuration(duration, 90),
                                        CCDelayTime::actionWithDuration(duration));
    case 4:
        return CCSpawn::actionOneTwo(CCTintTo::actionWithDuration(duration, 255, 0, 0),
                                     CCJumpBy::actionWithDuration(duration, CCPoint(10, 0), 5, 2));
    default:
        return CCRepeat::actionWithAction(CCBlink::actionWithDuration(duration, 2), 3);
    }
}

// A battle: sprites with one or two actions each, a quarter of them turning for ever.
void addSprites(CCNode* pLayer, CCTexture2D* pTexture, Draws& draws)
{
    for (int i = 0; i < 2000; ++i)
    {
        CCSprite* pSprite = CCSprite::spriteWithTexture(pTexture, CCRect(0, 0, 8, 8));
        pSprite->setPosition(CCPoint(draws.upTo(kWindowWidth), draws.upTo(kWindowHeight)));
        for (int actions = 1 + draws.upTo(1); actions > 0; --actions)
            pSprite->runAction(someAction(draws));
        if (draws.upTo(3) == 0)
            pSprite->runAction(CCRepeatForever::actionWithAction(CCRotateBy::actionWithDuration(1, 360)));
        pLayer->addChild(pSprite, draws.upTo(3));
    }
}

CCMenuItem* menuItem(CCTexture2D* pTexture, Draws& draws)
{
    if (draws.upTo(1))
        return CCMenuItemLabel::itemWithLabel(
            CCLabelTTF::labelWithString(phrase(draws).c_str(), "Arial", 16));
    return CCMenuItemSprite::itemFromNormalSprite(CCSprite::spriteWithTexture(pTexture),
                                                  CCSprite::spriteWithTexture(pTexture));
}

// A shop: labels, a text field, menus, and the records a script keeps beside them (strings in a list).
void addShop(CCNode* pLayer, CCTexture2D* pTexture, Draws& draws)
{
    for (int i = draws.upTo(10); i > 0; --i)
    {
        CCLabelTTF* pLabel = CCLabelTTF::labelWithString(phrase(draws).c_str(), "Arial", 12 + draws.upTo(12));
        pLabel->setPosition(CCPoint(draws.upTo(kWindowWidth), draws.upTo(kWindowHeight)));
        pLabel->runAction(someAction(draws));
        pLayer->addChild(pLabel);
    }
    pLayer->addChild(CCTextFieldTTF::textFieldWithPlaceHolder("name", "Arial", 16));
    for (int menus = 1 + draws.upTo(2); menus > 0; --menus)
    {
        CCMenu* pMenu = CCMenu::menuWithItems(nullptr, nullptr);
        for (int items = 1 + draws.upTo(5); items > 0; --items)
            pMenu->addChild(menuItem(pTexture, draws));
        pMenu->alignItemsVertically();
        pLayer->addChild(pMenu);
    }
    CCMutableArray<CCString*>* pRecords = new CCMutableArray<CCString*>();
    for (int i = 0; i < 12000; ++i)
    {
        CCString* pText = new CCString(phrase(draws).c_str());
        pRecords->addObject(pText);
        pText->release();
    }
    pLayer->setUserData(pRecords);
}

// A list: cells as a list view holds them, each a node with a frame and an icon.
void addList(CCNode* pLayer, CCTexture2D* pTexture)
{
    const ccColor4B frame = {20, 20, 20, 200};
    for (int i = 0; i < 800; ++i)
    {
        CCNode* pCell = CCNode::node();
        pCell->addChild(CCLayerColor::layerWithColorWidthHeight(frame, 200, 40));
        pCell->addChild(CCSprite::spriteWithTexture(pTexture));
        pCell->setPosition(CCPoint(0, 40 * i));
        pLayer->addChild(pCell);
    }
}

// Each screen is of one kind, about as large as the others, so that the objects alive change kinds from
// screen to screen more than they change in number.
CCScene* makeScreen(CCTexture2D* pTexture, Draws& draws)
{
    CCScene* pScene = CCScene::node();
    const ccColor4B colour = {static_cast<GLubyte>(draws.upTo(255)), 40, 80, 255};
    CCLayer* pLayer = CCLayerColor::layerWithColor(colour);
    pScene->addChild(pLayer);
    const int kind = draws.upTo(2);
    if (kind == 0)
        addSprites(pLayer, pTexture, draws);
    else if (kind == 1)
        addShop(pLayer, pTexture, draws);
    else
        addList(pLayer, pTexture);
    return pScene;
}

void dropScreen(CCScene* pScene)
{
    CCNode* pLayer = static_cast<CCNode*>(pScene->getChildren()->objectAtIndex(0));
    if (pLayer->getUserData())
        static_cast<CCMutableArray<CCString*>*>(pLayer->getUserData())->release();
    pLayer->setUserData(nullptr);
    pScene->release();
}

// Shows the screen, at times through a short fade, for a few frames and until it runs. Every other screen
// shown through a fade is left two frames into a fade of a second instead, for the next one to replace;
// true for those.
bool showScreen(CCScene* pScene, Draws& draws, int* pFades)
{
    CCDirector* pDirector = CCDirector::sharedDirector();
    const bool bFade = draws.upTo(4) == 0;
    const int frames = 2 + draws.upTo(2);
    const bool bLeftInFade = bFade && ++*pFades % 2 == 0;
    if (bFade)
        pDirector->replaceScene(
            CCTransitionFade::transitionWithDuration(bLeftInFade ? 1.0f : 0.05f, pScene, ccc3(0, 0, 0)));
    else
        pDirector->replaceScene(pScene);
    for (int frame = 0; bLeftInFade ? frame < 2 : frame < frames || pDirector->getRunningScene() != pScene;
         ++frame)
    {
        double whole, cpu;
        runFrame(&whole, &cpu);
    }
    return bLeftInFade;
}

// The node kinds a clear is timed on: the node to clear, made under the running scene, and its children.
struct ClearKind
{
    const char* mode;
    CCNode* (*makeParent)(CCNode* pScene, CCTexture2D* pTexture);
    void (*addChild)(CCNode* pParent, CCTexture2D* pTexture);
};

CCNode* underScene(CCNode* pScene, CCNode* pNode)
{
    pScene->addChild(pNode);
    return pNode;
}

void addPlainNode(CCNode* pParent, CCTexture2D*)
{
    CCNode* pChild = new CCNode();
    pParent->addChild(pChild);
    pChild->release();
}

void addTurningNode(CCNode* pParent, CCTexture2D*)
{
    CCNode* pChild = new CCNode();
    pChild->runAction(CCRepeatForever::actionWithAction(CCRotateBy::actionWithDuration(1, 360)));
    pParent->addChild(pChild);
    pChild->release();
}

void addSprite(CCNode* pParent, CCTexture2D* pTexture)
{
    pParent->addChild(CCSprite::spriteWithTexture(pTexture));
}

const ClearKind kClearKinds[] = {
    {"clear", [](CCNode* pScene, CCTexture2D*) { return underScene(pScene, CCNode::node()); }, addPlainNode},
    {"clear-actions", [](CCNode* pScene, CCTexture2D*) { return underScene(pScene, CCNode::node()); },
     addTurningNode},
    // Plain nodes while the script host is open, as in the client: no script sees them.
    {"clear-host",
     [](CCNode* pScene, CCTexture2D*)
     {
         openScriptHost();
         return underScene(pScene, CCNode::node());
     },
     addPlainNode},
    {"clear-batch",
     [](CCNode* pScene, CCTexture2D* pTexture)
     { return underScene(pScene, CCSpriteBatchNode::batchNodeWithTexture(pTexture)); },
     addSprite},
    // A sprite in batch mode: its children's quads are in its batch node's atlas.
    {"clear-batch-sprite",
     [](CCNode* pScene, CCTexture2D* pTexture)
     {
         CCNode* pSprite = CCSprite::spriteWithTexture(pTexture);
         underScene(pScene, CCSpriteBatchNode::batchNodeWithTexture(pTexture))->addChild(pSprite);
         return pSprite;
     },
     addSprite},
    {"clear-menu",
     [](CCNode* pScene, CCTexture2D*) -> CCNode*
     { return underScene(pScene, CCMenu::menuWithItems(nullptr, nullptr)); },
     [](CCNode* pParent, CCTexture2D*) { pParent->addChild(CCMenuItem::itemWithTarget(nullptr, nullptr)); }},
    {"clear-layer",
     [](CCNode* pScene, CCTexture2D*) -> CCNode* { return underScene(pScene, CCLayer::node()); },
     addPlainNode},
    {"clear-parallax",
     [](CCNode* pScene, CCTexture2D*) -> CCNode* { return underScene(pScene, CCParallaxNode::node()); },
     [](CCNode* pParent, CCTexture2D*) {
         static_cast<CCParallaxNode*>(pParent)->addChild(CCNode::node(), 0, CCPoint(0.5f, 0.5f), CCPointZero);
     }},
};

const ClearKind* clearKindNamed(const std::string& mode)
{
    for (const ClearKind& kind : kClearKinds)
    {
        if (mode == kind.mode)
            return &kind;
    }
    return nullptr;
}

} // namespace

bool isClearMode(const std::string& mode)
{
    return clearKindNamed(mode) != nullptr;
}

int runSession(int screens)
{
    std::unique_ptr<EAGLView> view = openDirectorView();
    CCTexture2D* pTexture = view ? newPngTexture(8) : nullptr;
    if (!pTexture)
        return 1;
    Draws draws;
    // The screens a script still holds after it left them, until its collector lets them go: one to six.
    std::deque<CCScene*> held;
    std::size_t mostBlockBytes = 0;
    int fades = 0, leftInFade = 0;
    const int sampleEvery = std::max(1, screens / 20);
    const double start = nowMs();
    for (int screen = 1; screen <= screens; ++screen)
    {
        CCScene* pScene = makeScreen(pTexture, draws);
        pScene->retain();
        held.push_back(pScene);
        leftInFade += showScreen(pScene, draws, &fades) ? 1 : 0;
        // The most blocks are out now, before the screens let go are dropped.
        mostBlockBytes = std::max(mostBlockBytes, CCObjectArena::objects().usage().blockBytes);
        const std::size_t keep = 1 + draws.upTo(5);
        for (; held.size() > keep; held.pop_front())
            dropScreen(held.front());
        const CCObjectArena::Usage usage = CCObjectArena::objects().usage();
        if (screen % sampleEvery == 0)
            std::printf("sample screen=%d chunks=%zu blocks=%zu most=%zu rss=%ld\n", screen, usage.chunkBytes,
                        usage.blockBytes, mostBlockBytes, residentKb());
    }
    std::printf("session screens=%d ms=%.0f left-in-fade=%d\n", screens, nowMs() - start, leftInFade);
    return 0;
}

int runClear(int count, const std::string& kind)
{
    const ClearKind* pKind = clearKindNamed(kind);
    std::unique_ptr<EAGLView> view = pKind ? openDirectorView() : nullptr;
    CCTexture2D* pTexture = view ? newPngTexture(8) : nullptr;
    if (!pTexture)
        return 1;
    CCNode* pParent = pKind->makeParent(CCDirector::sharedDirector()->getRunningScene(), pTexture);
    std::vector<double> times;
    // As many children cleared in all at either count, at least three clears.
    for (int round = 0; round < std::max(3, 60000 / count); ++round)
    {
        for (int i = 0; i < count; ++i)
            pKind->addChild(pParent, pTexture);
        CCPoolManager::getInstance()->pop();
        const double start = nowMs();
        pParent->removeAllChildrenWithCleanup(true);
        times.push_back(nowMs() - start);
    }
    std::printf("clear count=%d ms=%.4f\n", count, median(times));
    return 0;
}

} // namespace bench
