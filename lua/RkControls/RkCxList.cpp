// The paged list: construction, rows, pages, handlers and drawing. Touches are in RkCxListTouch.cpp.
#include "RkCxList.h"

#include <algorithm>

#include <GL/gl.h>

#include "CCActionEase.h"
#include "CCActionTransform.h"
#include "CCArray.h"
#include "CCCommon.h"
#include "CCDirector.h"
#include "CCScriptSupport.h"
#include "CCTouchDispatcher.h"
#include "CxNumbers.h"
#include "RkCxListItem.h"
#include "ccCreation.h"
#include "ccMacros.h"

using namespace engine2d;

namespace RkCxControl
{

namespace
{

const float kScrollSeconds = 0.66f;

float contentScale()
{
    return CCDirector::sharedDirector()->getContentScaleFactor();
}

CCScriptEngineProtocol* scriptEngine()
{
    return CCScriptEngineManager::sharedScriptEngineManager()->getScriptEngine();
}

// An empty name means that no handler is registered, so nothing is called. The value reaches the
// script as unsigned, so callers have to pass 0 or more; a negative one would arrive as a huge
// number.
void callWithInt(const std::string& name, int value)
{
    if (name.empty())
        return;
    if (CCScriptEngineProtocol* pEngine = scriptEngine())
        pEngine->executeCallFuncUint(name.c_str(), static_cast<unsigned>(value));
}

// Null leaves the field as it is, but an empty string does replace it. Because callWithInt skips
// empty names, registering "" switches a handler off.
void keepName(std::string& field, const char* pszName)
{
    if (pszName)
        field = pszName;
}

// The layer of the rows. Scripts reach it as a row's parent: it refuses any other child, so that every
// child is a row.
class RowLayer : public CCLayer
{
  public:
    static RowLayer* node()
    {
        RowLayer* pLayer = new RowLayer();
        return ccAutoreleasedOrNull(pLayer, pLayer->init());
    }

    using CCLayer::addChild;
    // getChild casts rows with static_cast and relies on this check alone. A null child is refused
    // as well, since dynamic_cast of null gives null.
    void addChild(CCNode* pChild, int zOrder, int tag) override
    {
        if (CC_CHECK(dynamic_cast<RkCxListItem*>(pChild) != nullptr))
            CCLayer::addChild(pChild, zOrder, tag);
    }
};

} // namespace

RkCxList::RkCxList(bool bHorizontal)
    : m_pLoaderListener(nullptr), m_bSilent(false), m_bHorizontal(bHorizontal), m_bPageMode(false),
      m_cRowsPerPage(0), m_fOverflowX(0), m_fOverflowY(0), m_fRowWidth(0),
      m_fRowHeight(0), m_nParentRect{0, 0, 0, 0}, m_pSelected(nullptr), m_nRecordedSelection(-1),
      m_eState(LS_WAITING), m_pInnerLayer(nullptr), m_nDragAxis(0),
      m_tTouchStartClock(0), m_tLineColor{189, 189, 189}, m_tSelectedStart{255, 255, 0}, m_tSelectedEnd{0,
                                                                                                        255,
                                                                                                        255},
      m_pClickListener(nullptr)
{
    // The kind number lets the row code and disableAllCtrlEvent pick out lists before they pay for
    // a dynamic_cast.
    m_nNodeKind = kNodeKind;
}

// The list keeps its own reference to the inner layer, which a script may take out of the tree.
RkCxList::~RkCxList()
{
    if (m_pInnerLayer)
        m_pInnerLayer->release();
}

// If initialising fails, release drops the only reference and destroys the list. On success the
// caller holds an autoreleased object and must add it to a parent or retain it to keep it.
RkCxList* RkCxList::node(float fRowSize, ccColor4B color, CCSize size)
{
    RkCxList* pList = new RkCxList(false);
    if (!pList->initWithRowSize(fRowSize, color, size))
    {
        pList->release();
        return nullptr;
    }
    pList->autorelease();
    return pList;
}

// The one row size serves as both width and height, so a later setHorizontal finds a usable value
// on either axis. A second call keeps the inner layer and its rows, and only resizes the layer and
// moves it back to the origin. At scale factor 1, a list 400 high with a row size of 100 gets 4
// rows per page.
bool RkCxList::initWithRowSize(float fRowSize, ccColor4B color, CCSize size)
{
    m_fRowWidth = fRowSize;
    m_fRowHeight = fRowSize;
    if (size.width <= 0 || size.height <= 0)
        size = CCDirector::sharedDirector()->getWinSize();
    setIsTouchEnabled(true);
    const float fScale = contentScale();
    // The base class stores the scaled size: 320 by 480 at scale factor 2 is kept as 640 by 960,
    // and getContentSize divides it back to 320 by 480.
    if (!initWithColorWidthHeight(color, size.width * fScale, size.height * fScale))
        return false;
    if (!m_pInnerLayer)
    {
        m_pInnerLayer = RowLayer::node();
        if (!CC_CHECK(m_pInnerLayer != nullptr))
            return false;
        // This is the reference the destructor gives up. Without it, m_pInnerLayer would dangle
        // once a script removed the layer from the tree.
        m_pInnerLayer->retain();
        addChild(m_pInnerLayer, 0);
    }
    m_pInnerLayer->setPosition(CCPointZero);
    // RowLayer does not override getContentSize, so the inner layer reports this scaled size. Code
    // that needs the unscaled one, such as placeRows, divides by the scale factor itself.
    m_pInnerLayer->setContentSize(CCSize(size.width * fScale, size.height * fScale));
    m_nNodeKind = kNodeKind;
    // A row size of 0 makes the quotient infinite or not a number: 0 rows per page, which turnToPage repairs.
    const CCSize& inner = m_pInnerLayer->getContentSize();
    m_cRowsPerPage = wrapToInt8(m_bHorizontal ? static_cast<double>(inner.width) / m_fRowWidth
                                              : static_cast<double>(inner.height) / m_fRowHeight);
    return true;
}

// The result refers to a member that each call rewrites. Copy it if an older size must survive a
// later call.
const CCSize& RkCxList::getContentSize()
{
    const float fScale = contentScale();
    m_tSizeInPoints = CCSize(m_tContentSize.width / fScale, m_tContentSize.height / fScale);
    return m_tSizeInPoints;
}

CCRect RkCxList::rect()
{
    const CCSize& size = getContentSize();
    return CCRect(0, 0, size.width, size.height);
}

// The last argument leaves touches unswallowed, so they go on to other delegates. Lower priority
// numbers are served first.
void RkCxList::registerWithTouchDispatcher()
{
    CCTouchDispatcher::sharedDispatcher()->addTargetedDelegate(this, kTouchPriority, false);
}

// ---- handlers

void RkCxList::registerLoadEvent(const char* pszName)
{
    keepName(m_strLoadHandler, pszName);
}

void RkCxList::registerUnloadEvent(const char* pszName)
{
    keepName(m_strUnloadHandler, pszName);
}

void RkCxList::registerUnselectEvent(const char* pszName)
{
    keepName(m_strUnselectHandler, pszName);
}

// Only the pointer is stored, so the listener must be unregistered before it is destroyed. Passing
// null drops the native listener but leaves the script handler's name in place.
void RkCxList::registerItemClickListener(RkCxListItemClickListener* pListener)
{
    m_pClickListener = pListener;
}

void RkCxList::registerItemClickListener(const char* pszName)
{
    if (!pszName)
    {
        CCLogMessage("registerItemClickListener Error szSelector == null");
        return;
    }
    m_strClickHandler = pszName;
}

void RkCxList::unregisterItemClickListener()
{
    m_pClickListener = nullptr;
    m_strClickHandler.clear();
}

// The page coming in is announced before the one going out, and the script hears of each before
// the native listener does. The listener is tested after the script calls, so a script that
// changes it takes effect at once.
void RkCxList::callPageHandlers(int loaded, int unloaded)
{
    callWithInt(m_strLoadHandler, loaded);
    callWithInt(m_strUnloadHandler, unloaded);
    if (m_pLoaderListener)
    {
        m_pLoaderListener->loadPage(loaded);
        m_pLoaderListener->unloadPage(unloaded);
    }
}

// From page 2, moving towards the end loads 3 and unloads 2; moving back loads 1 and unloads 2.
// The page to load is held at 0 or above, so moving back from page 0 reports 0 to both handlers.
void RkCxList::changePage(int page, bool bTowardsEnd)
{
    callPageHandlers(std::max(0, bTowardsEnd ? page + 1 : page - 1), page);
}

// ---- rows

CCArray* RkCxList::rows()
{
    return m_pInnerLayer ? m_pInnerLayer->getChildren() : nullptr;
}

int RkCxList::getChildCount()
{
    CCArray* pRows = rows();
    return pRows ? static_cast<int>(pRows->count()) : 0;
}

// The bounds check also covers a missing child array: the count is then 0, every index is out of
// range, and rows() is never dereferenced as null.
RkCxListItem* RkCxList::getChild(int index)
{
    if (index < 0 || index >= getChildCount())
        return nullptr;
    return static_cast<RkCxListItem*>(rows()->objectAtIndex(static_cast<unsigned>(index)));
}

// Rows are compared by address and pItem itself is never dereferenced. validSelection depends on
// this, because m_pSelected is not retained and its row may already be destroyed. Null gives -1.
int RkCxList::indexOfRow(RkCxListItem* pItem)
{
    for (int i = 0; pItem && i < getChildCount(); ++i)
        if (getChild(i) == pItem)
            return i;
    return -1;
}

// The selection never outlives its row's place in the list, however the row left it.
RkCxListItem* RkCxList::validSelection()
{
    if (m_pSelected && indexOfRow(m_pSelected) < 0)
        m_pSelected = nullptr;
    return m_pSelected;
}

RkCxListItem* RkCxList::getSelectedChild()
{
    return validSelection();
}

void RkCxList::setSelectedItemColor(ccColor3B start, ccColor3B end)
{
    m_tSelectedStart = start;
    m_tSelectedEnd = end;
}

// Vertical rows are stacked down from the top edge: with 400 visible and three rows of 150, they
// get y 250, 100 and -50. Their extent of 450 leaves an overflow of 50, the distance the inner
// layer must rise to show the last row whole. Horizontal rows run right from x 0. Rows that fit
// give an overflow of 0, and only the current axis is updated.
void RkCxList::placeRows()
{
    const CCSize& inner = m_pInnerLayer->getContentSize();
    const float fScale = contentScale();
    float fExtent = 0;
    float fY = inner.height / fScale;
    for (int i = 0; i < getChildCount(); ++i)
    {
        RkCxListItem* pRow = getChild(i);
        const CCSize& size = pRow->getContentSize();
        if (m_bHorizontal)
        {
            pRow->setPosition(CCPoint(fExtent, 0));
            fExtent += size.width;
        }
        else
        {
            fY -= size.height;
            pRow->setPosition(CCPoint(0, fY));
            fExtent += size.height;
        }
    }
    const float fVisible = (m_bHorizontal ? inner.width : inner.height) / fScale;
    const float fOverflow = fExtent >= fVisible ? fExtent - fVisible : 0;
    (m_bHorizontal ? m_fOverflowX : m_fOverflowY) = fOverflow;
}

int RkCxList::addListItem(RkCxListItem* pItem, bool bScrollToEnd)
{
    if (!pItem)
        return 0;
    if (!CC_CHECK(pItem->getParent() == nullptr))
        return -1;
    m_pInnerLayer->addChild(pItem, pItem->getZOrder(), pItem->getTag());
    const int n = getChildCount();
    pItem->setLineColor(m_tLineColor);
    pItem->setSelectedColors(m_tSelectedStart, m_tSelectedEnd);
    const CCSize& inner = m_pInnerLayer->getContentSize();
    const float fScale = contentScale();
    if (m_bHorizontal)
        pItem->resize(m_fRowWidth, inner.height);
    else
        pItem->resize(inner.width / fScale, m_fRowHeight);
    // The order matters here: the row's layout reads the size that resize has just set, and
    // placeRows adds up the sizes of all rows, this one included.
    pItem->layoutChildren();
    placeRows();
    if (bScrollToEnd)
    {
        // Rows run off the right or the bottom edge, so the layer moves left (negative x) or up
        // (positive y) to reveal them. Five rows of 100 in a height of 400 need 500, so the layer
        // goes to y 100. While the rows still fit, nothing scrolls.
        if (m_bHorizontal && n * m_fRowWidth > inner.width)
            scrollTo(-m_fOverflowX);
        else if (!m_bHorizontal && n * m_fRowHeight > inner.height / fScale)
            scrollTo(m_fOverflowY);
    }
    return n - 1;
}

void RkCxList::DeleteChild(int index)
{
    RkCxListItem* pRow = getChild(index);
    if (!pRow)
        return;
    // The selection is dropped first because removing the row may destroy it. The remaining rows
    // then close the gap, while the scroll offset stays where it was.
    if (pRow == m_pSelected)
        m_pSelected = nullptr;
    m_pInnerLayer->removeChild(pRow, true);
    placeRows();
}

void RkCxList::DeleteChild(RkCxListItem* pItem)
{
    const int index = indexOfRow(pItem);
    if (index >= 0)
        DeleteChild(index);
}

void RkCxList::clear()
{
    // Nested lists are emptied only when this list was given a parent rectangle with a width or
    // height other than 0. It has to happen while the rows still exist.
    if (hasParentListRect())
        for (int i = 0; i < getChildCount(); ++i)
            getChild(i)->clearNestedLists();
    m_pInnerLayer->removeAllChildrenWithCleanup(true);
    m_pSelected = nullptr;
    m_tTouchStart = m_tTouchCurrent = m_tInnerStart = CCPointZero;
    m_fOverflowX = m_fOverflowY = 0;
    m_eState = LS_WAITING;
    m_pInnerLayer->setPosition(CCPointZero);
}

void RkCxList::selectChild(int index)
{
    RkCxListItem* pRow = getChild(index);
    RkCxListItem* pPrevious = validSelection();
    if (!pRow || pRow == pPrevious)
        return;
    // An index out of range or the row already selected has returned by now, so no handler hears
    // of a selection that did not change.
    pRow->selected();
    if (pPrevious)
        pPrevious->unselected();
    // The recorded index decides, not the previous row's pointer, so the script is told even if
    // that row has since been removed. The initial -1 keeps the first selection quiet. Both fields
    // change only after the call, so getSelectedChild inside the handler still gives the earlier
    // row.
    if (m_nRecordedSelection >= 0)
        callWithInt(m_strUnselectHandler, m_nRecordedSelection);
    m_nRecordedSelection = index;
    m_pSelected = pRow;
    // The reach runs from the first row through the far edge of the selected one. With 400 visible
    // and rows of 150, index 3 reaches 600, so the layer scrolls by 200 and the row ends at the
    // edge of the view.
    float fReach = 0;
    for (int i = 0; i <= index; ++i)
        fReach += m_bHorizontal ? getChild(i)->getContentSize().width : getChild(i)->getContentSize().height;
    const CCSize& inner = m_pInnerLayer->getContentSize();
    const float fVisible = m_bHorizontal ? inner.width : inner.height;
    if (fReach > fVisible)
        scrollTo(m_bHorizontal ? -(fReach - fVisible) : fReach - fVisible);
}

// Applies to the rows present at the time of the call; addListItem does not hand the flag to rows
// added later.
void RkCxList::SetSilence(bool bSilent)
{
    m_bSilent = bSilent;
    for (int i = 0; i < getChildCount(); ++i)
        getChild(i)->setSilent(bSilent);
}

void RkCxList::disableAllCtrlEvent()
{
    for (int i = 0; i < getChildCount(); ++i)
    {
        RkCxListItem* pRow = getChild(i);
        CCArray* pChildren = pRow->getChildren();
        for (unsigned j = 0; pChildren && j < pChildren->count(); ++j)
        {
            CCNode* pChild = static_cast<CCNode*>(pChildren->objectAtIndex(j));
            // A nested list keeps its own touches; its rows and their controls are taken over.
            if (auto* pList = pChild->m_nNodeKind == kNodeKind ? dynamic_cast<RkCxList*>(pChild) : nullptr)
                pChild = pList->getInnerLayer();
            pRow->takeOverTouches(pChild);
        }
    }
}

// Scaled because applyClip compares the values with scaled world coordinates. At scale factor 2,
// (10, 20, 300, 200) is kept as (20, 40, 600, 400). A width and height of 0 together mean that
// there is no parent rectangle.
void RkCxList::SetParentListRect(int x, int y, int width, int height)
{
    const float fScale = contentScale();
    const int values[] = {x, y, width, height};
    for (int i = 0; i < 4; ++i)
        m_nParentRect[i] = truncToInt(values[i] * static_cast<double>(fScale));
}

// ---- pages and scrolling

void RkCxList::scrollTo(float fOffset)
{
    // An earlier move that is still running would fight the new one over the layer's position. The
    // cross axis always goes to 0.
    m_pInnerLayer->stopAllActions();
    const CCPoint target = m_bHorizontal ? CCPoint(fOffset, 0) : CCPoint(0, fOffset);
    m_pInnerLayer->runAction(
        CCEaseExponentialOut::actionWithAction(CCMoveTo::actionWithDuration(kScrollSeconds, target)));
}

void RkCxList::turnToPage(int page)
{
    page = std::max(page, 0);
    // The count can be 0 after initialising or negative after a wrapped setter: 200 is stored as
    // -56. The repaired value is kept, and it prevents a division by zero below.
    if (m_cRowsPerPage <= 0)
        m_cRowsPerPage = 1;
    const int perPage = m_cRowsPerPage;
    const int n = getChildCount();
    const int full = n / perPage;
    // With 10 rows and 4 per page there are 2 full pages: page 1 stays 1, and page 2 or 9 gives 2,
    // the partly filled last page. With 8 rows, page 5 gives 1. An empty list yields -1, which the
    // next line lifts to 0.
    int target = full > page ? page : (n % perPage == 0 ? full - 1 : full);
    target = std::max(target, 0);
    const float fRowSize = rowSize();
    const float fRows = static_cast<float>(target * perPage);
    // The offset follows page boundaries and is not capped by the overflow. Page 2 with 4 rows of
    // 50 per page lies at 400, so a partly filled last page shows empty space after its rows.
    const int offset = truncToInt(m_bHorizontal ? -fRows * fRowSize : fRows * fRowSize);
    const CCPoint& position = m_pInnerLayer->getPosition();
    const int at = truncToInt(m_bHorizontal ? position.x : position.y);
    const int left = nearAbs(at / static_cast<double>(fRowSize)) / perPage;
    scrollTo(static_cast<float>(offset));
    // The handlers run at once, while the scroll is still under way, and also when the target is
    // the page already shown.
    callPageHandlers(target, left);
}

// ---- drawing

bool RkCxList::backgroundShows()
{
    if (!getParent())
        return true;
    const float px = m_nParentRect[0], py = m_nParentRect[1], pw = m_nParentRect[2], ph = m_nParentRect[3];
    const CCSize& size = getContentSize();
    return px + m_tPosition.x <= pw && px + m_tPosition.x + size.width >= 0 && py + m_tPosition.y <= ph &&
           py + m_tPosition.y + size.height >= 0;
}

void RkCxList::applyClip()
{
    const float fScale = contentScale();
    const CCPoint world = convertToWorldSpace(CCPointZero);
    const float wx = world.x * fScale, wy = world.y * fScale;
    const CCSize& size = getContentSize();
    const int w = truncToInt(size.width), h = truncToInt(size.height);
    const int px = m_nParentRect[0], py = m_nParentRect[1], pw = m_nParentRect[2], ph = m_nParentRect[3];
    float x = wx, y = wy;
    int width = w, height = h;
    if (pw != 0)
    {
        x = std::max(static_cast<float>(px), wx);
        // The smaller y: the clip reaches down to the parent rectangle's bottom.
        y = std::min(static_cast<float>(py), wy);
        height = std::min(h, ph);
        width = pw;
        // With a parent rectangle from x 0 to 300 and the list at x 20, a width of 300 would end
        // at 320, so it is cut to 280. Results below 0 become 0, since glScissor rejects negative
        // sizes.
        if (x + width > px + pw)
            width = std::max(0, truncToInt(px + pw - x));
    }
    if (ph != 0 && y + height > py + ph)
        height = std::max(0, truncToInt(py + ph - y));
    glEnable(GL_SCISSOR_TEST);
    glScissor(truncToInt(x), truncToInt(y), std::max(0, width), std::max(0, height));
}

void RkCxList::visit()
{
    if (!m_bIsVisible)
        return;
    glPushMatrix();
    transform();
    unsigned i = 0;
    // Children with a negative z-order go under the background and outside the clip. The index
    // carries on into the second loop, which relies on the array being sorted by z-order.
    for (; m_pChildren && i < m_pChildren->count(); ++i)
    {
        CCNode* pChild = static_cast<CCNode*>(m_pChildren->objectAtIndex(i));
        if (pChild->getZOrder() >= 0)
            break;
        pChild->visit();
    }
    if (backgroundShows())
        CCLayerColor::draw();
    // The clip starts only after the background is drawn, so it cuts the inner layer and other
    // children but not the list's own colour quad.
    applyClip();
    for (; m_pChildren && i < m_pChildren->count(); ++i)
        if (CCNode* pChild = static_cast<CCNode*>(m_pChildren->objectAtIndex(i)))
            pChild->visit();
    glDisable(GL_SCISSOR_TEST);
    glPopMatrix();
}

} // namespace RkCxControl
