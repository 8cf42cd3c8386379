// The engine's reference-counted base object, the copy protocol and the selector callback interface.
#ifndef ENGINE2D_CC_OBJECT_H
#define ENGINE2D_CC_OBJECT_H

#include <cstddef>

#include "ccTypes.h"

namespace engine2d
{

class CCObject;
class CCNode;
class CCEvent;
class CCAutoreleasePool;

// Carries the object into which each class level of a copy writes its fields.
class CCZone
{
  public:
    explicit CCZone(CCObject* pCopyTarget = nullptr) : m_pCopyTarget(pCopyTarget) {}
    CCObject* m_pCopyTarget;
};

class CCCopying
{
  public:
    // Classes that do not implement copying answer null.
    virtual CCObject* copyWithZone(CCZone* pZone);
};

// Base of every engine object. Created with a count of 1 and in no pool; dies when the count reaches 0.
class CCObject : public CCCopying
{
  public:
    CCObject();
    virtual ~CCObject();

    // Engine objects come from one arena: small ones of a size next to each other, freed blocks reused.
    static void* operator new(std::size_t size);
    static void operator delete(void* pObject, std::size_t size);

    virtual void release();
    virtual void retain();

    bool isEqual(const CCObject* pObject) const { return this == pObject; }
    // The caller owns the copy (count 1, not autoreleased); null when the class cannot be copied.
    CCObject* copy();
    // Hands one reference to the current autorelease pool and returns the object.
    CCObject* autorelease();
    unsigned int retainCount() const { return m_uRefrence; }
    bool isSingleRefrence() const { return m_uRefrence == 1; }

    unsigned int getObjectId() const { return m_uObjectId; }

    // Called by every object's destructor (the script API forgets its boxes of the object); null: nobody.
    typedef void (*DestroyObserver)(CCObject* pObject);
    static void setDestroyObserver(DestroyObserver pfnObserver);
    // Shared instances that are no engine objects but reach scripts (the settings store) report their
    // destruction through this one, on every path that destroys them.
    typedef void (*NativeDestroyObserver)(const void* pAddress);
    static void setNativeDestroyObserver(NativeDestroyObserver pfnObserver);
    static void nativeDestroyed(const void* pAddress);
    // True while an autorelease pool holds the object.
    bool isPoolManaged() const { return m_bPoolManaged; }

    CCObject(const CCObject&) = delete;
    CCObject& operator=(const CCObject&) = delete;

  protected:
    unsigned int m_uObjectId;
    unsigned int m_uRefrence;
    bool m_bPoolManaged;

  private:
    friend class CCAutoreleasePool;
    // Pool entries that hold this object, in every pool; m_bPoolManaged mirrors "more than 0".
    unsigned int m_uPoolEntries;
};

// Callback interface of the scheduler, actions and menus. Every operation does nothing by default.
class SelectorProtocol
{
  public:
    virtual void update(ccTime dt) { (void)dt; }
    virtual void tick(ccTime dt) { (void)dt; }
    virtual void callfunc() {}
    virtual void callfunc(CCNode* pSender) { (void)pSender; }
    virtual void callfunc(CCNode* pSender, void* pData)
    {
        (void)pSender;
        (void)pData;
    }
    virtual void menuHandler(CCObject* pSender) { (void)pSender; }
    virtual void eventHandler(CCEvent* pEvent) { (void)pEvent; }
    // Reference-counted classes forward these to their own retain and release.
    virtual void selectorProtocolRetain() {}
    virtual void selectorProtocolRelease() {}
};

typedef void (SelectorProtocol::*SEL_SCHEDULE)(ccTime);
typedef void (SelectorProtocol::*SEL_CallFunc)();
typedef void (SelectorProtocol::*SEL_CallFuncN)(CCNode*);
typedef void (SelectorProtocol::*SEL_CallFuncND)(CCNode*, void*);
typedef void (SelectorProtocol::*SEL_CallFuncO)(CCObject*);
typedef void (SelectorProtocol::*SEL_MenuHandler)(CCObject*);

} // namespace engine2d

// Turn a member operation of a SelectorProtocol subclass into the selector type.
#define schedule_selector(_SELECTOR) static_cast<engine2d::SEL_SCHEDULE>(&_SELECTOR)
#define callfunc_selector(_SELECTOR) static_cast<engine2d::SEL_CallFunc>(&_SELECTOR)
#define callfuncN_selector(_SELECTOR) static_cast<engine2d::SEL_CallFuncN>(&_SELECTOR)
#define callfuncND_selector(_SELECTOR) static_cast<engine2d::SEL_CallFuncND>(&_SELECTOR)
#define callfuncO_selector(_SELECTOR) static_cast<engine2d::SEL_CallFuncO>(&_SELECTOR)
#define menu_selector(_SELECTOR) static_cast<engine2d::SEL_MenuHandler>(&_SELECTOR)

#endif
