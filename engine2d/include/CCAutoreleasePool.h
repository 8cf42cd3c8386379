// Autorelease pools and the stack of pools that the engine drains once per frame.
#ifndef ENGINE2D_CC_AUTORELEASE_POOL_H
#define ENGINE2D_CC_AUTORELEASE_POOL_H

#include "CCMutableArray.h"
#include "CCObject.h"

namespace engine2d
{

struct _ccCArray;

// Holds one reference of each object handed to it and releases them all when cleared.
class CCAutoreleasePool : public CCObject
{
  public:
    CCAutoreleasePool();
    ~CCAutoreleasePool() override;

    // Takes over one reference that the caller held (the count is unchanged).
    void addObject(CCObject* pObject);
    // Takes the first entry of the object out without releasing it.
    void removeObject(CCObject* pObject);
    // Releases every entry once, first to last; entries added meanwhile stay for the next clear.
    void clear();

    // Removes every entry of a dying object from every live pool, so no pool releases it later.
    static void forgetObjectInAllPools(CCObject* pObject);

  private:
    struct Drain;

    void drain();
    bool takeBackEntry(CCObject* pObject);
    void forgetEntriesOf(CCObject* pObject);
    static void markEntryRemoved(CCObject* pObject);

    // One entry an autorelease, in order; the entries hold no references of their own.
    _ccCArray* m_pObjectArray;
    // The innermost running clear, whose entries are still to be released.
    Drain* m_pDrain;
    // Live pools form one list, so a dying object can find every pool that holds it.
    CCAutoreleasePool* m_pPrevPool;
    CCAutoreleasePool* m_pNextPool;
};

// The stack of pools; objects autorelease into the top (current) pool. The bottom pool is never popped.
class CCPoolManager
{
  public:
    CCPoolManager();
    ~CCPoolManager();

    static CCPoolManager* getInstance();

    // Drains every pool, bottom first; the pools stay on the stack.
    void finalize();
    void push();
    // Drains the current pool and, unless it is the bottom one, removes it.
    void pop();

    void removeObject(CCObject* pObject);
    void addObject(CCObject* pObject);

    CCAutoreleasePool* getCurReleasePool();

    CCPoolManager(const CCPoolManager&) = delete;
    CCPoolManager& operator=(const CCPoolManager&) = delete;

  private:
    CCMutableArray<CCAutoreleasePool*>* m_pPoolStack;
    CCAutoreleasePool* m_pCurReleasePool;
};

} // namespace engine2d

#endif
