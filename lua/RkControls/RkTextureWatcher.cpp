// The texture watcher overlay.
#include "RkTextureWatcher.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>

#include "CCDirector.h"
#include "CCLabelTTF.h"
#include "CCLayer.h"
#include "CCMenu.h"
#include "CCMenuItem.h"
#include "CCScene.h"
#include "CCSprite.h"
#include "CCTexture2D.h"
#include "CCTextureCache.h"
#include "RkCxListItem.h"
#include "ccMacros.h"

using namespace engine2d;

namespace RkCxControl
{

namespace
{

// Shows the cached textures page by page over whichever scene is running. Once setDisplayWatcher
// has registered afterDraw, each callback takes a new snapshot if one is due, then hangs the panel
// and the show/hide menu on the running scene. refresh takes the snapshot and buildPage lays out
// page m_nPage from it; the pager reports turns to loadPage, which changes the number and builds
// again. The snapshot holds references to its textures, so refresh has to drop it before unused
// textures can be removed.
RkTextureWatcher* s_pSharedWatcher = nullptr;

const char* const kFont = "Arial";
const int kPanelZ = 9998;
const int kShowHideZ = 9999;
const int kSlotsPerPage = 4;
const ccColor3B kRed = {255, 0, 0};
const ccColor3B kGreen = {0, 255, 0};

// The part of a path after its last '/'.
const char* fileName(const std::string& key)
{
    // A key without a slash is returned whole. The result points into the key's own storage and is
    // valid no longer than that string.
    const size_t slash = key.rfind('/');
    return key.c_str() + (slash == std::string::npos ? 0 : slash + 1);
}

} // namespace

RkTextureWatcher::RkTextureWatcher()
    : m_bDisplay(false), m_bNeedsRefresh(true), m_bPanelHidden(false), m_pSnapshot(nullptr), m_szText(),
      m_nPage(1), m_nPageCount(0), m_pShowHideLabel(nullptr), m_pPageLabel(nullptr), m_pShowHideMenu(nullptr),
      m_pPanel(nullptr), m_pPagerList(nullptr)
{
}

RkTextureWatcher* RkTextureWatcher::sharedTextureWatcher()
{
    if (!s_pSharedWatcher)
    {
        s_pSharedWatcher = new RkTextureWatcher();
        s_pSharedWatcher->init();
    }
    return s_pSharedWatcher;
}

RkTextureWatcher::~RkTextureWatcher()
{
    // A script may keep a button past the watcher: it calls nothing then.
    for (CCMenuItem* pButton : m_buttons)
    {
        // The anchor is saved and put back so that initialising the button again does not shift
        // it.
        const CCPoint anchor = pButton->getAnchorPoint();
        pButton->initWithTarget(nullptr, nullptr);
        pButton->setAnchorPoint(anchor);
        pButton->release();
    }
    CCDirector::sharedDirector()->removeAfterDrawCallback(afterDraw, this);
    // The list may outlive the watcher if something else holds it, so its listener must not go on
    // pointing here.
    if (m_pPagerList)
        m_pPagerList->m_pLoaderListener = nullptr;
    CC_SAFE_RELEASE(m_pPagerList);
    CC_SAFE_RELEASE(m_pPageLabel);
    CC_SAFE_RELEASE(m_pShowHideLabel);
    for (CCNode* pNode : {static_cast<CCNode*>(m_pPanel), static_cast<CCNode*>(m_pShowHideMenu)})
        if (pNode)
        {
            // The watcher's own reference keeps the node alive while it leaves its parent, so the
            // release comes second.
            pNode->removeFromParentAndCleanup(true);
            pNode->release();
        }
    if (m_pSnapshot)
        m_pSnapshot->release();
    if (s_pSharedWatcher == this)
        s_pSharedWatcher = nullptr;
}

// A red label in an item at the origin of its own menu, both anchored at their lower left.
CCMenuItemLabel* RkTextureWatcher::makeButton(const char* pszText, SEL_MenuHandler pfnAction)
{
    CCLabelTTF* pLabel = CCLabelTTF::labelWithString(pszText, kFont, 24);
    pLabel->setColor(kRed);
    CCMenuItemLabel* pItem = CCMenuItemLabel::itemWithLabel(pLabel, this, pfnAction);
    // The reference kept in m_buttons lets the destructor reach the button and cut its target,
    // even after the button has left its menu.
    pItem->retain();
    m_buttons.push_back(pItem);
    pItem->setAnchorPoint(CCPointZero);
    pItem->setPosition(CCPointZero);
    // The caller gets the menu back through the item's getParent. Nothing here keeps hold of it,
    // so init must retain it or add it to a parent.
    CCMenu::menuWithItem(pItem)->setAnchorPoint(CCPointZero);
    return pItem;
}

bool RkTextureWatcher::init()
{
    const CCSize win = CCDirector::sharedDirector()->getWinSize();
    m_pPanel =
        CCLayerColor::layerWithColorWidthHeight(ccc4(128, 128, 128, 128), win.width, win.height * 0.6f);
    m_pPanel->retain();
    const CCSize& panel = m_pPanel->getContentSize();

    // An item over the whole panel, so that the panel takes the touches on it.
    CCLabelTTF* pBlank = CCLabelTTF::labelWithString(" ", panel, CCTextAlignmentCenter, kFont, 12);
    CCMenu* pBlankMenu = CCMenu::menuWithItem(CCMenuItemLabel::itemWithLabel(pBlank));
    pBlankMenu->setPosition(CCPointZero);
    m_pPanel->addChild(pBlankMenu);

    m_pPagerList = RkCxList::node(win.width, ccc4(0, 0, 0, 0), panel);
    m_pPagerList->setHorizontal(true);
    m_pPagerList->setRecodeNumPerPage(1);
    m_pPagerList->setPageTurnEffect(true);
    m_pPagerList->m_pLoaderListener = this;
    m_pPagerList->retain();
    m_pPanel->addChild(m_pPagerList);

    // The show/hide button stays on the scene, out of the panel, so that it is there while the panel is not.
    CCMenuItemLabel* pShowHide = makeButton("Hide  ", menu_selector(RkTextureWatcher::togglePanel));
    m_pShowHideLabel = static_cast<CCLabelTTF*>(pShowHide->getLabel());
    m_pShowHideLabel->retain();
    // This width includes the two trailing spaces of the first text. Both buttons are placed from
    // it once, and the later change between "Show" and "Hide" does not move them.
    const float fShowHideWidth = pShowHide->getContentSize().width;
    m_pShowHideMenu = static_cast<CCMenu*>(pShowHide->getParent());
    m_pShowHideMenu->setPosition(CCPoint(win.width - fShowHideWidth, 0));
    m_pShowHideMenu->retain();

    CCMenuItemLabel* pFresh = makeButton("Fresh", menu_selector(RkTextureWatcher::freshPressed));
    CCNode* pFreshMenu = pFresh->getParent();
    // This leaves a gap of half the show/hide width between the buttons. In a window 960 wide,
    // with widths of 80 for show/hide and 70 for this one, it starts at 770 and ends at 840, and
    // show/hide starts at 880.
    pFreshMenu->setPosition(CCPoint(win.width - pFresh->getContentSize().width - 1.5f * fShowHideWidth, 0));
    m_pPanel->addChild(pFreshMenu);

    m_pPageLabel = CCLabelTTF::labelWithString(
        " ", CCSize(win.width * 0.1f, pFresh->getLabel()->getContentSize().height), CCTextAlignmentCenter,
        kFont, 16);
    m_pPageLabel->setAnchorPoint(CCPoint(0.5f, 0));
    m_pPageLabel->setPosition(CCPoint(win.width * 0.5f, 0));
    m_pPageLabel->retain();
    m_pPanel->addChild(m_pPageLabel);
    return true;
}

// Turning the display off ends the refreshing and attaching; the nodes are left where they are.
void RkTextureWatcher::setDisplayWatcher(bool bDisplay)
{
    m_bDisplay = bDisplay;
    if (bDisplay)
        CCDirector::sharedDirector()->addAfterDrawCallback(afterDraw, this);
    else
        CCDirector::sharedDirector()->removeAfterDrawCallback(afterDraw, this);
}

void RkTextureWatcher::fresh()
{
    // A new snapshot may have fewer pages, so the number goes back to the first one.
    m_nPage = 1;
    m_bNeedsRefresh = true;
}

void RkTextureWatcher::freshPressed(CCObject*)
{
    fresh();
}

void RkTextureWatcher::togglePanel(CCObject*)
{
    m_bPanelHidden = !m_bPanelHidden;
    m_pShowHideLabel->setString(m_bPanelHidden ? "Show" : "Hide");
    // The hidden panel is moved down by its own height instead of being removed. It keeps its
    // parent, so attach does not have to add it again.
    m_pPanel->setPosition(CCPoint(0, m_bPanelHidden ? -m_pPanel->getContentSize().height : 0));
}

void RkTextureWatcher::afterDraw(void* pWatcher)
{
    auto* self = static_cast<RkTextureWatcher*>(pWatcher);
    if (self->m_bNeedsRefresh)
        self->refresh();
    // True means that the panel came from another parent, usually the previous scene, so the
    // textures are read again at the next frame. The first attachment has no old parent and asks
    // for no second refresh.
    if (self->attach(self->m_pPanel, kPanelZ))
        self->m_bNeedsRefresh = true;
    self->attach(self->m_pShowHideMenu, kShowHideZ);
}

// With no texture the snapshot is taken again at the next frame.
void RkTextureWatcher::refresh()
{
    // The old snapshot and the sprites in the pager hold references to textures. Both are dropped
    // before removeUnusedTextures, which would otherwise find those textures still in use.
    if (m_pSnapshot)
    {
        m_pSnapshot->removeAllObjects();
        m_pSnapshot->release();
        m_pSnapshot = nullptr;
    }
    m_pPagerList->clear();
    CCTextureCache* pCache = CCTextureCache::sharedTextureCache();
    pCache->removeUnusedTextures();
    m_pSnapshot = pCache->snapshotTextures();
    const int count = static_cast<int>(m_pSnapshot->count());
    // The division rounds up: 8 textures give 11 / 4 = 2 pages, 9 give 12 / 4 = 3, and none give
    // 0.
    m_nPageCount = (count + kSlotsPerPage - 1) / kSlotsPerPage;
    if (count == 0)
        return;
    m_bNeedsRefresh = false;
    buildPage();
}

bool RkTextureWatcher::attach(CCNode* pNode, int z)
{
    CCScene* pScene = CCDirector::sharedDirector()->getRunningScene();
    CCNode* pParent = pNode->getParent();
    if (!pScene || pParent == pScene)
        return false;
    // A node can have one parent at a time, so it leaves the old one first; the reference held by
    // the watcher keeps it alive in between.
    if (pParent)
        pNode->removeFromParentAndCleanup(true);
    pScene->addChild(pNode, z);
    return pParent != nullptr;
}

// The argument is the pager's row index from 0, not a texture page. On page 1 the rows are pages 1
// and 2, so index 1 means forward. On later pages index 0 means back, 1 is the current row and 2
// means forward: on page 3 of 5, index 2 leads to page 4.
void RkTextureWatcher::loadPage(int page)
{
    const int before = m_nPage;
    if (m_nPage == 1)
    {
        if (page == 1)
            ++m_nPage;
    }
    else if (page == 0)
    {
        --m_nPage;
    }
    else if (page == 2 && m_nPage != m_nPageCount)
    {
        ++m_nPage;
    }
    // A report of the current row changes nothing and must not build again, since buildPage itself
    // turns the pager to that row.
    if (m_nPage != before)
        buildPage();
}

// The pager holds the current page's row between the rows of the pages before and after it, so that a drag
// either way turns the page; only the current row shows textures.
void RkTextureWatcher::buildPage()
{
    m_pPagerList->clear();
    const CCSize& list = m_pPagerList->getContentSize();
    m_tSlot = CCSize(list.width / kSlotsPerPage, list.height);
    m_tBox = CCSize(m_tSlot.width * 0.9f, m_tSlot.height * 0.6f);
    m_pPageLabel->setString(text("%d/%d", m_nPage, m_nPageCount));

    // With 5 pages, page 1 gets two rows and is the first of them, page 3 gets three and is the
    // second, and page 5 gets two and is the second. A single page gets one row, so there is
    // nowhere to turn.
    const int rows = m_nPageCount == 1 ? 1 : (m_nPage == 1 || m_nPage == m_nPageCount) ? 2 : 3;
    const int current = m_nPage == 1 ? 1 : 2;
    CCLayer* pCurrentSlots = nullptr;
    for (int row = 1; row <= rows; ++row)
    {
        RkCxListItem* pRow = RkCxListItem::itemWithColor(ccc3(124, 124, 124));
        pRow->setOpacity(0);
        pRow->setDrawTopLine(false);
        pRow->setDrawBottomLine(false);
        CCLayer* pSlots = CCLayer::node();
        pSlots->setContentSize(list);
        LayoutParam param = CxLayout();
        param.val_x.t = param.val_y.t = ABS_WITH_PIXEL;
        param.wrap = false;
        pRow->addChildItem(pSlots, param);
        m_pPagerList->addListItem(pRow, row == current);
        if (row == current)
            pCurrentSlots = pSlots;
    }
    m_pPagerList->disableAllCtrlEvent();
    // Rows are counted from 1 here and from 0 in the pager.
    m_pPagerList->turnToPage(current - 1);

    const std::vector<std::string> keys = m_pSnapshot ? m_pSnapshot->allKeys() : std::vector<std::string>();
    // Page 3 starts at key 4 * 2 = 8 and covers keys 8 to 11; the last page may end sooner.
    const size_t first = static_cast<size_t>(kSlotsPerPage) * static_cast<size_t>(m_nPage - 1);
    float x = 0;
    // The texture is looked up in the cache, not in the snapshot. A key that has left the cache
    // since then leaves its slot blank, because x advances all the same.
    for (size_t i = first; i < keys.size() && i < first + kSlotsPerPage; ++i, x += m_tSlot.width)
        if (CCTexture2D* pTexture = CCTextureCache::sharedTextureCache()->textureForKey(keys[i].c_str()))
            showTexture(pCurrentSlots, pTexture, keys[i], x);
}

// The label shows whatever the last call of text left in m_szText, so text must run first. A
// positive width gives a box of fixed size with centred text; a width of 0 lets the text decide
// the size, which showTexture then measures.
CCLabelTTF* RkTextureWatcher::addLabel(CCLayer* pSlots, float fWidth, float fHeight)
{
    CCLabelTTF* pLabel = fWidth > 0 ? CCLabelTTF::labelWithString(m_szText, CCSize(fWidth, fHeight),
                                                                  CCTextAlignmentCenter, kFont, 16)
                                    : CCLabelTTF::labelWithString(m_szText, kFont, 16);
    pSlots->addChild(pLabel);
    return pLabel;
}

void RkTextureWatcher::showTexture(CCLayer* pSlots, CCTexture2D* pTexture, const std::string& key, float x)
{
    const float fCentre = x + m_tSlot.width / 2;
    const float fBoxBottom = (m_tSlot.height - m_tBox.height) / 2;
    // The cache and the snapshot hold two references.
    const int references = static_cast<int>(pTexture->retainCount()) - 2;
    text("[%d]", references);
    CCLabelTTF* pReferences = addLabel(pSlots, 0, 0);
    pReferences->setColor(references == 0 ? kRed : kGreen);
    pReferences->setAnchorPoint(CCPointZero);
    const CCSize& referencesSize = pReferences->getContentSize();
    pReferences->setPosition(
        CCPoint(x + (m_tSlot.width - referencesSize.width) / 2, fBoxBottom - referencesSize.height));

    const CCSize& pixels = pTexture->getContentSize();
    text("%.0f*%.0f", pixels.width, pixels.height);
    CCLabelTTF* pSize = addLabel(pSlots, 0, 0);
    pSize->setAnchorPoint(CCPoint(0.5f, 0));
    pSize->setPosition(CCPoint(fCentre, fBoxBottom + m_tBox.height));

    text("%s", fileName(key));
    // The name goes above the size label, in a box as wide as the image box and one line high, so
    // a long name does not run into the next slot.
    CCLabelTTF* pName = addLabel(pSlots, m_tSlot.width * 0.9f, pSize->getContentSize().height);
    pName->setAnchorPoint(CCPoint(0.5f, 0));
    pName->setPosition(CCPoint(fCentre, pSize->getPosition().y + pSize->getContentSize().height));

    CCSprite* pSprite = CCSprite::spriteWithTexture(pTexture);
    const CCSize& image = pSprite->getContentSize();
    float fScale = 1;
    // An image smaller than the box keeps its size; otherwise the side that is tighter sets the
    // scale. For a box of 200 by 100, an image of 400 by 100 compares 40000 with 20000 and is
    // scaled by 200 / 400 to 200 by 50. One of 100 by 400 compares 10000 with 80000 and is scaled
    // by 100 / 400 to 25 by 100.
    if (image.width >= m_tBox.width || image.height >= m_tBox.height)
        fScale = image.width * m_tBox.height >= image.height * m_tBox.width ? m_tBox.width / image.width
                                                                            : m_tBox.height / image.height;
    pSprite->setAnchorPoint(CCPointZero);
    pSprite->setScale(fScale);
    // The anchor is the lower left corner, so the scaled size is used to centre the image in the
    // slot, and thereby in the box.
    pSprite->setPosition(CCPoint(x + (m_tSlot.width - image.width * fScale) / 2,
                                 (m_tSlot.height - image.height * fScale) / 2));
    pSlots->addChild(pSprite);
}

// Longer texts are cut to the buffer.
const char* RkTextureWatcher::text(const char* pszFormat, ...)
{
    va_list arguments;
    va_start(arguments, pszFormat);
    // At most 63 characters and the closing null are written. Each call overwrites the same
    // buffer, so the returned text must be used before the next call.
    vsnprintf(m_szText, sizeof m_szText, pszFormat, arguments);
    va_end(arguments);
    return m_szText;
}

} // namespace RkCxControl
