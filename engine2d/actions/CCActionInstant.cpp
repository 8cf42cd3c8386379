// The instant actions and the call-func family.
#include "CCActionInstant.h"

#include "CCNode.h"
#include "CCScriptSupport.h"
#include "CCSprite.h"
#include "actions/CCActionSupport.h"
#include "sprite_nodes/SpriteCast.h"

namespace engine2d
{

namespace
{

// A leaf without parameters copies into its own class, through the instant copy (the tag).
template <class T> CCObject* copyLeaf(T* pSource, CCZone* pZone)
{
    CCCopyInto<T> copy(pZone);
    // The qualified call goes to the base version directly. A virtual call would come back to the
    // leaf's own copyWithZone, which calls this function, and recurse without end.
    pSource->CCActionInstant::copyWithZone(copy.zone());
    return copy.object();
}

// For classes whose creation takes no parameters: there is no initialiser that could fail, so the
// result is never null.
template <class T> T* newLeaf()
{
    T* pAction = new T();
    pAction->autorelease();
    return pAction;
}

// The two flips differ in their flag and in the sprite's setter only.
template <class T> T* newFlip(bool (T::*init)(bool), bool flag)
{
    T* pFlip = new T();
    return ccAutoreleasedOrNull(pFlip, (pFlip->*init)(flag));
}

template <class T> CCObject* copyFlip(T* pSource, CCZone* pZone, bool (T::*init)(bool), bool flag)
{
    CCCopyInto<T> copy(pZone);
    // The base part is copied first; the flag then goes in through the same initialiser that
    // newFlip uses.
    pSource->CCActionInstant::copyWithZone(copy.zone());
    (copy.object()->*init)(flag);
    return copy.object();
}

// Only a sprite has a flip; any other target is left alone.
void flipSprite(CCNode* pTarget, void (CCSprite::*setFlip)(bool), bool flag)
{
    if (CCSprite* pSprite = asSprite(pTarget))
        (pSprite->*setFlip)(flag);
}

// The result can be null when no script engine is set, so each caller tests it before use.
CCScriptEngineProtocol* scriptEngine()
{
    return CCScriptEngineManager::sharedScriptEngineManager()->getScriptEngine();
}

// Selectors are member operations of subclasses whose SelectorProtocol part is not their first base
// (CCObject is). The call is well defined, but GCC's vptr check tests the adjusted object against
// SelectorProtocol and would report it.
template <class Selector, class... Args>
__attribute__((no_sanitize("vptr"))) void callSelector(SelectorProtocol* pTarget, Selector selector,
                                                       Args... args)
{
    // Calling through a null object or a null member pointer is undefined, so both are tested. An
    // action made from a script function name has neither and passes through here without effect.
    if (pTarget && selector)
        (pTarget->*selector)(args...);
}

} // namespace

// ---- instant base

CCObject* CCActionInstant::copyWithZone(CCZone* pZone)
{
    CCCopyInto<CCActionInstant> copy(pZone);
    CCFiniteTimeAction::copyWithZone(copy.zone());
    return copy.object();
}

// An instant action has no course of time: whatever dt is, one step takes it straight to the end.
void CCActionInstant::step(ccTime dt)
{
    (void)dt;
    update(1);
}

// By default the reverse of an instant action is a copy that does the same thing. Classes with a
// real opposite, such as show and hide, return that instead.
CCFiniteTimeAction* CCActionInstant::reverse()
{
    return autoreleasedCopy(this);
}

// ---- visibility

CCShow* CCShow::action()
{
    return newLeaf<CCShow>();
}

CCObject* CCShow::copyWithZone(CCZone* pZone)
{
    return copyLeaf(this, pZone);
}

// The work is done on start and not on update, so it happens once per start however many updates
// follow. The base runs first to record the target. The other actions in this group follow the
// same pattern.
void CCShow::startWithTarget(CCNode* pTarget)
{
    CCActionInstant::startWithTarget(pTarget);
    if (pTarget)
        pTarget->setIsVisible(true);
}

// Hide is a fixed opposite: it hides the node even if the node was already visible before this
// action ran.
CCFiniteTimeAction* CCShow::reverse()
{
    return CCHide::action();
}

CCHide* CCHide::action()
{
    return newLeaf<CCHide>();
}

CCObject* CCHide::copyWithZone(CCZone* pZone)
{
    return copyLeaf(this, pZone);
}

void CCHide::startWithTarget(CCNode* pTarget)
{
    CCActionInstant::startWithTarget(pTarget);
    if (pTarget)
        pTarget->setIsVisible(false);
}

CCFiniteTimeAction* CCHide::reverse()
{
    return CCShow::action();
}

CCToggleVisibility* CCToggleVisibility::action()
{
    return newLeaf<CCToggleVisibility>();
}

CCObject* CCToggleVisibility::copyWithZone(CCZone* pZone)
{
    return copyLeaf(this, pZone);
}

void CCToggleVisibility::startWithTarget(CCNode* pTarget)
{
    CCActionInstant::startWithTarget(pTarget);
    // The state is read when the action starts, not when it is created, so running the same action
    // twice brings the node back to where it was.
    if (pTarget)
        pTarget->setIsVisible(!pTarget->getIsVisible());
}

// ---- flips

CCFlipX* CCFlipX::actionWithFlipX(bool x)
{
    return newFlip(&CCFlipX::initWithFlipX, x);
}

bool CCFlipX::initWithFlipX(bool x)
{
    m_bFlipX = x;
    return true;
}

CCObject* CCFlipX::copyWithZone(CCZone* pZone)
{
    return copyFlip(this, pZone, &CCFlipX::initWithFlipX, m_bFlipX);
}

void CCFlipX::startWithTarget(CCNode* pTarget)
{
    CCActionInstant::startWithTarget(pTarget);
    flipSprite(pTarget, &CCSprite::setFlipX, m_bFlipX);
}

// The reverse sets the opposite flag and does not remember what the sprite had before. For an
// action that sets true, it sets false even on a sprite that was flipped from the beginning.
CCFiniteTimeAction* CCFlipX::reverse()
{
    return actionWithFlipX(!m_bFlipX);
}

CCFlipY* CCFlipY::actionWithFlipY(bool y)
{
    return newFlip(&CCFlipY::initWithFlipY, y);
}

bool CCFlipY::initWithFlipY(bool y)
{
    m_bFlipY = y;
    return true;
}

CCObject* CCFlipY::copyWithZone(CCZone* pZone)
{
    return copyFlip(this, pZone, &CCFlipY::initWithFlipY, m_bFlipY);
}

void CCFlipY::startWithTarget(CCNode* pTarget)
{
    CCActionInstant::startWithTarget(pTarget);
    flipSprite(pTarget, &CCSprite::setFlipY, m_bFlipY);
}

CCFiniteTimeAction* CCFlipY::reverse()
{
    return actionWithFlipY(!m_bFlipY);
}

// ---- place

CCPlace* CCPlace::actionWithPosition(const CCPoint& pos)
{
    CCPlace* pPlace = new CCPlace();
    return ccAutoreleasedOrNull(pPlace, pPlace->initWithPosition(pos));
}

bool CCPlace::initWithPosition(const CCPoint& pos)
{
    m_tPosition = pos;
    return true;
}

CCObject* CCPlace::copyWithZone(CCZone* pZone)
{
    CCCopyInto<CCPlace> copy(pZone);
    CCActionInstant::copyWithZone(copy.zone());
    copy.object()->initWithPosition(m_tPosition);
    return copy.object();
}

// The node jumps to the stored position, replacing the old one. The old position is not kept, so
// nothing here could bring it back.
void CCPlace::startWithTarget(CCNode* pTarget)
{
    CCActionInstant::startWithTarget(pTarget);
    if (pTarget)
        pTarget->setPosition(m_tPosition);
}

// ---- call-func

CCCallFunc::CCCallFunc() : m_pSelectorTarget(nullptr)
{
    // A null selector marks that no native call is set, which callSelector tests for. Actions made
    // from a script name keep this value.
    m_selector.callFunc = nullptr;
}

CCCallFunc::~CCCallFunc()
{
    // Gives back the reference that initWithTarget took.
    if (m_pSelectorTarget)
        m_pSelectorTarget->selectorProtocolRelease();
}

CCCallFunc* CCCallFunc::actionWithTarget(SelectorProtocol* pSelectorTarget, SEL_CallFunc selector)
{
    CCCallFunc* pCallFunc = new CCCallFunc();
    // The initialiser of this form takes the target only, so the selector is stored separately
    // once it has succeeded. The derived forms pass the selector to their own initialisers.
    if (!pCallFunc->initWithTarget(pSelectorTarget))
        return ccAutoreleasedOrNull(pCallFunc, false);
    pCallFunc->m_selector.callFunc = selector;
    return ccAutoreleasedOrNull(pCallFunc, true);
}

CCCallFunc* CCCallFunc::actionWithScriptFuncName(const char* pszFuncName)
{
    CCCallFunc* pCallFunc = new CCCallFunc();
    return ccAutoreleasedOrNull(pCallFunc, pCallFunc->initWithScriptFuncName(pszFuncName));
}

bool CCCallFunc::initWithTarget(SelectorProtocol* pSelectorTarget)
{
    // The new target is retained before the old one is released. If both are the same object with
    // a single reference, the count goes from 1 to 2 and back to 1; in the other order it would
    // reach 0 and the object could be destroyed while still needed.
    if (pSelectorTarget)
        pSelectorTarget->selectorProtocolRetain();
    if (m_pSelectorTarget)
        m_pSelectorTarget->selectorProtocolRelease();
    m_pSelectorTarget = pSelectorTarget;
    return true;
}

bool CCCallFunc::initWithScriptFuncName(const char* pszFuncName)
{
    // A std::string must not be built from a null pointer, so null becomes the empty name, which
    // execute treats as no script function.
    m_scriptFuncName = pszFuncName ? pszFuncName : "";
    return true;
}

// The native selector and the script function are independent: each runs if it is set, the native
// one first. Derived forms override this to pass further arguments.
void CCCallFunc::execute()
{
    callSelector(m_pSelectorTarget, m_selector.callFunc);
    CCScriptEngineProtocol* pEngine = scriptEngine();
    if (pEngine && !m_scriptFuncName.empty())
        pEngine->executeCallFunc(m_scriptFuncName.c_str());
}

// The forms copy through here first: the selector target, the selector slot as a whole and the name.
CCObject* CCCallFunc::copyWithZone(CCZone* pZone)
{
    CCCopyInto<CCCallFunc> copy(pZone);
    CCActionInstant::copyWithZone(copy.zone());
    CCCallFunc* pCopy = copy.object();
    // Taking the target through the initialiser gives the copy a reference of its own, so original
    // and copy can be destroyed in either order. The qualified names pin the base versions
    // whatever the derived class declares.
    pCopy->CCCallFunc::initWithTarget(m_pSelectorTarget);
    // The derived forms rely on this assignment for their own selectors: their copyWithZone adds
    // no selector handling.
    pCopy->m_selector = m_selector;
    pCopy->CCCallFunc::initWithScriptFuncName(m_scriptFuncName.c_str());
    return pCopy;
}

void CCCallFunc::startWithTarget(CCNode* pTarget)
{
    // The base call must come first: execute is virtual, and the form that passes the node reads
    // m_pTarget, which the base start sets.
    CCActionInstant::startWithTarget(pTarget);
    execute();
}

// ---- call-func with the node

CCCallFuncN* CCCallFuncN::actionWithTarget(SelectorProtocol* pSelectorTarget, SEL_CallFuncN selector)
{
    CCCallFuncN* pCallFunc = new CCCallFuncN();
    return ccAutoreleasedOrNull(pCallFunc, pCallFunc->initWithTarget(pSelectorTarget, selector));
}

CCCallFuncN* CCCallFuncN::actionWithScriptFuncName(const char* pszFuncName)
{
    CCCallFuncN* pCallFunc = new CCCallFuncN();
    return ccAutoreleasedOrNull(pCallFunc, pCallFunc->initWithScriptFuncName(pszFuncName));
}

bool CCCallFuncN::initWithTarget(SelectorProtocol* pSelectorTarget, SEL_CallFuncN selector)
{
    if (!CCCallFunc::initWithTarget(pSelectorTarget))
        return false;
    m_selector.callFuncN = selector;
    return true;
}

CCObject* CCCallFuncN::copyWithZone(CCZone* pZone)
{
    // This form has no fields of its own to copy. It only makes sure that the object is of this
    // class before the base fills in target, selector and name.
    CCCopyInto<CCCallFuncN> copy(pZone);
    return CCCallFunc::copyWithZone(copy.zone());
}

void CCCallFuncN::execute()
{
    // get() hands over the plain node pointer. Passing the member itself would make the template
    // deduce its wrapper type for the argument.
    callSelector(m_pSelectorTarget, m_selector.callFuncN, m_pTarget.get());
    if (CCScriptEngineProtocol* pEngine = scriptEngine())
        pEngine->executeCallFuncN(m_scriptFuncName.c_str(), m_pTarget);
}

// ---- call-func with the node and data

CCCallFuncND* CCCallFuncND::actionWithTarget(SelectorProtocol* pSelectorTarget, SEL_CallFuncND selector,
                                             void* d)
{
    CCCallFuncND* pCallFunc = new CCCallFuncND();
    return ccAutoreleasedOrNull(pCallFunc, pCallFunc->initWithTarget(pSelectorTarget, selector, d));
}

CCCallFuncND* CCCallFuncND::actionWithScriptFuncName(const char* pszFuncName, void* d)
{
    CCCallFuncND* pCallFunc = new CCCallFuncND();
    if (!pCallFunc->initWithScriptFuncName(pszFuncName))
        return ccAutoreleasedOrNull(pCallFunc, false);
    // The data pointer is stored only, never retained or freed here, so whatever it points to must
    // outlive the action and its copies.
    pCallFunc->m_pData = d;
    return ccAutoreleasedOrNull(pCallFunc, true);
}

bool CCCallFuncND::initWithTarget(SelectorProtocol* pSelectorTarget, SEL_CallFuncND selector, void* d)
{
    if (!CCCallFunc::initWithTarget(pSelectorTarget))
        return false;
    m_selector.callFuncND = selector;
    m_pData = d;
    return true;
}

CCObject* CCCallFuncND::copyWithZone(CCZone* pZone)
{
    CCCopyInto<CCCallFuncND> copy(pZone);
    CCCallFunc::copyWithZone(copy.zone());
    // The copy shares the pointer with the original; the data behind it is not duplicated.
    copy.object()->m_pData = m_pData;
    return copy.object();
}

void CCCallFuncND::execute()
{
    callSelector(m_pSelectorTarget, m_selector.callFuncND, m_pTarget.get(), m_pData);
    if (CCScriptEngineProtocol* pEngine = scriptEngine())
        pEngine->executeCallFuncND(m_scriptFuncName.c_str(), m_pTarget, m_pData);
}

// ---- call-func with an object

CCCallFuncO::~CCCallFuncO()
{
    // Balances the reference taken through replaceRetained in initWithTarget or in copyWithZone.
    CC_SAFE_RELEASE(m_pObject);
}

CCCallFuncO* CCCallFuncO::actionWithTarget(SelectorProtocol* pSelectorTarget, SEL_CallFuncO selector,
                                           CCObject* pObject)
{
    CCCallFuncO* pCallFunc = new CCCallFuncO();
    return ccAutoreleasedOrNull(pCallFunc, pCallFunc->initWithTarget(pSelectorTarget, selector, pObject));
}

CCCallFuncO* CCCallFuncO::actionWithScriptFuncName(const char* pszFuncName)
{
    CCCallFuncO* pCallFunc = new CCCallFuncO();
    return ccAutoreleasedOrNull(pCallFunc, pCallFunc->initWithScriptFuncName(pszFuncName));
}

bool CCCallFuncO::initWithTarget(SelectorProtocol* pSelectorTarget, SEL_CallFuncO selector, CCObject* pObject)
{
    if (!CCCallFunc::initWithTarget(pSelectorTarget))
        return false;
    m_selector.callFuncO = selector;
    // Unlike the plain data of CCCallFuncND, the object is kept alive by the action, so the caller
    // may let go of it once the action exists.
    replaceRetained(m_pObject, pObject);
    return true;
}

CCObject* CCCallFuncO::copyWithZone(CCZone* pZone)
{
    CCCopyInto<CCCallFuncO> copy(pZone);
    CCCallFunc::copyWithZone(copy.zone());
    replaceRetained(copy.object()->m_pObject, m_pObject);
    return copy.object();
}

void CCCallFuncO::execute()
{
    // The argument is the stored object, not the node that the action runs on.
    callSelector(m_pSelectorTarget, m_selector.callFuncO, m_pObject);
    if (CCScriptEngineProtocol* pEngine = scriptEngine())
        pEngine->executeCallFuncO(m_scriptFuncName.c_str(), m_pObject);
}

} // namespace engine2d
