// The layout container and its event node.
#include "ContainerLayer.h"

#include <algorithm>
#include <cmath>

#include "CCArray.h"
#include "CCDirector.h"
#include "CCSprite.h"
#include "CCTouch.h"
#include "CCTouchDispatcher.h"
#include "ccMacros.h"

using namespace engine2d;

namespace RkCxControl
{

namespace
{

// Taps move no further than this between began and ended.
const float kTapSlop = 4.0f;
// An axis on which the container is not larger than the window by this much does not pan.
const float kPanEpsilon = 0.001f;

CCPoint glLocation(CCTouch* pTouch)
{
    return CCDirector::sharedDirector()->convertToGL(pTouch->locationInView(pTouch->view()));
}

CCRect centredRect(CCNode* pNode)
{
    const CCSize& size = pNode->getContentSize();
    // The rectangle is centred on the origin to match touch coordinates relative to the anchor
    // point, so it covers the node's content only while the anchor point is in the middle.
    return CCRect(-size.width / 2, -size.height / 2, size.width, size.height);
}

bool touchInCentredRect(CCNode* pNode, CCTouch* pTouch)
{
    return CCRect::CCRectContainsPoint(centredRect(pNode), pNode->convertTouchToNodeSpaceAR(pTouch));
}

// One axis of a pan: the start position moved by the finger, kept so that no window edge shows past it.
float panAxis(float fExtent, float fWindow, float fStartPosition, float fStartLocation, float fLocation)
{
    if (fExtent - fWindow < kPanEpsilon)
        return fStartPosition;
    // A 600 wide container in a 480 window stays between -120 and 0: from 0, a finger moved 200 to
    // the left gives -120, and one moved to the right gives 0.
    const float fMoved = fLocation - fStartLocation + fStartPosition;
    return fMoved > 0 ? 0 : std::max(fWindow - fExtent, fMoved);
}

} // namespace

// ---- EventNode

void ContainerLayer::EventNode::onEnter()
{
    setIsTouchEnabled(true);
    CCLayerColor::onEnter();
}

void ContainerLayer::EventNode::onExit()
{
    setIsTouchEnabled(false);
    CCLayerColor::onExit();
}

void ContainerLayer::EventNode::registerWithTouchDispatcher()
{
    // Inside this class kTouchPriority is the event node's own constant, 999 below the
    // container's, not the container's of the same name.
    CCTouchDispatcher::sharedDispatcher()->addTargetedDelegate(this, kTouchPriority, true);
}

CCRect ContainerLayer::EventNode::rect()
{
    return centredRect(this);
}

bool ContainerLayer::EventNode::containsTouchLocation(CCTouch* pTouch)
{
    return touchInCentredRect(this, pTouch);
}

bool ContainerLayer::EventNode::isVisible(CCNode* pNode)
{
    for (; pNode; pNode = pNode->getParent())
        if (!pNode->getIsVisible())
            return false;
    return true;
}

bool ContainerLayer::EventNode::ccTouchBegan(CCTouch* pTouch, CCEvent*)
{
    if (!pTouch || !containsTouchLocation(pTouch) || !isVisible(this))
        return false;
    // addNodeWithLayout sets up what is checked here: exactly one child, the control, and a
    // container as parent.
    if (!CC_CHECK(m_pChildren) || !CC_CHECK(1 == m_pChildren->count()) || !CC_CHECK(getParent() != nullptr))
        return false;
    auto* pContainer = dynamic_cast<ContainerLayer*>(getParent());
    if (!CC_CHECK(pContainer != nullptr))
        return false;
    // The test of this node and its ancestors does not reach the control, which is a child, so its
    // own flag is checked separately.
    CCNode* pControl = static_cast<CCNode*>(m_pChildren->objectAtIndex(0));
    if (!pControl->getIsVisible())
        return false;
    // The click is reported when the touch begins, without waiting for the finger to lift.
    pContainer->onClick(m_nEventId, pControl, pTouch);
    return true;
}

// ---- ContainerLayer

ContainerLayer::ContainerLayer()
    : m_bDraggable(false), m_nIdle(1), m_pBackground(nullptr), m_pCurrentTouch(nullptr)
{
}

ContainerLayer::~ContainerLayer()
{
    // Gives back the reference that setBackground kept from new; the child list has its own.
    CC_SAFE_RELEASE(m_pBackground);
}

ContainerLayer* ContainerLayer::node()
{
    ContainerLayer* pLayer = new ContainerLayer();
    if (!pLayer->init())
    {
        pLayer->release();
        return nullptr;
    }
    // The caller gets no reference of its own and must retain the layer or add it to a parent to
    // keep it.
    pLayer->autorelease();
    return pLayer;
}

void ContainerLayer::onEnter()
{
    setIsTouchEnabled(true);
    CCLayerColor::onEnter();
}

void ContainerLayer::onExit()
{
    setIsTouchEnabled(false);
    CCLayerColor::onExit();
}

void ContainerLayer::registerWithTouchDispatcher()
{
    CCTouchDispatcher::sharedDispatcher()->addTargetedDelegate(this, kTouchPriority, false);
}

void ContainerLayer::onClick(int, CCNode*, CCTouch*) {}

bool ContainerLayer::initWithWidthHeight(float, float)
{
    return CC_CHECK(false);
}

CCRect ContainerLayer::rect()
{
    return centredRect(this);
}

bool ContainerLayer::containsTouchLocation(CCTouch* pTouch)
{
    return touchInCentredRect(this, pTouch);
}

void ContainerLayer::setBackground(CCTexture2D* pTexture)
{
    if (!m_pBackground)
    {
        // The reference from new is kept on purpose, so the pointer stays valid even if the sprite
        // is removed from the children.
        m_pBackground = new CCSprite();
        m_pBackground->initWithTexture(pTexture);
        addChild(m_pBackground, -100);
    }
    m_pBackground->setTexture(pTexture);
    // Centred for the content size of this moment; after a change of size the background has to be
    // set again.
    m_pBackground->setPosition(CCPoint(m_tContentSize.width / 2, m_tContentSize.height / 2));
}

void ContainerLayer::addChildWithLayout(CCNode* pNode, int nZOrder, int nTag, LayoutParam param)
{
    if (!CC_CHECK(pNode != nullptr))
        return;
    // The position then means the lower left corner, which is what placeX and placeY work out.
    pNode->setIsRelativeAnchorPoint(false);
    addChild(pNode, nZOrder, nTag);
    layoutChild(pNode, param);
}

void ContainerLayer::addNodeWithLayout(int nEventId, CCNode* pNode, int nZOrder, int nTag, LayoutParam param)
{
    if (!CC_CHECK(pNode != nullptr))
        return;
    const CCSize size = pNode->getContentSize();
    EventNode* pEventNode = new EventNode(nEventId);
    // Alpha 0 keeps the layer unseen. Its size is taken from the control now, so the touch area
    // does not follow a later change of the control's size.
    pEventNode->initWithColorWidthHeight(ccc4(255, 0, 0, 0), size.width, size.height);
    pNode->setIsRelativeAnchorPoint(true);
    // The control keeps its anchor point and sits in the middle of the event node, so with a
    // centred anchor it covers the node exactly.
    pNode->setPosition(CCPoint(size.width / 2, size.height / 2));
    pEventNode->addChild(pNode);
    // z and tag go to the event node, so looking up the tag finds the wrapper and not the control.
    addChild(pEventNode, nZOrder, nTag);
    pEventNode->setIsRelativeAnchorPoint(false);
    // addChild holds the node from here on, so the reference from new is dropped.
    pEventNode->release();
    layoutChild(pEventNode, param);
}

float ContainerLayer::placeX(const LayoutParam& param, float fWidth, float fChildWidth)
{
    switch (param.val_x.t)
    {
    case PARENT_CENTER:
        return (fWidth - fChildWidth) * 0.5f;
    case ABS_WITH_PIXEL:
        return param.val_x.val.pixel_val;
    case ABS_WITH_PERCENT:
        // percent_val is a fraction: 0.5 of a width of 480 gives 240.
        return fWidth * param.val_x.val.percent_val;
    case REL_FLOW:
    {
        // The cursor is the right edge of the last flowed child. With padding 10 and two children
        // 50 wide, the first goes to 10 and leaves the cursor at 60, the second goes to 70.
        const float x = m_tFlow.x + param.padding;
        m_tFlow.x = m_tFlow.x + fChildWidth + param.padding;
        return x;
    }
    default:
        return 0;
    }
}

float ContainerLayer::placeY(const LayoutParam& param, float fHeight, float fChildHeight)
{
    switch (param.val_y.t)
    {
    case PARENT_CENTER:
        return (fHeight - fChildHeight) * 0.5f;
    case ABS_WITH_PIXEL:
        return param.val_y.val.pixel_val;
    case ABS_WITH_PERCENT:
        return fHeight * param.val_y.val.percent_val;
    case REL_FLOW:
    {
        const float fBelow = m_tFlow.y + param.padding;
        const float y = fHeight >= fBelow + fChildHeight ? fBelow : fBelow + fChildHeight;
        // The y cursor is separate from the x cursor and moves on by padding and height, whichever
        // position was chosen.
        m_tFlow.y = fBelow + fChildHeight;
        return y;
    }
    default:
        return 0;
    }
}

void ContainerLayer::layoutChild(CCNode* pNode, LayoutParam param)
{
    if (!CC_CHECK(pNode != nullptr))
        return;
    const CCSize& size = getContentSize();
    const CCSize& child = pNode->getContentSize();
    // Call each once per placement: with REL_FLOW they move the cursor, so laying out the same
    // child again puts it further along. The axes are independent, so one may flow while the other
    // is centred.
    const float x = placeX(param, size.width, child.width);
    const float y = placeY(param, size.height, child.height);
    pNode->setPosition(CCPoint(x, y));
}

bool ContainerLayer::ccTouchBegan(CCTouch* pTouch, CCEvent*)
{
    if (!pTouch || !containsTouchLocation(pTouch) || !getIsVisible())
        return false;
    // The hook runs first so that a derived class can look at the touch and then refuse it through
    // isGiveUpTouch.
    beforeClick(pTouch);
    if (isGiveUpTouch())
        return false;
    m_pCurrentTouch = pTouch;
    // Both starting points are needed by panTo, and the location also by the tap test in
    // ccTouchEnded.
    m_tTouchStartPosition = getPosition();
    m_tTouchStartLocation = glLocation(pTouch);
    if (m_bDraggable)
    {
        // While one touch pans the container, another is refused.
        if (m_nIdle != 1)
            return false;
        m_nIdle = 0;
    }
    return true;
}

void ContainerLayer::panTo(const CCPoint& location)
{
    const CCSize& size = getContentSize();
    const CCSize window = CCDirector::sharedDirector()->getWinSize();
    // Worked out from the start of the touch and not from the last move, so a finger that
    // overshoots an edge and comes back finds the container under it again.
    const float x =
        panAxis(size.width, window.width, m_tTouchStartPosition.x, m_tTouchStartLocation.x, location.x);
    const float y =
        panAxis(size.height, window.height, m_tTouchStartPosition.y, m_tTouchStartLocation.y, location.y);
    setPosition(CCPoint(x, y));
}

void ContainerLayer::ccTouchMoved(CCTouch* pTouch, CCEvent*)
{
    if (!pTouch || !m_bDraggable || m_nIdle != 0 || !containsTouchLocation(pTouch) || !getIsVisible())
        return;
    panTo(glLocation(pTouch));
}

void ContainerLayer::ccTouchEnded(CCTouch* pTouch, CCEvent*)
{
    if (m_bDraggable)
    {
        // Reset before any other test, so a touch that ends outside the container still frees it
        // for the next pan.
        m_nIdle = 1;
        return;
    }
    if (!pTouch || !containsTouchLocation(pTouch) || !getIsVisible())
        return;
    const CCPoint end = glLocation(pTouch);
    const float fDistance = std::hypot(end.x - m_tTouchStartLocation.x, end.y - m_tTouchStartLocation.y);
    // Ending 3 across and 2 up is about 3.6 away and counts as a tap; 3 and 3 is about 4.2 and
    // does not.
    if (fDistance <= kTapSlop)
        onClick(m_pCurrentTouch);
}

void ContainerLayer::ccTouchCancelled(CCTouch*, CCEvent*)
{
    // Without this a cancelled pan would leave m_nIdle at 0, and every later touch would be
    // refused.
    if (m_bDraggable)
        m_nIdle = 1;
}

} // namespace RkCxControl
