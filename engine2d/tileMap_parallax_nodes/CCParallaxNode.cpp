// Parallax nodes: children repositioned by ratio and offset whenever the absolute position changes.
#include "CCParallaxNode.h"

#include "CCCommon.h"
#include "support/data_support/ccCArray.h"

namespace engine2d
{

// Places each child by its own share of the node's absolute position, so children with different
// ratios scroll at different speeds. A CCPointObject ties a child to its ratio and offset, and
// m_pParallaxArray lists these beside the normal child list, so adding and removing must change
// both. visit compares the absolute position with m_tLastPosition and, after a change, moves every
// listed child before the normal visit.
CCPointObject* CCPointObject::pointWithCCPoint(const CCPoint& ratio, const CCPoint& offset)
{
    CCPointObject* point = new CCPointObject();
    point->m_tRatio = ratio;
    point->m_tOffset = offset;
    point->autorelease();
    return point;
}

// Starting at (-100, -100) makes a first visit at (0, 0), say, count as a change and place the
// children.
CCParallaxNode::CCParallaxNode() : m_pParallaxArray(ccArrayCreate(5)), m_tLastPosition(CCPoint(-100, -100)) {}

CCParallaxNode::~CCParallaxNode()
{
    if (m_pParallaxArray)
        ccArrayDestroy(m_pParallaxArray);
}

CCParallaxNode* CCParallaxNode::node()
{
    CCParallaxNode* parallax = new CCParallaxNode();
    parallax->autorelease();
    return parallax;
}

void CCParallaxNode::addChild(CCNode* child, unsigned int z, const CCPoint& ratio, const CCPoint& offset)
{
    if (!child || child->getParent() || !m_pParallaxArray)
        return;
    CCPointObject* point = CCPointObject::pointWithCCPoint(ratio, offset);
    point->setChild(child);
    ccArrayAppend(m_pParallaxArray, point);
    const CCPoint& own = getPosition();
    child->setPosition(CCPoint(ratio.x * own.x + offset.x, ratio.y * own.y + offset.y));
    // Qualified, because this class's own three-argument addChild only logs and adds nothing.
    CCNode::addChild(child, static_cast<int>(z), child->getTag());
}

void CCParallaxNode::addChild(CCNode* /*child*/, int /*zOrder*/, int /*tag*/)
{
    CCLogMessage("CCParallaxNode::addChild: children need a ratio and an offset");
}

void CCParallaxNode::removeChild(CCNode* child, bool cleanup)
{
    // The entry goes before the child: if the base removal destroyed the child first, the array
    // would still lead visit to it.
    for (unsigned int i = 0; m_pParallaxArray && i < m_pParallaxArray->num; ++i)
    {
        if (static_cast<CCPointObject*>(m_pParallaxArray->items[i])->getChild() == child)
        {
            ccArrayRemoveAt(m_pParallaxArray, i);
            break;
        }
    }
    CCNode::removeChild(child, cleanup);
}

void CCParallaxNode::removeAllChildrenWithCleanup(bool cleanup)
{
    if (m_pParallaxArray)
        ccArrayClear(m_pParallaxArray);
    CCNode::removeAllChildrenWithCleanup(cleanup);
}

// Positions only: scale and rotation of the ancestors are not taken into account.
CCPoint CCParallaxNode::absolutePosition()
{
    CCPoint position = getPosition();
    for (CCNode* node = getParent(); node; node = node->getParent())
        position = CCPoint(position.x + node->getPosition().x, position.y + node->getPosition().y);
    return position;
}

void CCParallaxNode::visit()
{
    const CCPoint position = absolutePosition();
    if (!(position.x == m_tLastPosition.x && position.y == m_tLastPosition.y) && m_pParallaxArray)
    {
        for (unsigned int i = 0; i < m_pParallaxArray->num; ++i)
        {
            CCPointObject* point = static_cast<CCPointObject*>(m_pParallaxArray->items[i]);
            const CCPoint& ratio = point->getRatio();
            const CCPoint& offset = point->getOffset();
            // The child inherits the node's position, so that is subtracted: at 100 with ratio 0.5
            // and offset 10, it gets 50 - 100 + 10 = -40 and shows at 60.
            point->getChild()->setPosition(CCPoint(position.x * ratio.x - position.x + offset.x,
                                                   position.y * ratio.y - position.y + offset.y));
        }
        m_tLastPosition = position;
    }
    CCNode::visit();
}

} // namespace engine2d
