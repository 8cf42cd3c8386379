// A pointer to a node that does not keep the node alive: it reads null once the node has died.
#ifndef ENGINE2D_CCNODELINK_H
#define ENGINE2D_CCNODELINK_H

namespace engine2d
{

class CCNode;

// What the links to one node share: the node (null once it has died) and how many links hold the block. The
// node makes it when it is first linked to; it outlives the node while links still hold it.
struct CCNodeLinkBlock
{
    CCNode* pNode;
    unsigned int uLinks;
};

// As small as a bare pointer: reading it costs one load more, setting it a few counter writes, and a node's
// death one write whatever links to it. Main thread only, as the scene graph is.
class CCNodeLink
{
  public:
    CCNodeLink() : m_pBlock(&s_noNode) {}
    ~CCNodeLink() { release(); }
    CCNodeLink(const CCNodeLink&) = delete;
    CCNodeLink& operator=(const CCNodeLink&) = delete;

    CCNode* get() const { return m_pBlock->pNode; }
    void set(CCNode* pNode);

    CCNodeLink& operator=(CCNode* pNode)
    {
        set(pNode);
        return *this;
    }
    operator CCNode*() const { return get(); }
    CCNode* operator->() const { return get(); }

  private:
    friend class CCNode;

    // Held by every link to no node: never written, never freed.
    static CCNodeLinkBlock s_noNode;

    // The node's block, made on its first link.
    static CCNodeLinkBlock* blockOf(CCNode* pNode);
    // The node of a block dies: the block goes with it unless links still hold it.
    static void nodeDied(CCNodeLinkBlock* pBlock);
    void release();

    CCNodeLinkBlock* m_pBlock;
};

} // namespace engine2d

#endif
