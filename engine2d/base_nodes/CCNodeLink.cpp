// The links to a node that the node clears when it dies.
#include "CCNodeLink.h"

#include "CCNode.h"

namespace engine2d
{

void CCNodeLink::set(CCNode* pNode)
{
    if (pNode == m_pNode)
        return;
    if (m_pNode)
    {
        (m_pPrevious ? m_pPrevious->m_pNext : m_pNode->m_pFirstLink) = m_pNext;
        if (m_pNext)
            m_pNext->m_pPrevious = m_pPrevious;
    }
    m_pNode = pNode;
    m_pPrevious = nullptr;
    m_pNext = pNode ? pNode->m_pFirstLink : nullptr;
    if (!pNode)
        return;
    if (m_pNext)
        m_pNext->m_pPrevious = this;
    pNode->m_pFirstLink = this;
}

} // namespace engine2d
