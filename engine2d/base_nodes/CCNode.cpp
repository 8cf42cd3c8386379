// The scene-graph node.
#include "CCNode.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <unordered_set>
#include <utility>
#include <vector>

#include "CCAction.h"
#include "CCActionManager.h"
#include "CCArray.h"
#include "CCCamera.h"
#include "CCDirector.h"
#include "CCGrid.h"
#include "CCScheduler.h"
#include "CCScriptSupport.h"
#include "CCTouch.h"
#include "CCCommon.h"
#include "ccMacros.h"

namespace engine2d
{

namespace
{

// Keeps a tree of reference-counted nodes and takes it on and off the stage. A parent's array owns
// its children in z-order, while a child's link back to its parent owns nothing. Entering goes
// through enterChild, onEnter and enterNode, children first; leaving goes through detachChild,
// onExit and, on request, cleanup. m_bIsEntering and m_bIsRunning record how far this has got, and
// since handlers may change the tree at each step, the walks use snapshots and check parent and
// state again. Geometry setters mark a cached matrix dirty, which nodeToParentTransform rebuilds
// on demand for the world and point conversions.
const float kDegreesToRadians = 0.017453292f;

// Asked on every move: the director, a static object, is looked up once.
float contentScaleFactor()
{
    static CCDirector* const s_pDirector = CCDirector::sharedDirector();
    // The factor itself is read afresh on each call; what is kept between calls is the pointer.
    return s_pDirector->getContentScaleFactor();
}

CCScriptEngineProtocol* scriptEngine()
{
    return CCScriptEngineManager::sharedScriptEngineManager()->getScriptEngine();
}

// The children as they were when a walk began, each kept alive until the walk is over, so that
// handlers that add or remove children meanwhile cannot break the walk.
class ChildrenSnapshot
{
  public:
    explicit ChildrenSnapshot(CCArray* pChildren)
    {
        if (!pChildren)
            return;
        m_children.reserve(pChildren->count());
        for (unsigned int i = 0; i < pChildren->count(); ++i)
        {
            CCNode* pChild = static_cast<CCNode*>(pChildren->objectAtIndex(i));
            pChild->retain();
            m_children.push_back(pChild);
        }
    }
    ~ChildrenSnapshot()
    {
        for (CCNode* pChild : m_children)
            pChild->release();
    }
    ChildrenSnapshot(const ChildrenSnapshot&) = delete;
    ChildrenSnapshot& operator=(const ChildrenSnapshot&) = delete;

    const std::vector<CCNode*>& children() const { return m_children; }

  private:
    std::vector<CCNode*> m_children;
};

// Takes each node's first entry out of the array, keeping the order of the rest: in one pass when the
// entries lie in the nodes' order (handlers did not reorder them), else by a lookup of those left over. A
// node added again meanwhile keeps its other entry.
void takeEntries(CCArray* pArray, const std::vector<CCNode*>& nodes)
{
    ccArray* pData = pArray->data;
    std::size_t uNext = 0;
    unsigned int uKept = 0;
    for (unsigned int i = 0; i < pData->num; ++i)
    {
        CCObject* pEntry = pData->items[i];
        if (uNext < nodes.size() && pEntry == nodes[uNext])
        {
            ++uNext;
            pEntry->release();
        }
        else
            pData->items[uKept++] = pEntry;
    }
    pData->num = uKept;
    if (uNext == nodes.size())
        return;
    std::unordered_multiset<const CCObject*> leftOver(nodes.begin() + uNext, nodes.end());
    uKept = 0;
    for (unsigned int i = 0; i < pData->num; ++i)
    {
        CCObject* pEntry = pData->items[i];
        const auto found = leftOver.find(pEntry);
        if (found != leftOver.end())
        {
            // Erases one occurrence, so each node left over gives up a single entry.
            leftOver.erase(found);
            pEntry->release();
        }
        else
            pData->items[uKept++] = pEntry;
    }
    pData->num = uKept;
}

// A point in points through a transform that works in pixels.
CCPoint applyInPixels(const CCPoint& point, const CCAffineTransform& t)
{
    float s = contentScaleFactor();
    if (s == 1.0f)
        return CCPointApplyAffineTransform(point, t);
    CCPoint p = CCPointApplyAffineTransform(CCPoint(point.x * s, point.y * s), t);
    return CCPoint(p.x / s, p.y / s);
}

} // namespace

// A node starts off stage and dirty, so that the first request for its matrix builds it. The child
// array, the camera and the link block stay null until something needs them.
CCNode::CCNode()
    : m_nNodeKind(1), m_nZOrder(0), m_fVertexZ(0.0f), m_fRotation(0.0f), m_fScaleX(1.0f), m_fScaleY(1.0f),
      m_fSkewX(0.0f), m_fSkewY(0.0f), m_pChildren(nullptr), m_pCamera(nullptr), m_pGrid(nullptr),
      m_nTag(kCCNodeTagInvalid), m_nScriptHandler(0), m_pUserData(nullptr),
      m_tTransform(CCAffineTransformIdentity), m_bIsVisible(true), m_bIsRunning(false),
      m_bIsRelativeAnchorPoint(true), m_bIsTransformDirty(true), m_bIsEntering(false),
      m_bIsEnteredByParent(false), m_pLinkBlock(nullptr)
{
}

CCNode::~CCNode()
{
    unregisterScriptHandler();
    CC_SAFE_RELEASE(m_pCamera);
    CC_SAFE_RELEASE(m_pGrid);
    if (m_pChildren)
    {
        // A child that someone else retains outlives this node, so its way up is cut before the
        // array lets go of it.
        for (unsigned int i = 0; i < m_pChildren->count(); ++i)
            static_cast<CCNode*>(m_pChildren->objectAtIndex(i))->setParent(nullptr);
        m_pChildren->release();
    }
    m_pParent.set(nullptr);
    // Links elsewhere may still point at the block. It is freed here if none do; otherwise its
    // node pointer is cleared and the last link to go frees it.
    CCNodeLink::nodeDied(m_pLinkBlock);
}

// Sets the upward link alone: the child array and the entered state are the business of addChild
// and detachChild. No reference is taken, since parent and child would otherwise keep each other
// alive.
void CCNode::setParent(CCNode* pParent)
{
    m_pParent.set(pParent);
}

CCNode* CCNode::node()
{
    CCNode* pNode = new CCNode();
    pNode->autorelease();
    return pNode;
}

// The buffer comes from new[] and passes to the caller, who must free it with delete[].
char* CCNode::description()
{
    char* pszDescription = new char[100];
    snprintf(pszDescription, 100, "<CCNode | Tag = %d>", m_nTag);
    return pszDescription;
}

// ---- properties

void CCNode::setTransformsDirty()
{
    m_bIsTransformDirty = true;
}

float CCNode::getVertexZ()
{
    return m_fVertexZ / contentScaleFactor();
}

void CCNode::setVertexZ(float fVertexZ)
{
    // Stored in pixels. The matrix need not be marked dirty: the affine transform has no z, and
    // the drawing walk reads this field by itself.
    m_fVertexZ = fVertexZ * contentScaleFactor();
}

void CCNode::setRotation(float fRotation)
{
    m_fRotation = fRotation;
    setTransformsDirty();
}

// A single scale exists while both axes agree; after setScaleX or setScaleY with different values,
// ask for the axes separately.
float CCNode::getScale()
{
    CC_CHECK(m_fScaleX == m_fScaleY);
    return m_fScaleX;
}

void CCNode::setScale(float fScale)
{
    m_fScaleX = m_fScaleY = fScale;
    setTransformsDirty();
}

void CCNode::setScaleX(float fScaleX)
{
    m_fScaleX = fScaleX;
    setTransformsDirty();
}

void CCNode::setScaleY(float fScaleY)
{
    m_fScaleY = fScaleY;
    setTransformsDirty();
}

void CCNode::setSkewX(float fSkewX)
{
    m_fSkewX = fSkewX;
    setTransformsDirty();
}

void CCNode::setSkewY(float fSkewY)
{
    m_fSkewY = fSkewY;
    setTransformsDirty();
}

// Position is held twice, in points for callers and in pixels for the matrix, so both setters must
// write both fields. With a factor of 2, (10, 20) in points is stored as (20, 40) in pixels.
void CCNode::setPosition(const CCPoint& position)
{
    m_tPosition = position;
    float s = contentScaleFactor();
    m_tPositionInPixels = s == 1.0f ? position : CCPoint(position.x * s, position.y * s);
    setTransformsDirty();
}

void CCNode::setPositionInPixels(const CCPoint& position)
{
    m_tPositionInPixels = position;
    float s = contentScaleFactor();
    m_tPosition = s == 1.0f ? position : CCPoint(position.x / s, position.y / s);
    setTransformsDirty();
}

void CCNode::setAnchorPoint(const CCPoint& point)
{
    if (CCPoint::CCPointEqualToPoint(point, m_tAnchorPoint))
        return;
    m_tAnchorPoint = point;
    // The anchor is a fraction of the content size: (0.5, 0.5) on 100 by 50 pixels gives (50, 25).
    m_tAnchorPointInPixels = CCPoint(m_tContentSizeInPixels.width * m_tAnchorPoint.x,
                                     m_tContentSizeInPixels.height * m_tAnchorPoint.y);
    setTransformsDirty();
}

void CCNode::setContentSize(const CCSize& size)
{
    if (CCSize::CCSizeEqualToSize(size, m_tContentSize))
        return;
    m_tContentSize = size;
    float s = contentScaleFactor();
    m_tContentSizeInPixels = s == 1.0f ? size : CCSize(size.width * s, size.height * s);
    // The anchor's fraction stays as it was, but its pixel position depends on the size and has to
    // follow it.
    m_tAnchorPointInPixels = CCPoint(m_tContentSizeInPixels.width * m_tAnchorPoint.x,
                                     m_tContentSizeInPixels.height * m_tAnchorPoint.y);
    setTransformsDirty();
}

void CCNode::setContentSizeInPixels(const CCSize& size)
{
    // Compares in pixels, the unit of the argument; the size in points is derived from it below.
    if (CCSize::CCSizeEqualToSize(size, m_tContentSizeInPixels))
        return;
    m_tContentSizeInPixels = size;
    float s = contentScaleFactor();
    m_tContentSize = s == 1.0f ? size : CCSize(size.width / s, size.height / s);
    m_tAnchorPointInPixels = CCPoint(m_tContentSizeInPixels.width * m_tAnchorPoint.x,
                                     m_tContentSizeInPixels.height * m_tAnchorPoint.y);
    setTransformsDirty();
}

void CCNode::setIsRelativeAnchorPoint(bool bRelative)
{
    m_bIsRelativeAnchorPoint = bRelative;
    setTransformsDirty();
}

// Made on first use and owned by the node until its destructor; the caller gets no reference of
// its own.
CCCamera* CCNode::getCamera()
{
    if (!m_pCamera)
        m_pCamera = new CCCamera();
    return m_pCamera;
}

void CCNode::setGrid(CCGridBase* pGrid)
{
    // Retained before the old one is released, so that setting the same grid again cannot destroy
    // it in between. Null takes the grid away.
    CC_SAFE_RETAIN(pGrid);
    CC_SAFE_RELEASE(m_pGrid);
    m_pGrid = pGrid;
}

bool CCNode::hasActiveGrid() const
{
    return m_pGrid && m_pGrid->getIsActive();
}

// ---- children

namespace
{

// The levels below the node (0 for a leaf), walked without recursion.
unsigned int subtreeHeight(CCNode* pRoot)
{
    unsigned int uHeight = 0;
    std::vector<std::pair<CCNode*, unsigned int>> pending(1, std::make_pair(pRoot, 0u));
    while (!pending.empty())
    {
        const std::pair<CCNode*, unsigned int> entry = pending.back();
        pending.pop_back();
        uHeight = std::max(uHeight, entry.second);
        CCArray* pChildren = entry.first->getChildren();
        for (unsigned int i = 0; pChildren && i < pChildren->count(); ++i)
            pending.emplace_back(static_cast<CCNode*>(pChildren->objectAtIndex(i)), entry.second + 1);
    }
    return uHeight;
}

} // namespace

// Counts this node and its ancestors, then the child, then the levels below the child. A node with
// two ancestors has uDepth 3; a child with one level below it makes 3 + 1 + 1 = 5, which is
// compared with kCCNodeMaxDepth. The climb starts at this node, so adding a node to itself is
// refused as well.
bool CCNode::canTakeChild(const CCNode* pChild) const
{
    unsigned int uDepth = 0;
    for (const CCNode* pAncestor = this; pAncestor; pAncestor = pAncestor->m_pParent)
    {
        // A node inside its own subtree would make every walk endless.
        if (!CC_CHECK(pAncestor != pChild))
            return false;
        ++uDepth;
    }
    // Only a child with children of its own needs its subtree walked.
    CCNode* pNode = const_cast<CCNode*>(pChild);
    const unsigned int uBelow = pNode->m_pChildren && pNode->m_pChildren->count() ? subtreeHeight(pNode) : 0;
    if (uDepth + 1 + uBelow <= kCCNodeMaxDepth)
        return true;
    CCLogMessage("CCNode: a tree may be at most %u nodes deep, this child would make it %u", kCCNodeMaxDepth,
                 uDepth + 1 + uBelow);
    return false;
}

// Relies on the array being sorted by z and keeps it so; the drawing walk depends on that to split
// children into those behind and those in front. With z-orders 0, 0, 2 a new child of 0 goes to
// index 2. When the last child's z is not above the new one, it is appended without a search;
// otherwise the loop is bound to find a place.
void CCNode::insertChild(CCNode* pChild, int z)
{
    // After every child of an equal z-order.
    unsigned int uCount = m_pChildren->count();
    CCNode* pLast = uCount ? static_cast<CCNode*>(m_pChildren->lastObject()) : nullptr;
    if (!pLast || pLast->getZOrder() <= z)
    {
        m_pChildren->addObject(pChild);
    }
    else
    {
        for (unsigned int i = 0; i < uCount; ++i)
        {
            if (static_cast<CCNode*>(m_pChildren->objectAtIndex(i))->getZOrder() > z)
            {
                m_pChildren->insertObject(pChild, i);
                break;
            }
        }
    }
    pChild->m_nZOrder = z;
}

void CCNode::addChild(CCNode* pChild)
{
    // Checked here too, because the z-order and tag are read from the child before the full
    // overload can test it.
    if (!CC_CHECK(pChild != NULL))
        return;
    addChild(pChild, pChild->m_nZOrder, pChild->m_nTag);
}

void CCNode::addChild(CCNode* pChild, int zOrder)
{
    if (!CC_CHECK(pChild != NULL))
        return;
    addChild(pChild, zOrder, pChild->m_nTag);
}

// The child must have no parent yet: moving a node means removing it from the old parent first. A
// refused child leaves both nodes unchanged.
void CCNode::addChild(CCNode* pChild, int zOrder, int tag)
{
    if (!CC_CHECK(pChild != NULL) || !CC_CHECK(pChild->m_pParent == NULL) || !canTakeChild(pChild))
        return;
    if (!m_pChildren)
    {
        m_pChildren = new CCArray();
        m_pChildren->initWithCapacity(4);
    }
    // The child is in the array, tagged and linked before it enters, so its enter handlers already
    // find it in the tree.
    insertChild(pChild, zOrder);
    pChild->setTag(tag);
    pChild->setParent(this);
    // Off stage nothing more happens; the child enters when this node does.
    if (!m_bIsRunning)
        return;
    // An enter handler may remove the child and with it the array's reference.
    pChild->retain();
    enterChild(pChild);
    // Tested again because the entry may have ended with the child gone or under another parent.
    if (pChild->m_bIsRunning && pChild->m_pParent == this)
        pChild->onEnterTransitionDidFinish();
    pChild->release();
}

void CCNode::reorderChild(CCNode* pChild, int zOrder)
{
    if (!CC_CHECK(pChild != NULL))
        return;
    if (!CC_CHECK(m_pChildren && m_pChildren->containsObject(pChild)))
        return;
    // The array may hold the last reference, which removeObject gives up. The child is taken out
    // first so that insertChild sees a sorted list without it; it neither exits nor enters.
    pChild->retain();
    m_pChildren->removeObject(pChild);
    insertChild(pChild, zOrder);
    pChild->release();
}

// Does all of a removal except taking the child from the array, which the caller does when this
// returns true. The parent link is cut last, so exit handlers and cleanup can still reach the
// parent.
bool CCNode::detachChild(CCNode* pChild, bool doCleanup)
{
    // A child in the middle of its entry must exit as well; that is what makes enterNode stop.
    if (pChild->isRunningOrEntering())
        pChild->onExit();
    // The exit handler may have taken the child away already.
    if (pChild->m_pParent != this)
        return false;
    if (doCleanup)
        pChild->cleanup();
    pChild->setParent(nullptr);
    return true;
}

void CCNode::removeChild(CCNode* pChild, bool cleanup)
{
    if (!m_pChildren || !pChild || !m_pChildren->containsObject(pChild))
        return;
    pChild->retain();
    // On false a handler has already removed the child, so the array is left as that handler made
    // it.
    if (detachChild(pChild, cleanup))
        m_pChildren->removeObject(pChild);
    pChild->release();
}

// The children leave in order and are taken from the array together once all have left: one by one, each
// would move every later child down.
void CCNode::removeAllChildrenWithCleanup(bool cleanup)
{
    ChildrenSnapshot snapshot(m_pChildren);
    std::vector<CCNode*> detached;
    detached.reserve(snapshot.children().size());
    for (CCNode* pChild : snapshot.children())
    {
        // A handler of an earlier sibling may have removed this one already. Until takeEntries
        // runs, detached children remain in the array with their parent link cleared.
        if (pChild->m_pParent == this && detachChild(pChild, cleanup))
            detached.push_back(pChild);
    }
    if (!detached.empty())
        takeEntries(m_pChildren, detached);
}

// If the parent held the last reference, this node is destroyed during the call, so a caller must
// not use it afterwards without a reference of its own.
void CCNode::removeFromParentAndCleanup(bool cleanup)
{
    if (m_pParent)
        m_pParent->removeChild(this, cleanup);
}

// Removes one child at most, the first in z-order with the tag.
void CCNode::removeChildByTag(int tag, bool cleanup)
{
    if (!CC_CHECK(tag != kCCNodeTagInvalid))
        return;
    CCNode* pChild = getChildByTag(tag);
    if (pChild)
        removeChild(pChild, cleanup);
}

// Searches direct children in z-order, not deeper levels, and returns the first match or null. The
// invalid tag is refused because it is what every node starts with.
CCNode* CCNode::getChildByTag(int aTag)
{
    if (!CC_CHECK(aTag != kCCNodeTagInvalid))
        return nullptr;
    if (!m_pChildren)
        return nullptr;
    for (unsigned int i = 0; i < m_pChildren->count(); ++i)
    {
        CCNode* pChild = static_cast<CCNode*>(m_pChildren->objectAtIndex(i));
        if (pChild->m_nTag == aTag)
            return pChild;
    }
    return nullptr;
}

// ---- life

template <class Visitor> void CCNode::forEachChildStillHere(Visitor visitor)
{
    // Spares leaves the building of a snapshot.
    if (!m_pChildren || m_pChildren->count() == 0)
        return;
    ChildrenSnapshot snapshot(m_pChildren);
    for (CCNode* pChild : snapshot.children())
    {
        if (pChild->m_pParent == this)
            visitor(pChild);
    }
}

void CCNode::callScriptHandler(int nEvent)
{
    if (!m_nScriptHandler)
        return;
    if (CCScriptEngineProtocol* pEngine = scriptEngine())
        pEngine->executeHandlerWithInt(m_nScriptHandler, nEvent);
}

// Marks the entry as coming from the parent, so that mayEnter can refuse it if the parent has left
// the stage before the child's own enterNode runs. The old mark is put back rather than cleared,
// in case entries nest.
void CCNode::enterChild(CCNode* pChild)
{
    const bool bWasEnteredByParent = pChild->m_bIsEnteredByParent;
    pChild->m_bIsEnteredByParent = true;
    pChild->onEnter();
    pChild->m_bIsEnteredByParent = bWasEnteredByParent;
}

// A node that is already on stage does not enter twice. One entered directly, not through
// enterChild, needs no running parent, which lets the root of a tree start.
bool CCNode::mayEnter()
{
    if (isRunningOrEntering())
        return false;
    return !m_bIsEnteredByParent || (m_pParent && m_pParent->isRunningOrEntering());
}

void CCNode::onEnter()
{
    enterNode();
}

// An exit during the entry (the node or one above it left) clears m_bIsEntering: the entry ends there.
bool CCNode::enterNode()
{
    if (!mayEnter())
        return false;
    retain();
    // Set before the children enter: their mayEnter accepts a parent that is entering though not
    // yet running.
    m_bIsEntering = true;
    // A second pass enters children that a handler added while this node was not yet running.
    for (int pass = 0; pass < 2; ++pass)
    {
        forEachChildStillHere(
            [this](CCNode* pChild)
            {
                // Asked for each child, as a sibling's handler may have ended this entry; it also
                // keeps the second pass from entering again what the first one did.
                if (m_bIsEntering && !pChild->isRunningOrEntering())
                    enterChild(pChild);
            });
    }
    // Read before the flag is cleared below: still set means that no exit came in between.
    const bool bStays = m_bIsEntering;
    if (bStays)
    {
        m_bIsEntering = false;
        resumeSchedulerAndActions();
        m_bIsRunning = true;
        callScriptHandler(kCCNodeOnEnter);
        // The script handler may have taken the node off stage, in which case the exit has been
        // reported and an entry must not follow it.
        if (m_bIsRunning)
            onLifeEvent(LifeEvent::Entered);
    }
    release();
    return bStays && m_bIsRunning;
}

void CCNode::onEnterTransitionDidFinish()
{
    forEachChildStillHere([](CCNode* pChild) { pChild->onEnterTransitionDidFinish(); });
}

// A node that exits while it enters has not told its handler of an entry: the handler hears of no exit.
void CCNode::onExit()
{
    // The handlers below may drop the other references to this node.
    retain();
    // Remembered because the flag is cleared before the script handler and the last event, which
    // both depend on it.
    const bool bWasRunning = m_bIsRunning;
    m_bIsEntering = false;
    if (bWasRunning)
        onLifeEvent(LifeEvent::Exiting);
    pauseSchedulerAndActions();
    m_bIsRunning = false;
    if (bWasRunning)
        callScriptHandler(kCCNodeOnExit);
    // Children leave after this node's own handler, the reverse of the entry, where they go first.
    forEachChildStillHere(
        [](CCNode* pChild)
        {
            if (pChild->isRunningOrEntering())
                pChild->onExit();
        });
    if (bWasRunning)
        onLifeEvent(LifeEvent::Exited);
    release();
}

// Removes actions and timers for good, here and in the whole subtree. A node removed without it
// keeps them paused by onExit, and they go on when it enters again.
void CCNode::cleanup()
{
    stopAllActions();
    unscheduleAllSelectors();
    forEachChildStillHere([](CCNode* pChild) { pChild->cleanup(); });
}

void CCNode::registerScriptHandler(int nHandler)
{
    // One handler at a time: the former reference is given back to the engine before its number is
    // overwritten. Zero means no handler.
    unregisterScriptHandler();
    m_nScriptHandler = nHandler;
    CCLogMessage("[LUA] Add CCNode event handler: %d", m_nScriptHandler);
}

void CCNode::unregisterScriptHandler()
{
    if (!m_nScriptHandler)
        return;
    CCScriptEngineProtocol* pEngine = scriptEngine();
    if (pEngine)
        pEngine->releaseHandlerRefId(m_nScriptHandler);
    CCLogMessage("[LUA] Remove CCNode event handler: %d", m_nScriptHandler);
    m_nScriptHandler = 0;
}

// ---- geometry

CCAffineTransform CCNode::nodeToParentTransform()
{
    if (!m_bIsTransformDirty)
        return m_tTransform;

    CCAffineTransform t = CCAffineTransformIdentity;
    const CCPoint& anchor = m_tAnchorPointInPixels;
    bool hasAnchor = anchor.x != 0.0f || anchor.y != 0.0f;
    // Undoes the shift at the end, so that on an unscaled, unrotated node the position places the
    // corner instead of the anchor, which still serves as the pivot.
    if (!m_bIsRelativeAnchorPoint && hasAnchor)
        t = CCAffineTransformTranslate(t, anchor.x, anchor.y);
    if (m_tPositionInPixels.x != 0.0f || m_tPositionInPixels.y != 0.0f)
        t = CCAffineTransformTranslate(t, m_tPositionInPixels.x, m_tPositionInPixels.y);
    if (m_fRotation != 0.0f)
        t = CCAffineTransformRotate(t, -m_fRotation * kDegreesToRadians);
    if (m_fSkewX != 0.0f || m_fSkewY != 0.0f)
    {
        // Gives x + y · tan(skewX) and y + x · tan(skewY): a skewX of 45 moves a point at height
        // 10 by 10 to the right.
        CCAffineTransform skew = CCAffineTransformMake(1.0f, tanf(m_fSkewY * kDegreesToRadians),
                                                       tanf(m_fSkewX * kDegreesToRadians), 1.0f, 0.0f, 0.0f);
        t = CCAffineTransformConcat(skew, t);
    }
    if (m_fScaleX != 1.0f || m_fScaleY != 1.0f)
        t = CCAffineTransformScale(t, m_fScaleX, m_fScaleY);
    if (hasAnchor)
        t = CCAffineTransformTranslate(t, -anchor.x, -anchor.y);

    m_tTransform = t;
    m_bIsTransformDirty = false;
    return m_tTransform;
}

CCAffineTransform CCNode::parentToNodeTransform()
{
    return CCAffineTransformInvert(nodeToParentTransform());
}

// Multiplies up to the root on each call and stores nothing, so a moved ancestor needs to mark no
// one but itself dirty. The vertex z and the camera do not take part.
CCAffineTransform CCNode::nodeToWorldTransform()
{
    CCAffineTransform t = nodeToParentTransform();
    for (CCNode* pAncestor = m_pParent; pAncestor; pAncestor = pAncestor->getParent())
        t = CCAffineTransformConcat(t, pAncestor->nodeToParentTransform());
    return t;
}

// Inverts the whole chain, so a zero scale on this node or an ancestor leaves nothing to invert.
CCAffineTransform CCNode::worldToNodeTransform()
{
    return CCAffineTransformInvert(nodeToWorldTransform());
}

CCPoint CCNode::convertToNodeSpace(const CCPoint& worldPoint)
{
    return applyInPixels(worldPoint, worldToNodeTransform());
}

CCPoint CCNode::convertToWorldSpace(const CCPoint& nodePoint)
{
    return applyInPixels(nodePoint, nodeToWorldTransform());
}

// Measures from the anchor instead of the corner: with the anchor at (50, 25), the node-space
// point (60, 25) becomes (10, 0).
CCPoint CCNode::convertToNodeSpaceAR(const CCPoint& worldPoint)
{
    CCPoint p = convertToNodeSpace(worldPoint);
    CCPoint anchor = anchorPointInPoints();
    return CCPoint(p.x - anchor.x, p.y - anchor.y);
}

CCPoint CCNode::convertToWorldSpaceAR(const CCPoint& nodePoint)
{
    CCPoint anchor = anchorPointInPoints();
    // The anchor is added before the transform, since the offset is in the node's own space and
    // must be scaled and turned with it.
    return convertToWorldSpace(CCPoint(nodePoint.x + anchor.x, nodePoint.y + anchor.y));
}

CCPoint CCNode::anchorPointInPoints()
{
    float s = contentScaleFactor();
    return CCPoint(m_tAnchorPointInPixels.x / s, m_tAnchorPointInPixels.y / s);
}

CCPoint CCNode::convertTouchToNodeSpace(CCTouch* pTouch)
{
    // Touches arrive in view coordinates with y pointing down; the director turns them into GL's,
    // with y up, which the world transform uses.
    CCPoint point = CCDirector::sharedDirector()->convertToGL(pTouch->locationInView(pTouch->view()));
    return convertToNodeSpace(point);
}

CCPoint CCNode::convertTouchToNodeSpaceAR(CCTouch* pTouch)
{
    CCPoint point = CCDirector::sharedDirector()->convertToGL(pTouch->locationInView(pTouch->view()));
    return convertToNodeSpaceAR(point);
}

CCPoint CCNode::convertToUISpace(const CCPoint& nodePoint)
{
    return CCDirector::sharedDirector()->convertToUI(convertToWorldSpace(nodePoint));
}

// The upright rectangle around the transformed content, in the parent's space: 100 by 50 turned by
// 90 degrees gives 50 by 100. Children that stick out are not counted.
CCRect CCNode::boundingBoxInPixels()
{
    CCRect rect(0.0f, 0.0f, m_tContentSizeInPixels.width, m_tContentSizeInPixels.height);
    return CCRectApplyAffineTransform(rect, nodeToParentTransform());
}

CCRect CCNode::boundingBox()
{
    CCRect rect = boundingBoxInPixels();
    float s = contentScaleFactor();
    return CCRect(rect.origin.x / s, rect.origin.y / s, rect.size.width / s, rect.size.height / s);
}

// ---- actions

CCAction* CCNode::runAction(CCAction* pAction)
{
    if (!CC_CHECK(pAction != NULL))
        return nullptr;
    CCActionManager* pManager = CCActionManager::sharedManager();
    if (pManager)
        pManager->addAction(pAction, this, !m_bIsRunning);
    return pAction;
}

void CCNode::stopAllActions()
{
    if (CCActionManager* pManager = CCActionManager::sharedManager())
        pManager->removeAllActionsFromTarget(this);
}

void CCNode::stopAction(CCAction* pAction)
{
    if (CCActionManager* pManager = CCActionManager::sharedManager())
        pManager->removeAction(pAction);
}

void CCNode::stopActionByTag(int tag)
{
    if (!CC_CHECK(tag != kCCActionTagInvalid))
        return;
    if (CCActionManager* pManager = CCActionManager::sharedManager())
        pManager->removeActionByTag(tag, this);
}

CCAction* CCNode::getActionByTag(int tag)
{
    if (!CC_CHECK(tag != kCCActionTagInvalid))
        return nullptr;
    CCActionManager* pManager = CCActionManager::sharedManager();
    return pManager ? pManager->getActionByTag(tag, this) : nullptr;
}

unsigned int CCNode::numberOfRunningActions()
{
    CCActionManager* pManager = CCActionManager::sharedManager();
    return pManager ? pManager->numberOfRunningActionsInTarget(this) : 0;
}

// ---- timers

void CCNode::schedule(SEL_SCHEDULE selector)
{
    schedule(selector, 0.0f);
}

// The interval is in seconds, 0 meaning every frame. Like an action, a timer set off stage waits
// for the node to enter.
void CCNode::schedule(SEL_SCHEDULE selector, ccTime interval)
{
    if (!CC_CHECK(selector) || !CC_CHECK(interval >= 0))
        return;
    CCScheduler::sharedScheduler()->scheduleSelector(selector, this, interval, !m_bIsRunning);
}

void CCNode::unschedule(SEL_SCHEDULE selector)
{
    if (selector)
        CCScheduler::sharedScheduler()->unscheduleSelector(selector, this);
}

void CCNode::unscheduleAllSelectors()
{
    CCScheduler::sharedScheduler()->unscheduleAllSelectorsForTarget(this);
}

void CCNode::scheduleUpdate()
{
    scheduleUpdateWithPriority(0);
}

// Lower priorities are updated earlier in a frame; scheduleUpdate uses 0.
void CCNode::scheduleUpdateWithPriority(int priority)
{
    CCScheduler::sharedScheduler()->scheduleUpdateForTarget(this, priority, !m_bIsRunning);
}

void CCNode::unscheduleUpdate()
{
    CCScheduler::sharedScheduler()->unscheduleUpdateForTarget(this);
}

// Pauses timers and actions together without removing them, so resumeSchedulerAndActions continues
// them where they stood. onExit calls it even for a node that was not running.
void CCNode::pauseSchedulerAndActions()
{
    CCScheduler::sharedScheduler()->pauseTarget(this);
    if (CCActionManager* pManager = CCActionManager::sharedManager())
        pManager->pauseTarget(this);
}

void CCNode::resumeSchedulerAndActions()
{
    CCScheduler::sharedScheduler()->resumeTarget(this);
    if (CCActionManager* pManager = CCActionManager::sharedManager())
        pManager->resumeTarget(this);
}

} // namespace engine2d
