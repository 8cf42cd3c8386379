// The blocks that the links to a node share.
#include "CCNodeLink.h"

#include <new>

#include "CCNode.h"
#include "cocoa/CCObjectArena.h"

namespace engine2d
{

namespace
{

void freeBlock(CCNodeLinkBlock* pBlock)
{
    CCObjectArena::freeBlock(pBlock, sizeof(CCNodeLinkBlock));
}

} // namespace

// Actions hold two links and sprites two: the memory figures count on each being a pointer's size.
static_assert(sizeof(CCNodeLink) == sizeof(void*), "a link is as small as a bare pointer");

CCNodeLinkBlock CCNodeLink::s_noNode = {nullptr, 0};

void CCNodeLink::set(CCNode* pNode)
{
    if (pNode == get())
        return;
    release();
    m_pBlock = pNode ? blockOf(pNode) : &s_noNode;
    if (pNode)
        ++m_pBlock->uLinks;
}

void CCNodeLink::release()
{
    if (m_pBlock == &s_noNode)
        return;
    if (--m_pBlock->uLinks == 0 && !m_pBlock->pNode)
        freeBlock(m_pBlock);
    m_pBlock = &s_noNode;
}

CCNodeLinkBlock* CCNodeLink::blockOf(CCNode* pNode)
{
    if (!pNode->m_pLinkBlock)
        pNode->m_pLinkBlock =
            new (CCObjectArena::allocateBlock(sizeof(CCNodeLinkBlock))) CCNodeLinkBlock{pNode, 0};
    return pNode->m_pLinkBlock;
}

void CCNodeLink::nodeDied(CCNodeLinkBlock* pBlock)
{
    if (!pBlock)
        return;
    if (pBlock->uLinks == 0)
        freeBlock(pBlock);
    else
        pBlock->pNode = nullptr;
}

} // namespace engine2d
