// The message box: its shared image names, its build and its result.
#include "MessageBox.h"

#include "CCCommon.h"
#include "CCDirector.h"
#include "CCLabelTTF.h"
#include "CCSprite.h"
#include "CCTouchDispatcher.h"
#include "CxScriptHooks.h"
#include "WidgetFont.h"
#include "ccMacros.h"

namespace RkCxControl
{

namespace
{

const GLubyte kModalOpacity = 0xDD;
const float kTextFontSize = 16;
const float kButtonFontSize = 14;
// The text is wrapped this much narrower than the background and centred this far above its middle.
const float kTextMargin = 20;
const float kTextRaise = 25;
const float kButtonInset = 5;

struct ImagePair
{
    std::string normal;
    std::string pressed;
};

// These names are read while showMessage builds a box, so a change affects boxes shown afterwards
// and not one already on screen.
std::string s_strBackground = "imageupdate/msg_bg.png";
ImagePair s_leftImages = {"imageupdate/msg_left_btn_nor.png", "imageupdate/msg_left_btn_down.png"};
ImagePair s_rightImages = {"imageupdate/msg_right_btn_nor.png", "imageupdate/msg_right_btn_down.png"};
ImagePair s_okImages = {"imageupdate/msg_ok_btn_nor.png", "imageupdate/msg_ok_btn_down.png"};

void storeImages(ImagePair& images, const char* normal, const char* pressed)
{
    // Both names must be given, or the pair stays as it was; a normal image is never combined with
    // another pair's pressed one.
    if (!CC_CHECK(normal) || !CC_CHECK(pressed))
        return;
    images = {normal, pressed};
}

void storeText(std::string& stored, const char* szText)
{
    // Null keeps the stored text, while an empty string replaces it.
    if (CC_CHECK(szText))
        stored = szText;
}

// One line when it fits in the width, else wrapped to it and left-aligned.
engine2d::CCLabelTTF* textLabel(const char* text, float width)
{
    // The label is first made without bounds to measure its natural width, and is made again with
    // a fixed width only when that is too large. The result may be null, which showMessage
    // accepts.
    engine2d::CCLabelTTF* label = engine2d::CCLabelTTF::labelWithString(text, kWidgetFontName, kTextFontSize);
    if (label && label->getContentSize().width > width)
        label = engine2d::CCLabelTTF::labelWithString(
            text, engine2d::CCSize(width, 0), engine2d::CCTextAlignmentLeft, kWidgetFontName, kTextFontSize);
    return label;
}

} // namespace

void MessageBoxCallback::registerCallback(const char* name)
{
    if (!name || !*name)
    {
        engine2d::CCLogMessage("registerCallback error %s %d", "lua/RkControls/MessageBox", __LINE__);
        return;
    }
    m_strHandler = name;
}

void MessageBoxCallback::deliver(int result, void* pData)
{
    // Only one route is taken: once a name is registered, the virtual callback is no longer
    // called.
    if (m_strHandler.empty())
    {
        callback(result, pData);
        return;
    }
    // A handler may register another name.
    const std::string name = m_strHandler;
    // The hook's answer is dropped, so with no hook installed the result goes nowhere; there is no
    // fallback to callback.
    callScriptHook(scriptHooks().messageBoxResult, name, static_cast<unsigned>(result), pData);
}

// With bOwnsCallback both members hold the same pointer and the caller must not delete it.
// Otherwise the callback must outlive the box, because onClick calls it through the raw pointer.
RkMessageBox::RkMessageBox(engine2d::CCNode* pParent, MessageBoxCallback* pCallback, void* pData,
                           bool bOwnsCallback)
    : m_pParent(pParent), m_pFirstButton(nullptr), m_pSecondButton(nullptr), m_pCallback(pCallback),
      m_pOwnedCallback(bOwnsCallback ? pCallback : nullptr), m_pData(pData), m_pResult(nullptr)
{
}

// An owned callback dies here with the box, so the box has to stay alive while a result is being
// delivered.
RkMessageBox::~RkMessageBox() = default;

void RkMessageBox::setOkBtnText(const char* szText)
{
    storeText(m_strOkText, szText);
}

void RkMessageBox::setLeftBtnText(const char* szText)
{
    storeText(m_strLeftText, szText);
}

void RkMessageBox::setRightBtnText(const char* szText)
{
    storeText(m_strRightText, szText);
}

void RkMessageBox::setBackgroundImage(const char* path)
{
    if (CC_CHECK(path))
        s_strBackground = path;
}

void RkMessageBox::setOkBtnImage(const char* normal, const char* pressed)
{
    storeImages(s_okImages, normal, pressed);
}

void RkMessageBox::setLeftBtnImage(const char* normal, const char* pressed)
{
    storeImages(s_leftImages, normal, pressed);
}

void RkMessageBox::setRightBtnImage(const char* normal, const char* pressed)
{
    storeImages(s_rightImages, normal, pressed);
}

engine2d::CCTexture2D* RkMessageBox::initTexture2DWithFile(const char* szFile)
{
    if (!CC_CHECK(szFile))
        return nullptr;
    return Button::textureWithPngFile(szFile);
}

Button* RkMessageBox::makeButton(const std::string& normal, const std::string& pressed,
                                 const std::string& text)
{
    engine2d::CCTexture2D* normalTexture = initTexture2DWithFile(normal.c_str());
    // Only the normal image is required here. A pressed image that cannot be loaded is passed on
    // as null, and initWithTextures decides the outcome.
    if (!normalTexture)
    {
        engine2d::CCLogMessage("RkMessageBox: cannot load the button image %s", normal.c_str());
        return nullptr;
    }
    auto* button = new Button();
    button->setFont(kWidgetFontName, kButtonFontSize);
    button->setLabelColor(engine2d::ccc3(255, 255, 255));
    // The box is the listener of its own buttons, so their clicks arrive in onClick.
    button->setButtonListener(this, false);
    if (!button->initWithTextures(normalTexture, initTexture2DWithFile(pressed.c_str()), text.c_str()))
    {
        button->release();
        return nullptr;
    }
    // With the relative anchor off, a position names the button's lower left corner, which is what
    // addButtons counts on.
    button->setIsRelativeAnchorPoint(false);
    // The creation reference goes to the autorelease pool; addChild in addButtons then keeps the
    // button alive.
    button->autorelease();
    return button;
}

bool RkMessageBox::addButtons(engine2d::CCNode* pBackground, int nButtons)
{
    const float width = pBackground->getContentSize().width;
    if (nButtons == 1)
        m_pFirstButton = makeButton(s_okImages.normal, s_okImages.pressed, m_strOkText);
    else
    {
        m_pFirstButton = makeButton(s_leftImages.normal, s_leftImages.pressed, m_strLeftText);
        m_pSecondButton = makeButton(s_rightImages.normal, s_rightImages.pressed, m_strRightText);
    }
    // Both buttons are checked before either is added, so the background never shows half a pair.
    if (!m_pFirstButton || (nButtons != 1 && !m_pSecondButton))
        return false;
    m_pFirstButton->setPosition(engine2d::CCPoint(kButtonInset, kButtonInset));
    pBackground->addChild(m_pFirstButton);
    if (m_pSecondButton)
    {
        // The second button starts one point right of the middle: on a background 300 wide, the
        // first is at x 5 and the second at x 151.
        m_pSecondButton->setPosition(engine2d::CCPoint(width / 2 + 1, kButtonInset));
        pBackground->addChild(m_pSecondButton);
    }
    return true;
}

bool RkMessageBox::showMessage(const char* text, int nButtons, bool bModal, int* pResult)
{
    const engine2d::CCSize window = engine2d::CCDirector::sharedDirector()->getWinSize();
    // The layer covers the window in either case; without bModal its alpha is 0, so only the
    // background, text and buttons are seen.
    initWithColorWidthHeight(engine2d::ccc4(0, 0, 0, bModal ? kModalOpacity : 0), window.width,
                             window.height);
    engine2d::CCSprite* background = engine2d::CCSprite::spriteWithFile(s_strBackground.c_str());
    if (!background)
    {
        engine2d::CCLogMessage("RkMessageBox: cannot load the background %s", s_strBackground.c_str());
        return false;
    }
    background->setPosition(engine2d::CCPoint(window.width / 2, window.height / 2));
    addChild(background);
    const engine2d::CCSize size = background->getContentSize();
    // Null text counts as empty, and a label that cannot be made is left out without failing the
    // box. A background 300 wide gives the text 280 points.
    if (engine2d::CCLabelTTF* label = textLabel(text ? text : "", size.width - kTextMargin))
    {
        label->setPosition(engine2d::CCPoint(size.width / 2, size.height / 2 + kTextRaise));
        background->addChild(label);
    }
    // Joining the parent comes after every step that can fail, so a false return leaves the parent
    // untouched and the creator still holding its reference.
    if (!addButtons(background, nButtons) || !m_pParent)
        return false;
    m_pParent->addChild(this, kZOrder);
    // The int is written at the click, long after this call returns, so the caller must keep it
    // alive until then.
    m_pResult = pResult;
    // The parent now holds the box, and this gives up the creator's reference. The box must
    // therefore come from new without autorelease, and the caller must not release it after a true
    // return.
    release();
    return true;
}

void RkMessageBox::registerWithTouchDispatcher()
{
    // The dispatcher serves lower priority numbers first, so INT_MIN + 1 puts the box ahead of
    // nearly all other delegates.
    engine2d::CCTouchDispatcher::sharedDispatcher()->addTargetedDelegate(this, kTouchPriority, false);
}

void RkMessageBox::onClick(Button* pButton, engine2d::CCTouch*)
{
    // The touch dispatcher still holds the box as a delegate until its dispatch ends.
    retain();
    // Removal drops the parent's reference before the result is reported, so a handler already
    // finds the scene without this box and may show another. The retain above keeps the members
    // used below valid.
    removeFromParentAndCleanup(true);
    // Any button other than the first reports 1.
    if (pButton == m_pFirstButton)
    {
        if (m_pResult)
            *m_pResult = 0;
        if (m_pCallback)
            m_pCallback->deliver(0, m_pData);
    }
    else
    {
        // Here the handler runs before the int is written, the reverse of the first button's
        // order: a handler that reads the int still sees its old value, and the int must outlive
        // the handler.
        if (m_pCallback)
            m_pCallback->deliver(1, m_pData);
        if (m_pResult)
            *m_pResult = 1;
    }
    // This may free the box, so no member may be used after it.
    release();
}

} // namespace RkCxControl
