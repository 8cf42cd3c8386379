// A node whose children move at their own ratios of its absolute position (scrolling backgrounds).
#ifndef ENGINE2D_CCPARALLAXNODE_H
#define ENGINE2D_CCPARALLAXNODE_H

#include "CCNode.h"

namespace engine2d
{

struct _ccArray;

// A parallax child's ratio and offset; the child is not retained.
class CCPointObject : public CCObject
{
  public:
    CCPointObject() : m_tRatio(CCPointZero), m_tOffset(CCPointZero), m_pChild(nullptr) {}
    static CCPointObject* pointWithCCPoint(const CCPoint& ratio, const CCPoint& offset);

    const CCPoint& getRatio() const { return m_tRatio; }
    void setRatio(const CCPoint& ratio) { m_tRatio = ratio; }
    const CCPoint& getOffset() const { return m_tOffset; }
    void setOffset(const CCPoint& offset) { m_tOffset = offset; }
    CCNode* getChild() const { return m_pChild; }
    void setChild(CCNode* child) { m_pChild = child; }

  private:
    CCPoint m_tRatio;
    CCPoint m_tOffset;
    CCNode* m_pChild;
};

class CCParallaxNode : public CCNode
{
  public:
    CCParallaxNode();
    ~CCParallaxNode() override;

    static CCParallaxNode* node();

    virtual void addChild(CCNode* child, unsigned int z, const CCPoint& parallaxRatio,
                          const CCPoint& positionOffset);
    // Children need a ratio and an offset: this form is refused.
    void addChild(CCNode* child, int zOrder, int tag) override;
    using CCNode::addChild;
    void removeChild(CCNode* child, bool cleanup) override;
    void removeAllChildrenWithCleanup(bool cleanup) override;
    void visit() override;

    _ccArray* getParallaxArray() { return m_pParallaxArray; }
    void setParallaxArray(_ccArray* parallaxArray) { m_pParallaxArray = parallaxArray; }

  private:
    CCPoint absolutePosition();

    _ccArray* m_pParallaxArray;
    CCPoint m_tLastPosition;
};

} // namespace engine2d

#endif
