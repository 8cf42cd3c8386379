// An in-scene message box: a window-sized layer (dimmed when modal) with a background image in the middle,
// a wrapped text and one button (OK) or two (left and right). A click removes the box and reports the
// result, 0 for OK or left and 1 for right, to a callback and into the caller's int.
#ifndef RKCONTROLS_MESSAGEBOX_H
#define RKCONTROLS_MESSAGEBOX_H

#include <climits>
#include <memory>
#include <string>

#include "Button.h"
#include "ContainerLayer.h"

namespace RkCxControl
{

// Receives the box's results: the virtual callback, or the Lua function registered by name.
class MessageBoxCallback
{
  public:
    virtual ~MessageBoxCallback() = default;
    virtual void callback(int /*result*/, void* /*pData*/) {}
    // A null or empty name keeps the previous one and is logged.
    virtual void registerCallback(const char* name);

    // To the registered function when there is a name, else to callback.
    void deliver(int result, void* pData);

    const std::string& getHandler() const { return m_strHandler; }

  private:
    std::string m_strHandler;
};

class RkMessageBox : public ContainerLayer, public ButtonListener
{
  public:
    static constexpr int kTouchPriority = INT_MIN + 1;
    static constexpr int kZOrder = 99999;

    // Shows nothing yet; the box deletes the callback when it owns it.
    RkMessageBox(engine2d::CCNode* pParent, MessageBoxCallback* pCallback, void* pData, bool bOwnsCallback);
    ~RkMessageBox() override;

    void setOkBtnText(const char* text);
    void setLeftBtnText(const char* text);
    void setRightBtnText(const char* text);

    // The image names that every box uses.
    static void setBackgroundImage(const char* path);
    static void setOkBtnImage(const char* normal, const char* pressed);
    static void setLeftBtnImage(const char* normal, const char* pressed);
    static void setRightBtnImage(const char* normal, const char* pressed);

    // A new autoreleased texture of the PNG file, not cached; null when it cannot be read.
    engine2d::CCTexture2D* initTexture2DWithFile(const char* path);

    // Builds the box (one button when nButtons is 1, else two), adds it to the parent at z 99999 and hands
    // it over to the parent. False (logged), and nothing added, when an image is missing: the box then
    // stays its creator's.
    bool showMessage(const char* text, int nButtons, bool bModal, int* pResult);

    // Not swallowing: the box takes every touch that begins while it is shown and lets it go on.
    void registerWithTouchDispatcher() override;
    bool initWithWidthHeight(float, float) override { return true; }
    using ContainerLayer::onClick;
    // Removes the box (freed once the touch dispatch lets it go) and reports the result.
    void onClick(Button* pButton, engine2d::CCTouch* pTouch) override;

    Button* getFirstButton() const { return m_pFirstButton; }
    Button* getSecondButton() const { return m_pSecondButton; }

  private:
    Button* makeButton(const std::string& normal, const std::string& pressed, const std::string& text);
    bool addButtons(engine2d::CCNode* pBackground, int nButtons);

    engine2d::CCNode* m_pParent;
    Button* m_pFirstButton;
    Button* m_pSecondButton;
    MessageBoxCallback* m_pCallback;
    // The callback when the box owns it, else null.
    std::unique_ptr<MessageBoxCallback> m_pOwnedCallback;
    void* m_pData;
    int* m_pResult;
    std::string m_strLeftText;
    std::string m_strRightText;
    std::string m_strOkText;
};

} // namespace RkCxControl

#endif
