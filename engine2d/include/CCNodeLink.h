// A pointer to a node that does not keep the node alive: the node clears it when it dies.
#ifndef ENGINE2D_CCNODELINK_H
#define ENGINE2D_CCNODELINK_H

namespace engine2d
{

class CCNode;

// Links to one node form a list through the links themselves, headed in the node: setting a link and the
// node's death cost a few pointer writes, reading it costs what a bare pointer does. Main thread only, as
// the scene graph is.
class CCNodeLink
{
  public:
    CCNodeLink() : m_pNode(nullptr), m_pNext(nullptr), m_pPrevious(nullptr) {}
    ~CCNodeLink() { set(nullptr); }
    CCNodeLink(const CCNodeLink&) = delete;
    CCNodeLink& operator=(const CCNodeLink&) = delete;

    CCNode* get() const { return m_pNode; }
    void set(CCNode* pNode);

    CCNodeLink& operator=(CCNode* pNode)
    {
        set(pNode);
        return *this;
    }
    operator CCNode*() const { return m_pNode; }
    CCNode* operator->() const { return m_pNode; }

  private:
    friend class CCNode;

    CCNode* m_pNode;
    CCNodeLink* m_pNext;
    CCNodeLink* m_pPrevious;
};

} // namespace engine2d

#endif
