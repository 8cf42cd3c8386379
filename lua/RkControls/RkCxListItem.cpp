// The list row: layout of its controls, drawing and touch routing.
#include "RkCxListItem.h"

#include <algorithm>

#include <GL/gl.h>

#include "CCArray.h"
#include "CCDirector.h"
#include "CCDrawingPrimitives.h"
#include "CCTouchDispatcher.h"
#include "RkCxList.h"
#include "ccMacros.h"

using namespace engine2d;

namespace RkCxControl
{

namespace
{

// Node kinds above this are layers.
const int kMenuItemKind = 2;
// Must equal RkCxList::kNodeKind, or clearNestedLists would pass over nested lists.
const int kListKind = 4;

float contentScale()
{
    return CCDirector::sharedDirector()->getContentScaleFactor();
}

// Walks the live array by index, so the visitor must not add or remove children of pNode.
// routeToChildren, whose handlers may do that, uses its own copy.
template <class Visit> void forEachChild(CCNode* pNode, Visit visit)
{
    CCArray* pChildren = pNode->getChildren();
    if (!pChildren)
        return;
    for (unsigned i = 0; i < pChildren->count(); ++i)
        visit(static_cast<CCNode*>(pChildren->objectAtIndex(i)));
}

// The kind number is a cheap filter; the dynamic_cast still has the last word, so a misleading
// kind gives null instead of a bad pointer.
CCLayer* asLayer(CCNode* pNode)
{
    return pNode && pNode->m_nNodeKind > kMenuItemKind ? dynamic_cast<CCLayer*>(pNode) : nullptr;
}

// The touch lies on the node and on every ancestor; a scrolled ancestor (left of or above its parent's
// origin) is tested with the point shifted back by its offset.
bool touchOnNodeAndAncestors(CCNode* pNode, CCTouch* pTouch)
{
    for (; pNode; pNode = pNode->getParent())
    {
        const CCPoint p = pNode->convertTouchToNodeSpace(pTouch);
        const CCPoint& position = pNode->getPosition();
        const CCSize& size = pNode->getContentSize();
        const CCRect bounds(0, 0, size.width, size.height);
        // A scrolled inner layer keeps the size of the view while its rows reach beyond it. With
        // the layer at x -200, a finger 50 into the view has x 250 in the layer's space; adding
        // -200 gives 50 again, which is tested against the bounds.
        CCPoint test(position.x < 0 ? p.x + position.x : p.x, p.y);
        if (CCRect::CCRectContainsPoint(bounds, test))
            continue;
        // The same for a layer that has been moved up, but only as a second try after the
        // unshifted y has failed. With the layer at y 100, a touch at y -60 in its space is tested
        // again as 40.
        if (position.y > 0)
        {
            test.y = p.y + position.y;
            if (CCRect::CCRectContainsPoint(bounds, test))
                continue;
        }
        return false;
    }
    return true;
}

// The running values of one layout pass.
struct LayoutCursor
{
    // The budget is the height the pass works with. It starts as the row's height and may grow,
    // which affects only the children placed later; the row itself is not resized. The previous
    // point is the last child's position, and fFlowX is the right edge of the last child that does
    // not wrap.
    float fBudget;
    CCPoint previous;
    float fFlowX;
};

float layoutX(const LayoutParam& param, const LayoutCursor& cursor, float W, float w, float mH)
{
    // W is the row's width, w the child's scaled width and mH the side margin. With W 320, w 50
    // and mH 10, right alignment gives 260. The percent case takes v as a fraction of the width
    // between the margins: 0.5 gives 10 + 300 * 0.5 = 160.
    const float v = param.val_x.val.pixel_val;
    switch (param.val_x.t)
    {
    case PARENT_CENTER:
        return (W - w) * 0.5f;
    case HORIZONTAL_LEFT:
        return mH;
    case HORIZONTAL_RIGHT:
        return W - w - mH;
    case ABS_WITH_PIXEL:
        return v;
    case ABS_WITH_PERCENT:
        return mH + (W - 2 * mH) * v;
    // Padding counts from the previous child's x, not from its right edge; REL_FLOW is the case
    // that starts at a right edge.
    case REF_PREV_X_INC:
        return cursor.previous.x + param.padding;
    case REF_PREV_X_DEC:
        return cursor.previous.x - param.padding;
    case REL_FLOW:
        return cursor.fFlowX + param.padding;
    default:
        return cursor.previous.x;
    }
}

// The y of one child; a child that reaches past the budget's top margin raises the budget.
float layoutY(const LayoutParam& param, LayoutCursor& cursor, float h, float mV)
{
    const float v = param.val_y.val.pixel_val;
    float& B = cursor.fBudget;
    float y = cursor.previous.y;
    switch (param.val_y.t)
    {
    case PARENT_CENTER:
        return (B / contentScale() - h) * 0.5f;
    case VERTICAL_TOP:
        return B - (h + mV);
    case VERTICAL_BOTTOM:
        // With a budget of 100 and a margin of 10, a child 90 high exceeds the free 80, so the
        // budget rises to 110 and the child keeps a margin on both sides.
        if (h > B - 2 * mV)
            B = h + 2 * mV;
        return mV;
    case ABS_WITH_PIXEL:
    case ABS_WITH_PERCENT:
    case REF_PREV_Y_INC:
        y = param.val_y.t == ABS_WITH_PIXEL     ? v
            : param.val_y.t == ABS_WITH_PERCENT ? (B - 2 * mV) * v
                                                : cursor.previous.y + param.padding;
        // A child at y 85 with height 20 ends at 105, past the 90 that a budget of 100 and a
        // margin of 10 allow, so the budget becomes 115.
        if (y + h > B - mV)
            B = y + h + mV;
        return y;
    case REF_PREV_Y_DEC:
        y = cursor.previous.y - (h + param.padding);
        // With the previous child at y 30, a height of 40 and a padding of 5, y would be -15. The
        // child is set on the margin at 10, and the budget grows by 25 + 10 = 35. Children already
        // placed are not moved up to match.
        if (y < mV)
        {
            B += (mV - y) + mV;
            y = mV;
        }
        return y;
    case REL_FLOW:
        // The flow point's y stays 0.
        y = param.padding;
        if (y + h > B - mV)
            B = h + mV;
        return y;
    default:
        return y;
    }
}

} // namespace

RkCxListItem::RkCxListItem()
    : m_bSelected(false), m_tLineColor{0, 0, 0}, m_tSelectedStart{0, 0, 0}, m_tSelectedEnd{0, 0, 0},
      m_bDrawTopLine(false), m_bDrawBottomLine(false), m_bDrawSelected(true), m_tMargin(10, 10),
      m_bSilent(false), m_bControlTookTouch(false)
{
}

// The row has no size until addListItem calls resize. It is autoreleased, so a list must take it
// or the caller must retain it.
RkCxListItem* RkCxListItem::itemWithColor(ccColor3B color)
{
    RkCxListItem* pItem = new RkCxListItem();
    pItem->initWithColorWidthHeight(ccc4(color.r, color.g, color.b, 255), 0, 0);
    pItem->setIsTouchEnabled(true);
    pItem->autorelease();
    return pItem;
}

void RkCxListItem::registerWithTouchDispatcher()
{
    CCTouchDispatcher::sharedDispatcher()->addTargetedDelegate(this, kTouchPriority, false);
}

void RkCxListItem::setSelectedColors(ccColor3B start, ccColor3B end)
{
    m_tSelectedStart = start;
    m_tSelectedEnd = end;
}

// Runs the colour layer's initialiser again with the present colour and opacity, so only the size
// changes. The controls are not rearranged here; that takes a layoutChildren call afterwards.
void RkCxListItem::resize(float fWidth, float fHeight)
{
    initWithColorWidthHeight(ccc4(m_tColor.r, m_tColor.g, m_tColor.b, m_cOpacity), fWidth, fHeight);
}

CCRect RkCxListItem::rect()
{
    const CCSize& size = getContentSize();
    return CCRect(m_tPosition.x - m_tAnchorPoint.x * size.width,
                  m_tPosition.y - m_tAnchorPoint.y * size.height, size.width, size.height);
}

// ---- layout

// A node that addChild refuses (it has another parent), or that leaves again as it enters, is not kept.
void RkCxListItem::addChildItem(CCNode* pNode, LayoutParam param, int nTag)
{
    if (!CC_CHECK(pNode != nullptr))
        return;
    addChild(pNode, 0, nTag);
    if (pNode->getParent() != this)
        return;
    // The layout works out lower-left corners, and with the relative anchor off, a node's position
    // is that corner.
    pNode->setIsRelativeAnchorPoint(false);
    m_layouts.insert(std::make_pair(pNode, param));
    takeOverTouches(pNode);
}

void RkCxListItem::addChildItem(CCNode* pNode, LayoutParam param)
{
    addChildItem(pNode, param, 0);
}

void RkCxListItem::addChildItem(CCNode* pNode)
{
    if (!CC_CHECK(pNode != nullptr))
        return;
    // The node's present position becomes its fixed layout, so a later pass puts it back where it
    // stood when it was added.
    LayoutParam param = CxLayout();
    param.val_x.t = ABS_WITH_PIXEL;
    param.val_x.val.pixel_val = pNode->getPosition().x;
    param.val_y.t = ABS_WITH_PIXEL;
    param.val_y.val.pixel_val = pNode->getPosition().y;
    addChildItem(pNode, param, 0);
}

void RkCxListItem::removeChild(CCNode* pChild, bool bCleanup)
{
    // The bookkeeping holds plain pointers and must let go before the base class removes the
    // child, which may destroy it. The parent test keeps a node that belongs elsewhere from
    // touching this row's entries.
    if (pChild && pChild->getParent() == this)
    {
        m_layouts.erase(pChild);
        forgetTouches(pChild);
    }
    CCLayerColor::removeChild(pChild, bCleanup);
}

void RkCxListItem::removeAllChildrenWithCleanup(bool bCleanup)
{
    m_layouts.clear();
    m_takenOver.clear();
    m_pressed.clear();
    CCLayerColor::removeAllChildrenWithCleanup(bCleanup);
}

// Walks the node and its descendants, never the entries: an entry's node may be gone.
void RkCxListItem::forgetTouches(CCNode* pNode)
{
    if (CCLayer* pLayer = asLayer(pNode))
    {
        m_takenOver.erase(std::remove(m_takenOver.begin(), m_takenOver.end(), pLayer), m_takenOver.end());
        m_pressed.erase(std::remove(m_pressed.begin(), m_pressed.end(), pLayer), m_pressed.end());
    }
    forEachChild(pNode, [this](CCNode* pChild) { forgetTouches(pChild); });
}

void RkCxListItem::layoutChildren()
{
    const CCSize& size = getContentSize();
    const float mH = m_tMargin.width, mV = m_tMargin.height;
    LayoutCursor cursor{size.height, CCPoint(0, 0), 0};
    CCArray* pChildren = getChildren();
    // Children are placed in array order, and each may depend on those before it through the
    // cursor. The first child without a layout entry, such as one added by plain addChild, ends
    // the pass, and those after it keep their positions.
    for (unsigned i = 0; pChildren && i < pChildren->count(); ++i)
    {
        CCNode* pChild = static_cast<CCNode*>(pChildren->objectAtIndex(i));
        auto entry = pChild ? m_layouts.find(pChild) : m_layouts.end();
        if (entry == m_layouts.end())
            return;
        const LayoutParam& param = entry->second;
        const float w = pChild->getContentSize().width * pChild->getScaleX();
        const float h = pChild->getContentSize().height * pChild->getScaleY();
        const float x = layoutX(param, cursor, size.width, w, mH);
        // A wrapping child leaves the flow point alone. Otherwise a child at x 10 with width 50
        // moves it to 60, and a following REL_FLOW child with padding 5 starts at 65.
        if (!param.wrap)
            cursor.fFlowX = x + w;
        const float y = layoutY(param, cursor, h, mV);
        pChild->setPosition(CCPoint(x, y));
        cursor.previous = CCPoint(x, y);
    }
}

// ---- drawing

void RkCxListItem::updateColor()
{
    if (!m_bSelected)
    {
        CCLayerColor::updateColor();
        return;
    }
    // The first two corners of the quad are the bottom ones, so the start colour lies at the
    // bottom and the end colour at the top.
    const ccColor3B bottom = m_tSelectedStart, top = m_tSelectedEnd;
    for (int corner = 0; corner < 4; ++corner)
    {
        const ccColor3B& c = corner < 2 ? bottom : top;
        m_tQuadColors[corner] = ccColor4B{c.r, c.g, c.b, m_cOpacity};
    }
}

bool RkCxListItem::isCulled()
{
    CCNode* pParent = getParent();
    if (!pParent)
        return false;
    // Adding the parent's offset turns the row's y into its place in the view. A row of height 40
    // at y -50 ends at -10 and is skipped; once the layer has risen by 50, it is drawn. Only the
    // vertical axis is tested.
    const float y = m_tPosition.y + pParent->getPosition().y;
    return y > pParent->getContentSize().height || y + getContentSize().height < 0;
}

void RkCxListItem::drawLines()
{
    glDisable(GL_LINE_SMOOTH);
    if (!m_bDrawTopLine && !m_bDrawBottomLine)
        return;
    const CCSize& size = getContentSize();
    glLineWidth(1);
    glColor4ub(m_tLineColor.r, m_tLineColor.g, m_tLineColor.b, 255);
    // The half unit puts a line of width 1 in the middle of the outermost pixel row instead of on
    // its edge. The colour is set back to white afterwards because it is GL state that later
    // drawing would inherit.
    if (m_bDrawTopLine)
        ccDrawLine(CCPoint(0, size.height - 0.5f), CCPoint(size.width, size.height - 0.5f));
    if (m_bDrawBottomLine)
        ccDrawLine(CCPoint(0, 0.5f), CCPoint(size.width, 0.5f));
    glColor4ub(255, 255, 255, 255);
}

void RkCxListItem::draw()
{
    if (isCulled())
        return;
    // Refreshed on each draw, so a change of selection or colours shows without another call. A
    // selected row with m_bDrawSelected off draws no background, only its lines.
    updateColor();
    if (!m_bSelected)
    {
        CCLayerColor::draw();
    }
    else if (m_bDrawSelected)
    {
        // The colour layer's quad and blending, with the corners' colours interpolated.
        glShadeModel(GL_SMOOTH);
        CCLayerColor::draw();
        glShadeModel(GL_FLAT);
    }
    drawLines();
}

// ---- touches

void RkCxListItem::takeOverTouches(CCNode* pNode)
{
    if (!pNode)
        return;
    if (CCLayer* pLayer = asLayer(pNode))
    {
        // A layer taken over stops getting touches from the dispatcher and gets them from this row
        // instead. Layers with touches already off are not recorded, so a second call adds no
        // duplicates, but their children are still searched.
        if (pLayer->getIsTouchEnabled())
        {
            m_takenOver.push_back(pLayer);
            pLayer->setIsTouchEnabled(false);
        }
    }
    forEachChild(pNode, [this](CCNode* pChild) { takeOverTouches(pChild); });
}

void RkCxListItem::clearNestedLists()
{
    forEachChild(this,
                 [](CCNode* pChild)
                 {
                     if (pChild && pChild->m_nNodeKind == kListKind)
                         if (auto* pList = dynamic_cast<RkCxList*>(pChild))
                             pList->clear();
                 });
    // disableAllCtrlEvent may have recorded layers inside the nested lists, and clear has just
    // removed those. Keeping the plain pointers would leave them dangling.
    m_takenOver.clear();
    m_pressed.clear();
}

bool RkCxListItem::isPressed(CCLayer* pLayer) const
{
    return std::find(m_pressed.begin(), m_pressed.end(), pLayer) != m_pressed.end();
}

bool RkCxListItem::isTakenOver(CCLayer* pLayer) const
{
    return std::find(m_takenOver.begin(), m_takenOver.end(), pLayer) != m_takenOver.end();
}

void RkCxListItem::routeToChildren(CCNode* pNode, int nEvent, CCTouch* pTouch, CCEvent* pEvent)
{
    // A handler may change the children: walk a retained copy.
    CCArray* pChildren = pNode->getChildren();
    if (!pChildren || pChildren->count() == 0)
        return;
    std::vector<CCNode*> children;
    for (unsigned i = 0; i < pChildren->count(); ++i)
    {
        CCNode* pChild = static_cast<CCNode*>(pChildren->objectAtIndex(i));
        pChild->retain();
        children.push_back(pChild);
    }
    // The reference is given up only after the child's turn, so a child that an earlier handler
    // removed still exists when it is reached.
    for (CCNode* pChild : children)
    {
        routeTouch(pChild, nEvent, pTouch, pEvent);
        pChild->release();
    }
}

void RkCxListItem::routeTouch(CCNode* pNode, int nEvent, CCTouch* pTouch, CCEvent* pEvent)
{
    if (!pNode)
        return;
    CCLayer* pLayer = asLayer(pNode);
    // A pressed layer gets its end even if the finger has slid off it; otherwise it would never
    // learn that the touch is over. Layers under the finger receive the end too, pressed or not.
    // For everything else, a miss skips the node and all its descendants.
    const bool bPressedEnd = nEvent == kRouteEnded && pLayer && isPressed(pLayer);
    if (!bPressedEnd && !touchOnNodeAndAncestors(pNode, pTouch))
        return;
    if (pLayer)
    {
        switch (nEvent)
        {
        case kRouteBegan:
            // Every layer that is hit gets the call, but only one that accepts and was taken over
            // counts as pressed. The list is consulted after the handler, which may have made the
            // row forget the layer.
            if (pLayer->ccTouchBegan(pTouch, pEvent) && isTakenOver(pLayer))
            {
                m_pressed.push_back(pLayer);
                m_bControlTookTouch = true;
            }
            break;
        case kRouteEnded:
            pLayer->ccTouchEnded(pTouch, pEvent);
            break;
        case kRouteMoved:
            pLayer->ccTouchMoved(pTouch, pEvent);
            break;
        case kRouteCancelled:
            pLayer->ccTouchCancelled(pTouch, pEvent);
            break;
        default:
            break;
        }
    }
    routeToChildren(pNode, nEvent, pTouch, pEvent);
}

bool RkCxListItem::ccTouchBegan(CCTouch* pTouch, CCEvent* pEvent)
{
    // Leftovers are possible, since an end that arrives while the row is silent returns before
    // clearing. Both resets therefore come ahead of the silent check.
    m_pressed.clear();
    m_bControlTookTouch = false;
    if (m_bSilent || !pTouch)
        return false;
    const CCSize& size = getContentSize();
    if (CCRect::CCRectContainsPoint(CCRect(0, 0, size.width, size.height), convertTouchToNodeSpace(pTouch)))
        routeToChildren(this, kRouteBegan, pTouch, pEvent);
    // The row claims the touch even when it falls outside its bounds; only the forwarding to
    // children depends on the position.
    return true;
}

void RkCxListItem::ccTouchMoved(CCTouch* pTouch, CCEvent* pEvent)
{
    if (!m_bSilent && pTouch)
        routeToChildren(this, kRouteMoved, pTouch, pEvent);
}

void RkCxListItem::ccTouchEnded(CCTouch* pTouch, CCEvent* pEvent)
{
    if (m_bSilent)
        return;
    if (pTouch)
        routeToChildren(this, kRouteEnded, pTouch, pEvent);
    // Cleared only after routing, because routeTouch looks here to decide who gets an end outside
    // its bounds. A null touch skips the routing but still clears.
    m_pressed.clear();
}

void RkCxListItem::ccTouchCancelled(CCTouch* pTouch, CCEvent* pEvent)
{
    if (m_bSilent)
        return;
    routeToChildren(this, kRouteCancelled, pTouch, pEvent);
    m_pressed.clear();
}

} // namespace RkCxControl
