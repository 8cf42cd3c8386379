// Instant actions (show, hide, toggle, flips, place): they do their work when started and are done at once;
// and the call-func family, which calls back a native selector, a script function named by a string, or both.
#ifndef ENGINE2D_CCACTIONINSTANT_H
#define ENGINE2D_CCACTIONINSTANT_H

#include <string>

#include "CCAction.h"

namespace engine2d
{

// Done from its creation; a step applies update(1), which does nothing. Every leaf works in its start and
// changes nothing without a target.
class CCActionInstant : public CCFiniteTimeAction
{
  public:
    CCActionInstant() = default;

    // Without an object in the zone the copy is a plain instant action carrying the tag.
    CCObject* copyWithZone(CCZone* pZone) override;
    bool isDone() override { return true; }
    void step(ccTime dt) override;
    void updateTarget(ccTime t) override { (void)t; }
    // An autoreleased copy: a reversed instant action does the same again.
    CCFiniteTimeAction* reverse() override;
};

// Makes the target visible.
class CCShow : public CCActionInstant
{
  public:
    // Autoreleased.
    static CCShow* action();

    CCObject* copyWithZone(CCZone* pZone) override;
    void startWithTarget(CCNode* pTarget) override;
    // A hide action.
    CCFiniteTimeAction* reverse() override;
};

// Makes the target invisible.
class CCHide : public CCActionInstant
{
  public:
    // Autoreleased.
    static CCHide* action();

    CCObject* copyWithZone(CCZone* pZone) override;
    void startWithTarget(CCNode* pTarget) override;
    // A show action.
    CCFiniteTimeAction* reverse() override;
};

// Inverts the target's visible flag.
class CCToggleVisibility : public CCActionInstant
{
  public:
    // Autoreleased.
    static CCToggleVisibility* action();

    CCObject* copyWithZone(CCZone* pZone) override;
    void startWithTarget(CCNode* pTarget) override;
};

// Sets a sprite's horizontal flip; a target that is not a sprite is left alone.
class CCFlipX : public CCActionInstant
{
  public:
    CCFlipX() : m_bFlipX(false) {}

    // Autoreleased.
    static CCFlipX* actionWithFlipX(bool x);
    bool initWithFlipX(bool x);

    CCObject* copyWithZone(CCZone* pZone) override;
    void startWithTarget(CCNode* pTarget) override;
    // The opposite flip.
    CCFiniteTimeAction* reverse() override;

  protected:
    bool m_bFlipX;
};

// Sets a sprite's vertical flip; a target that is not a sprite is left alone.
class CCFlipY : public CCActionInstant
{
  public:
    CCFlipY() : m_bFlipY(false) {}

    // Autoreleased.
    static CCFlipY* actionWithFlipY(bool y);
    bool initWithFlipY(bool y);

    CCObject* copyWithZone(CCZone* pZone) override;
    void startWithTarget(CCNode* pTarget) override;
    // The opposite flip.
    CCFiniteTimeAction* reverse() override;

  protected:
    bool m_bFlipY;
};

// Puts the target at a position.
class CCPlace : public CCActionInstant
{
  public:
    CCPlace() = default;

    // Autoreleased.
    static CCPlace* actionWithPosition(const CCPoint& pos);
    bool initWithPosition(const CCPoint& pos);

    CCObject* copyWithZone(CCZone* pZone) override;
    void startWithTarget(CCNode* pTarget) override;

  protected:
    CCPoint m_tPosition;
};

// Calls back when started (also when a sequence reaches it): first the member selector on the selector
// target, then, with a script engine installed, the script function of that name. The selector target is
// held through selectorProtocolRetain until the action is destroyed.
class CCCallFunc : public CCActionInstant
{
  public:
    CCCallFunc();
    ~CCCallFunc() override;

    // Autoreleased.
    static CCCallFunc* actionWithTarget(SelectorProtocol* pSelectorTarget, SEL_CallFunc selector);
    static CCCallFunc* actionWithScriptFuncName(const char* pszFuncName);

    // Holds the new selector target and lets go of the previous one; the selector stays as it is.
    virtual bool initWithTarget(SelectorProtocol* pSelectorTarget);
    // A script function: a global name, or a global table and its field joined by '.' or ':'. Null is "".
    virtual bool initWithScriptFuncName(const char* pszFuncName);
    // Runs the call-back as the start does.
    virtual void execute();

    CCObject* copyWithZone(CCZone* pZone) override;
    void startWithTarget(CCNode* pTarget) override;

  protected:
    // One slot serves the four selector shapes; each class reads the shape it stores.
    union Selector
    {
        SEL_CallFunc callFunc;
        SEL_CallFuncN callFuncN;
        SEL_CallFuncND callFuncND;
        SEL_CallFuncO callFuncO;
    };

    SelectorProtocol* m_pSelectorTarget;
    std::string m_scriptFuncName;
    Selector m_selector;
};

// Calls back with the target node.
class CCCallFuncN : public CCCallFunc
{
  public:
    // Autoreleased.
    static CCCallFuncN* actionWithTarget(SelectorProtocol* pSelectorTarget, SEL_CallFuncN selector);
    static CCCallFuncN* actionWithScriptFuncName(const char* pszFuncName);

    using CCCallFunc::initWithTarget;
    virtual bool initWithTarget(SelectorProtocol* pSelectorTarget, SEL_CallFuncN selector);

    CCObject* copyWithZone(CCZone* pZone) override;
    // The script function is called also with an empty name, which the script engine reports.
    void execute() override;
};

// Calls back with the target node and a data pointer, which is only passed on.
class CCCallFuncND : public CCCallFuncN
{
  public:
    CCCallFuncND() : m_pData(nullptr) {}

    // Autoreleased.
    static CCCallFuncND* actionWithTarget(SelectorProtocol* pSelectorTarget, SEL_CallFuncND selector,
                                          void* d);
    static CCCallFuncND* actionWithScriptFuncName(const char* pszFuncName, void* d);

    using CCCallFuncN::initWithTarget;
    virtual bool initWithTarget(SelectorProtocol* pSelectorTarget, SEL_CallFuncND selector, void* d);

    CCObject* copyWithZone(CCZone* pZone) override;
    void execute() override;

  protected:
    void* m_pData;
};

// Calls back with an object, retained until the action is destroyed; the script creator leaves it null.
class CCCallFuncO : public CCCallFunc
{
  public:
    CCCallFuncO() : m_pObject(nullptr) {}
    ~CCCallFuncO() override;

    // Autoreleased.
    static CCCallFuncO* actionWithTarget(SelectorProtocol* pSelectorTarget, SEL_CallFuncO selector,
                                         CCObject* pObject);
    static CCCallFuncO* actionWithScriptFuncName(const char* pszFuncName);

    using CCCallFunc::initWithTarget;
    virtual bool initWithTarget(SelectorProtocol* pSelectorTarget, SEL_CallFuncO selector, CCObject* pObject);

    CCObject* copyWithZone(CCZone* pZone) override;
    void execute() override;

  protected:
    CCObject* m_pObject;
};

} // namespace engine2d

#endif
