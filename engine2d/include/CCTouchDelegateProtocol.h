// Receivers of touches: the base touch delegate with its script hooks, and its targeted and standard forms.
#ifndef ENGINE2D_CCTOUCHDELEGATEPROTOCOL_H
#define ENGINE2D_CCTOUCHDELEGATEPROTOCOL_H

#include <map>
#include <string>

namespace engine2d
{

class CCTouch;
class CCEvent;
class CCSet;

// Touch phases, as the dispatcher and the script engine number them.
enum
{
    CCTOUCHBEGAN = 0,
    CCTOUCHMOVED = 1,
    CCTOUCHENDED = 2,
    CCTOUCHCANCELLED = 3,
    ccTouchMax = 4,
};

// Under which kind a delegate was last registered with the touch dispatcher.
enum ccTouchDelegateFlag
{
    ccTouchDelegateStandardBit = 1 << 0,
    ccTouchDelegateTargetedBit = 1 << 1,
    ccTouchDelegateAllBit = ccTouchDelegateStandardBit | ccTouchDelegateTargetedBit,
};

// The event argument is always null on this platform.
class CCTouchDelegate
{
  public:
    CCTouchDelegate() : m_eTouchDelegateType(ccTouchDelegateAllBit), m_pScriptFuncNames(nullptr) {}
    virtual ~CCTouchDelegate();

    // A dispatcher calls keep() when it takes the delegate and destroy() when it lets it go.
    virtual void destroy() {}
    virtual void keep() {}

    // Returning true claims the touch for its later phases.
    virtual bool ccTouchBegan(CCTouch* pTouch, CCEvent* pEvent);
    virtual void ccTouchMoved(CCTouch* pTouch, CCEvent* pEvent);
    virtual void ccTouchEnded(CCTouch* pTouch, CCEvent* pEvent);
    virtual void ccTouchCancelled(CCTouch* pTouch, CCEvent* pEvent);

    virtual void ccTouchesBegan(CCSet* pTouches, CCEvent* pEvent);
    virtual void ccTouchesMoved(CCSet* pTouches, CCEvent* pEvent);
    virtual void ccTouchesEnded(CCSet* pTouches, CCEvent* pEvent);
    virtual void ccTouchesCancelled(CCSet* pTouches, CCEvent* pEvent);

    int getTouchDelegateType() { return m_eTouchDelegateType; }

    // Global script functions by touch phase; an empty or null name clears the phase's function.
    void registerScriptTouchHandler(int eventType, const char* pszFuncName);
    bool isScriptHandlerExist(int eventType);
    // Call the phase's named function (the script engine skips an empty name).
    void excuteScriptTouchHandler(int eventType, CCTouch* pTouch);
    void excuteScriptTouchesHandler(int eventType, CCSet* pTouches);

    CCTouchDelegate(const CCTouchDelegate&) = delete;
    CCTouchDelegate& operator=(const CCTouchDelegate&) = delete;

    // Set by the touch dispatcher.
    int m_eTouchDelegateType;

  protected:
    std::map<int, std::string>* m_pScriptFuncNames;

  private:
    // The name for the phase; looking up an absent phase stores an empty name for it.
    const std::string& scriptFuncName(int eventType);
};

// The forms the touch dispatcher registers: one touch at a time, or the whole set of a phase. Both keep
// the defaults above and start with their own kind.
class CCTargetedTouchDelegate : public CCTouchDelegate
{
  public:
    CCTargetedTouchDelegate() { m_eTouchDelegateType = ccTouchDelegateTargetedBit; }
};

class CCStandardTouchDelegate : public CCTouchDelegate
{
  public:
    CCStandardTouchDelegate() { m_eTouchDelegateType = ccTouchDelegateStandardBit; }
};

} // namespace engine2d

#endif
