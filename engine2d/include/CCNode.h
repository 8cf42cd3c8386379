// The scene-graph node: transform, z-ordered children, drawing, life events, actions and timers.
#ifndef ENGINE2D_CCNODE_H
#define ENGINE2D_CCNODE_H

#include <GL/gl.h>
#include <typeinfo>

#include "CCAffineTransform.h"
#include "CCGeometry.h"
#include "CCNodeLink.h"
#include "CCObject.h"

namespace engine2d
{

class CCAction;
class CCArray;
class CCCamera;
class CCGridBase;
class CCTouch;
class CCRGBAProtocol;
class CCLabelProtocol;

enum
{
    kCCNodeTagInvalid = -1,
};

// The most nodes from a root down to a leaf: the walks over a tree recurse once per level, and addChild
// refuses a child that would make its tree deeper.
const unsigned int kCCNodeMaxDepth = 1000;

// The integer a node's script handler receives.
enum
{
    kCCNodeOnEnter = 0,
    kCCNodeOnExit = 1,
};

class CCNode : public CCObject, public SelectorProtocol
{
  public:
    CCNode();

    static CCNode* node();

    void selectorProtocolRetain() override { retain(); }
    void selectorProtocolRelease() override { release(); }

    virtual int getZOrder() { return m_nZOrder; }
    virtual float getVertexZ();
    virtual void setVertexZ(float fVertexZ);
    virtual float getRotation() { return m_fRotation; }
    virtual void setRotation(float fRotation);
    virtual float getScale();
    virtual void setScale(float fScale);
    virtual float getScaleX() { return m_fScaleX; }
    virtual void setScaleX(float fScaleX);
    virtual float getScaleY() { return m_fScaleY; }
    virtual void setScaleY(float fScaleY);
    virtual const CCPoint& getPosition() { return m_tPosition; }
    virtual void setPosition(const CCPoint& position);
    virtual const CCPoint& getPositionInPixels() { return m_tPositionInPixels; }
    virtual void setPositionInPixels(const CCPoint& position);
    virtual float getSkewX() { return m_fSkewX; }
    virtual void setSkewX(float fSkewX);
    virtual float getSkewY() { return m_fSkewY; }
    virtual void setSkewY(float fSkewY);
    virtual CCArray* getChildren() { return m_pChildren; }
    virtual CCCamera* getCamera();
    virtual CCGridBase* getGrid() { return m_pGrid; }
    virtual void setGrid(CCGridBase* pGrid);
    virtual bool getIsVisible() { return m_bIsVisible; }
    virtual void setIsVisible(bool bIsVisible) { m_bIsVisible = bIsVisible; }
    virtual const CCPoint& getAnchorPoint() { return m_tAnchorPoint; }
    virtual void setAnchorPoint(const CCPoint& point);
    virtual const CCPoint& getAnchorPointInPixels() { return m_tAnchorPointInPixels; }
    virtual const CCSize& getContentSize() { return m_tContentSize; }
    virtual void setContentSize(const CCSize& size);
    virtual const CCSize& getContentSizeInPixels() { return m_tContentSizeInPixels; }
    virtual void setContentSizeInPixels(const CCSize& size);
    virtual bool getIsRunning() { return m_bIsRunning; }
    virtual CCNode* getParent() { return m_pParent; }
    // Only stores the parent; a parent that dies clears it (overrides must call this one).
    virtual void setParent(CCNode* pParent);
    virtual bool getIsRelativeAnchorPoint() { return m_bIsRelativeAnchorPoint; }
    virtual void setIsRelativeAnchorPoint(bool bRelative);
    virtual int getTag() { return m_nTag; }
    virtual void setTag(int nTag) { m_nTag = nTag; }
    virtual void* getUserData() { return m_pUserData; }
    virtual void setUserData(void* pUserData) { m_pUserData = pUserData; }

    virtual ~CCNode();

    // Children first when entering, the node first when exiting. A node that leaves the tree while it enters
    // (a child's entry, an override or a script handler takes it or a node above it out) exits what entered
    // and does not become running; one whose parent left before it was entered, or that runs, stays as it is.
    virtual void onEnter();
    virtual void onEnterTransitionDidFinish();
    virtual void onExit();

    // A script function under a reference id, called with kCCNodeOnEnter and kCCNodeOnExit.
    virtual void registerScriptHandler(int nHandler);
    virtual void unregisterScriptHandler();
    int getScriptHandler() { return m_nScriptHandler; }

    // False, and a log line, when pChild is this node or one above it, or when the tree would grow deeper
    // than kCCNodeMaxDepth with it below this node.
    bool canTakeChild(const CCNode* pChild) const;
    virtual void addChild(CCNode* pChild);
    virtual void addChild(CCNode* pChild, int zOrder);
    virtual void addChild(CCNode* pChild, int zOrder, int tag);
    virtual void removeChild(CCNode* pChild, bool cleanup);
    virtual void removeAllChildrenWithCleanup(bool cleanup);
    virtual void reorderChild(CCNode* pChild, int zOrder);
    // Stops the actions and timers of this node and all its descendants.
    virtual void cleanup();
    // Draws the node itself; CCNode's own draws nothing.
    virtual void draw();
    // True when the node's class says that its draw draws nothing; the frame's draws (FrameDraws) count
    // every other node's draw. A class answers for its very own objects only (typeid), so that a class
    // derived from it, which may draw, is not taken at its base's word.
    virtual bool drawsNothing() const;
    // Draws the node and its children. The model-view matrices of the walk are kept on the CPU and loaded
    // only before a draw; whatever is in GL when a walk is entered from outside is its starting matrix and
    // is there again when the walk returns.
    virtual void visit();
    virtual CCRGBAProtocol* convertToRGBAProtocol() { return nullptr; }
    virtual CCLabelProtocol* convertToLabelProtocol() { return nullptr; }
    virtual CCAffineTransform nodeToParentTransform();

    void removeFromParentAndCleanup(bool cleanup);
    void removeChildByTag(int tag, bool cleanup);
    CCNode* getChildByTag(int tag);

    // A new 100-byte text that the caller deletes with delete[].
    char* description();

    // Multiply GL's model-view matrix by the node's transform (and its camera); inside a walk, a node
    // whose parent the walk is at starts from the parent's matrix.
    void transform();
    void transformAncestors();

    CCAffineTransform parentToNodeTransform();
    CCAffineTransform nodeToWorldTransform();
    CCAffineTransform worldToNodeTransform();
    CCPoint convertToNodeSpace(const CCPoint& worldPoint);
    CCPoint convertToWorldSpace(const CCPoint& nodePoint);
    CCPoint convertToNodeSpaceAR(const CCPoint& worldPoint);
    CCPoint convertToWorldSpaceAR(const CCPoint& nodePoint);
    CCPoint convertTouchToNodeSpace(CCTouch* pTouch);
    CCPoint convertTouchToNodeSpaceAR(CCTouch* pTouch);
    CCPoint convertToUISpace(const CCPoint& nodePoint);
    CCRect boundingBox();
    CCRect boundingBoxInPixels();

    CCAction* runAction(CCAction* pAction);
    void stopAllActions();
    void stopAction(CCAction* pAction);
    void stopActionByTag(int tag);
    CCAction* getActionByTag(int tag);
    unsigned int numberOfRunningActions();

    void schedule(SEL_SCHEDULE selector);
    void schedule(SEL_SCHEDULE selector, ccTime interval);
    void unschedule(SEL_SCHEDULE selector);
    void unscheduleAllSelectors();
    void scheduleUpdate();
    void scheduleUpdateWithPriority(int priority);
    void unscheduleUpdate();
    void pauseSchedulerAndActions();
    void resumeSchedulerAndActions();

    // 1 plain node, 2 menu item, 3 layer, 4 the client's list widget.
    int m_nNodeKind;

  protected:
    // Words, pointers and the flags together: every node has these bytes, and no padding between them.
    int m_nZOrder;
    float m_fVertexZ;
    float m_fRotation;
    float m_fScaleX;
    float m_fScaleY;
    CCPoint m_tPosition;
    CCPoint m_tPositionInPixels;
    float m_fSkewX;
    float m_fSkewY;
    CCArray* m_pChildren;
    CCCamera* m_pCamera;
    CCGridBase* m_pGrid;
    CCPoint m_tAnchorPoint;
    CCPoint m_tAnchorPointInPixels;
    CCSize m_tContentSize;
    CCSize m_tContentSizeInPixels;
    // Cleared when the parent dies.
    CCNodeLink m_pParent;
    int m_nTag;
    int m_nScriptHandler;
    void* m_pUserData;
    CCAffineTransform m_tTransform;
    bool m_bIsVisible;
    bool m_bIsRunning;
    bool m_bIsRelativeAnchorPoint;
    bool m_bIsTransformDirty;
    // From the start of the node's own entry until it runs or exits.
    bool m_bIsEntering;
    // Set by the parent while it enters this node.
    bool m_bIsEnteredByParent;

    // The entry of the node itself (CCNode's onEnter); true when this call made it run, false when it left
    // the tree during the call or may not enter (mayEnter). Overrides that register the node somewhere do
    // so only for a node that stays.
    bool enterNode();
    // False for a node that runs or enters already, and for one whose parent's entry, that asked it to enter,
    // ended (the parent left, or the node was moved to a parent that does not run).
    bool mayEnter();

    // Where a subclass runs script handlers of its own, so that they follow the node's entry rule: Entered
    // once an entry made the node run (after its children and its handler), Exiting and Exited at the exit
    // of a running node (before it pauses; after its children left). A node that leaves while it enters, or
    // that is entered or left again, hears none.
    enum class LifeEvent
    {
        Entered,
        Exiting,
        Exited
    };
    virtual void onLifeEvent(LifeEvent /*event*/) {}

    // The walk of visit; without children only the node itself is drawn (a batch node draws its sprites).
    void visitWalk(bool bWithChildren);

  private:
    friend class CCNodeLink;

    // What the links to this node (its children's parent links among them) share; null until the first.
    CCNodeLinkBlock* m_pLinkBlock;

    void setTransformsDirty();
    void insertChild(CCNode* pChild, int z);
    // A child's exit, clean-up and parent cleared; false when its exit took it away already. The caller
    // takes it from the array.
    bool detachChild(CCNode* pChild, bool doCleanup);
    // The child's onEnter as this node's entry or addChild asks it.
    void enterChild(CCNode* pChild);
    bool isRunningOrEntering() const { return m_bIsRunning || m_bIsEntering; }
    bool hasActiveGrid() const;
    CCPoint anchorPointInPoints();
    void callScriptHandler(int nEvent);
    template <class Visitor> void forEachChildStillHere(Visitor visitor);
};

} // namespace engine2d

#endif
