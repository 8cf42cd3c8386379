// Receiver of the keypad's back and menu events, with its script hooks by function name.
#ifndef ENGINE2D_CCKEYPADDELEGATE_H
#define ENGINE2D_CCKEYPADDELEGATE_H

#include <map>
#include <string>

namespace engine2d
{

// Keypad events, as the dispatcher and the script engine number them.
enum
{
    kTypeBackClicked = 1,
    kTypeMenuClicked = 2,
};

class CCKeypadDelegate
{
  public:
    CCKeypadDelegate() : m_pScriptFuncNames(nullptr) {}
    virtual ~CCKeypadDelegate();

    // A dispatcher calls KeypadKeep() when it takes the delegate and KeypadDestroy() when it lets it go.
    virtual void KeypadDestroy() {}
    virtual void KeypadKeep() {}
    virtual void keyBackClicked() {}
    virtual void keyMenuClicked() {}

    // Global script functions by keypad event.
    void registerScriptKeypadHandler(int eventType, const char* pszFuncName);
    bool isKeypadScriptHandlerExist(int eventType);
    // Calls the event's named function with the event number (the script engine skips an empty name).
    void excuteScriptTouchHandler(int eventType);

    CCKeypadDelegate(const CCKeypadDelegate&) = delete;
    CCKeypadDelegate& operator=(const CCKeypadDelegate&) = delete;

  protected:
    std::map<int, std::string>* m_pScriptFuncNames;

  private:
    // The name for the event; looking up an absent event stores an empty name for it.
    const std::string& scriptFuncName(int eventType);
};

} // namespace engine2d

#endif
