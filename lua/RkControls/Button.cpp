// The push button: creation, images, label layout and font, and its touches.
#include "Button.h"

#include "CCCommon.h"
#include "CCImage.h"
#include "CCLabelTTF.h"
#include "CCSprite.h"
#include "CCTexture2D.h"
#include "CCTouchDispatcher.h"
#include "CxScriptHooks.h"
#include "WidgetFont.h"
#include "ccCreation.h"
#include "ccMacros.h"

namespace RkCxControl
{

namespace
{

// Builds a button as a transparent colour layer with two image sprites and, when it starts with a
// text, a label as children. The creation functions all end in initWithTextures with a rectangle,
// which sets the size that label layout and touch tests read later. Changes of text or font
// rebuild the label, while alignment and padding only move it. A touch goes from ccTouchBegan to
// ccTouchEnded, switching the visible sprite through showPressed unless the button is highlighted.
// Each report tries the Lua function named in the listener first and falls back to the listener's
// virtual operation.
const float kDefaultFontSize = 24;
// How much narrower than the button a wrapped label is.
const float kWrapMargin = 5;

// Stores a non-empty name; a null or empty one is logged and keeps the previous name.
void registerEventHandler(std::string& stored, const char* name, int line)
{
    if (!name || !*name)
    {
        engine2d::CCLogMessage("register Error %s %d", "lua/RkControls/Button", line);
        return;
    }
    stored = name;
}

// The listener in use becomes pListener, held by `owned` when the button owns it; a listener held before is
// deleted unless it is the same one.
template <class Listener>
void useListener(Listener*& inUse, std::unique_ptr<Listener>& owned, Listener* pListener, bool bOwns)
{
    // When the same listener is set again, ownership is let go first, because resetting a
    // unique_ptr to the pointer it already holds would delete the object in use. With bOwns false
    // this also hands an owned listener back to the caller undeleted.
    if (owned.get() == pListener)
        owned.release();
    owned.reset(bOwns ? pListener : nullptr);
    inUse = pListener;
}

engine2d::CCSprite* newImageSprite(engine2d::CCTexture2D* pTexture, const engine2d::CCRect& rect)
{
    // The sprite is returned with its first reference, which passes to the caller. A null texture
    // still gives a sprite, so both sprite pointers are set after any initWithTextures that has a
    // rectangle.
    auto* sprite = new engine2d::CCSprite();
    if (pTexture)
        sprite->initWithTexture(pTexture, rect);
    sprite->setIsRelativeAnchorPoint(false);
    sprite->setPosition(engine2d::CCPointZero);
    return sprite;
}

} // namespace

void ButtonListener::registerClickHandler(const char* name)
{
    if (name)
        m_strClickHandler = name;
}

void ButtonEventListener::registerPressHandler(const char* name)
{
    // __LINE__ is expanded here and not in the helper, so the logged number tells which of the
    // three registrations was refused.
    registerEventHandler(m_strPressHandler, name, __LINE__);
}

void ButtonEventListener::registerMoveHandler(const char* name)
{
    registerEventHandler(m_strMoveHandler, name, __LINE__);
}

void ButtonEventListener::registerReleaseHandler(const char* name)
{
    registerEventHandler(m_strReleaseHandler, name, __LINE__);
}

Button::Button()
    : m_pLabel(nullptr), m_strFontName(kWidgetFontName), m_fFontSize(kDefaultFontSize),
      m_tLabelColor(engine2d::ccc3(0, 0, 0)), m_nHorizontalAlignment(kAlignCentre),
      m_nVerticalAlignment(kAlignMiddle), m_pNormalSprite(nullptr), m_pPressedSprite(nullptr),
      m_bHighlighted(false), m_fPaddingLeft(0), m_fPaddingTop(0), m_fPaddingRight(0), m_fPaddingBottom(0),
      m_bSelected(false), m_pClickListener(nullptr), m_pEventListener(nullptr)
{
}

Button::~Button()
{
    // These are the button's own references, separate from those its child list holds. Listeners
    // it owns are deleted afterwards by their unique_ptr members.
    CC_SAFE_RELEASE(m_pLabel);
    CC_SAFE_RELEASE(m_pNormalSprite);
    CC_SAFE_RELEASE(m_pPressedSprite);
}

// ---- creation ----

Button* Button::buttonWithFiles(const char* normalPath, const char* pressedPath, const char* text,
                                const engine2d::CCRect& rect)
{
    auto* button = new Button();
    return engine2d::ccAutoreleasedOrNull(button, button->initWithFiles(normalPath, pressedPath, text, rect));
}

Button* Button::buttonWithFiles(const char* normalPath, const char* pressedPath, const char* text)
{
    auto* button = new Button();
    return engine2d::ccAutoreleasedOrNull(button, button->initWithFiles(normalPath, pressedPath, text));
}

Button* Button::buttonWithTextures(engine2d::CCTexture2D* pNormal, engine2d::CCTexture2D* pPressed,
                                   const char* text, const engine2d::CCRect& rect)
{
    auto* button = new Button();
    return engine2d::ccAutoreleasedOrNull(button, button->initWithTextures(pNormal, pPressed, text, rect));
}

Button* Button::buttonWithTextures(engine2d::CCTexture2D* pNormal, engine2d::CCTexture2D* pPressed,
                                   const char* text)
{
    auto* button = new Button();
    return engine2d::ccAutoreleasedOrNull(button, button->initWithTextures(pNormal, pPressed, text));
}

engine2d::CCTexture2D* Button::textureWithPngFile(const char* path)
{
    engine2d::CCImage image;
    if (!path || !image.initWithImageFile(path, engine2d::CCImage::kFmtPng))
        return nullptr;
    auto* texture = new engine2d::CCTexture2D();
    return engine2d::ccAutoreleasedOrNull(texture, texture->initWithImage(&image));
}

bool Button::initWithFiles(const char* normalPath, const char* pressedPath, const char* text,
                           const engine2d::CCRect& rect)
{
    // An unreadable file gives a null texture, which is no failure here: the size comes from the
    // rectangle and that sprite just has no image.
    return initWithTextures(textureWithPngFile(normalPath), textureWithPngFile(pressedPath), text, rect);
}

bool Button::initWithFiles(const char* normalPath, const char* pressedPath, const char* text)
{
    return initWithTextures(textureWithPngFile(normalPath), textureWithPngFile(pressedPath), text);
}

bool Button::initWithTextures(engine2d::CCTexture2D* pNormal, engine2d::CCTexture2D* pPressed,
                              const char* text)
{
    if (!pNormal)
    {
        engine2d::CCLogMessage("Button: no normal image to take the size from");
        return false;
    }
    // The pressed image is cut to the normal image's size too: a 120 by 40 normal texture gives
    // both sprites the rectangle (0, 0, 120, 40).
    const engine2d::CCSize size = pNormal->getContentSize();
    return initWithTextures(pNormal, pPressed, text, engine2d::CCRect(0, 0, size.width, size.height));
}

bool Button::initWithTextures(engine2d::CCTexture2D* pNormal, engine2d::CCTexture2D* pPressed,
                              const char* text, const engine2d::CCRect& rect)
{
    // The button keeps the sprites' first references.
    CC_SAFE_RELEASE(m_pNormalSprite);
    CC_SAFE_RELEASE(m_pPressedSprite);
    m_pNormalSprite = newImageSprite(pNormal, rect);
    m_pPressedSprite = newImageSprite(pPressed, rect);
    // The layer's colour has zero alpha, so only the children show. This call also sets the
    // content size, so it has to come before addLabel, whose layout reads that size.
    const bool initialised =
        initWithColorWidthHeight(engine2d::ccc4(0, 0, 0, 0), rect.size.width, rect.size.height);
    // The pressed sprite is added second and so drawn over the normal one. setHighlighted relies
    // on this, as it shows the pressed sprite without hiding the other.
    addChild(m_pNormalSprite);
    addChild(m_pPressedSprite);
    m_pPressedSprite->setIsVisible(m_bHighlighted);
    if (text && *text)
    {
        m_strText = text;
        auto* label = new engine2d::CCLabelTTF();
        if (label->initWithString(text, m_strFontName.c_str(), m_fFontSize))
            addLabel(label, m_tLabelColor);
        // Drops the reference from new; after a successful init, addLabel has taken the button's
        // own.
        label->release();
    }
    return initialised;
}

// ---- images and state ----

void Button::setNormalTexture(engine2d::CCTexture2D* pTexture)
{
    if (m_pNormalSprite)
        m_pNormalSprite->setTexture(pTexture);
}

void Button::setPressedTexture(engine2d::CCTexture2D* pTexture)
{
    if (m_pPressedSprite)
        m_pPressedSprite->setTexture(pTexture);
}

void Button::setNormalTransparency(GLubyte t)
{
    if (m_pNormalSprite)
        m_pNormalSprite->setOpacity(static_cast<GLubyte>(255 - t));
}

void Button::setPressedTransparency(GLubyte t)
{
    if (m_pPressedSprite)
        m_pPressedSprite->setOpacity(static_cast<GLubyte>(255 - t));
}

void Button::setLabelColor(engine2d::ccColor3B color)
{
    // The stored colour serves a label made later by initWithTextures; setFont takes the colour
    // from the label it replaces instead.
    m_tLabelColor = color;
    if (m_pLabel)
        m_pLabel->setColor(color);
}

void Button::setHighlighted(bool bHighlighted)
{
    m_bHighlighted = bHighlighted;
    if (m_pPressedSprite)
        m_pPressedSprite->setIsVisible(bHighlighted);
}

void Button::setSelected(bool bSelected)
{
    // The flag is stored even while the button is highlighted, though the images then stay as they
    // are.
    m_bSelected = bSelected;
    if (!m_bHighlighted)
        showPressed(bSelected);
}

void Button::showPressed(bool bPressed)
{
    if (m_pNormalSprite)
        m_pNormalSprite->setIsVisible(!bPressed);
    if (m_pPressedSprite)
        m_pPressedSprite->setIsVisible(bPressed);
}

void Button::setButtonListener(ButtonListener* pListener, bool bOwns)
{
    // A listener passed with bOwns false is only borrowed: it has to outlive the button or be
    // replaced before it is deleted.
    useListener(m_pClickListener, m_pOwnedClickListener, pListener, bOwns);
}

void Button::setButtonEventListener(ButtonEventListener* pListener, bool bOwns)
{
    useListener(m_pEventListener, m_pOwnedEventListener, pListener, bOwns);
}

// ---- label ----

void Button::addLabel(engine2d::CCLabelTTF* pLabel, engine2d::ccColor3B color)
{
    // This drops only the button's reference. Removing an earlier label from the children is up to
    // the caller, as setFont does. pLabel must not be null.
    CC_SAFE_RELEASE(m_pLabel);
    m_pLabel = pLabel;
    m_pLabel->retain();
    m_pLabel->setColor(color);
    m_pLabel->setIsRelativeAnchorPoint(false);
    addChild(m_pLabel, kLabelZ);
    layoutLabel();
}

void Button::layoutLabel()
{
    if (!m_pLabel)
        return;
    // The position is the label's lower left corner. For a 100 by 40 button and a 60 by 20 label,
    // centre and middle give (20, 10), while right and top give (40, 20).
    const engine2d::CCSize button = getContentSize(), label = m_pLabel->getContentSize();
    float x = m_nHorizontalAlignment == kAlignLeft     ? 0
              : m_nHorizontalAlignment == kAlignCentre ? (button.width - label.width) * 0.5f
                                                       : button.width - label.width;
    float y = m_nVerticalAlignment == kAlignTop      ? button.height - label.height
              : m_nVerticalAlignment == kAlignMiddle ? (button.height - label.height) * 0.5f
                                                     : 0;
    // Paddings shift the label and never shrink its space, so equal opposite paddings cancel out.
    // With y growing upwards, bottom padding raises the label and top padding lowers it: left 8
    // and right 2 move x from 20 to 26.
    x += m_fPaddingLeft - m_fPaddingRight;
    y += m_fPaddingBottom - m_fPaddingTop;
    m_pLabel->setPosition(engine2d::CCPoint(x, y));
}

void Button::setFont(const char* fontName, float fontSize)
{
    m_strFontName = fontName ? fontName : "";
    m_fFontSize = fontSize;
    // Name and size are stored even when there is no label to rebuild.
    if (m_strText.empty() || !m_pLabel)
        return;
    // Read before the removal, since the old label may be gone once the child list and the button
    // have let go of it.
    const engine2d::ccColor3B color = m_pLabel->getColor();
    removeChild(m_pLabel, true);
    // The pointer has to become null, because addLabel releases whatever it still holds. If no new
    // label can be made, the button stays without one.
    CC_SAFE_RELEASE_NULL(m_pLabel);
    // draw() cancels the button's scale on the label, so the label's own width is compared with
    // the scaled width. A 100 point button at X scale 1.5 gives 150: a 149 point label stays on
    // one line, and one of 150 is made again 145 wide.
    const float width = getContentSize().width * getScaleX();
    auto* label = new engine2d::CCLabelTTF();
    bool made = label->initWithString(m_strText.c_str(), m_strFontName.c_str(), m_fFontSize);
    if (made && label->getContentSize().width >= width)
    {
        label->release();
        label = new engine2d::CCLabelTTF();
        made = label->initWithString(m_strText.c_str(), engine2d::CCSize(width - kWrapMargin, 0),
                                     engine2d::CCTextAlignmentLeft, m_strFontName.c_str(), m_fFontSize);
    }
    if (made)
        addLabel(label, color);
    label->release();
}

void Button::setText(const char* text)
{
    if (!text || !*text)
        return;
    m_strText = text;
    // The name is passed as a copy because setFont assigns to m_strFontName, and its argument
    // should not point into the string being overwritten.
    setFont(std::string(m_strFontName).c_str(), m_fFontSize);
    layoutLabel();
}

void Button::setAlignment(int nHorizontal, int nVertical)
{
    // Without a label the values are only stored, and apply when addLabel next runs the layout.
    m_nHorizontalAlignment = nHorizontal;
    m_nVerticalAlignment = nVertical;
    layoutLabel();
}

void Button::setPadding(float fLeft, float fTop, float fRight, float fBottom)
{
    m_fPaddingLeft = fLeft;
    m_fPaddingTop = fTop;
    m_fPaddingRight = fRight;
    m_fPaddingBottom = fBottom;
    layoutLabel();
}

void Button::draw()
{
    CCLayerColor::draw();
    // The inverse scale is worked out at every draw, so it follows any change of the button's
    // scale: at scale 2 the label gets 0.5. A zero scale is skipped because it has no inverse.
    if (m_pLabel && getScaleX() != 0 && getScaleY() != 0)
    {
        m_pLabel->setScaleX(1 / getScaleX());
        m_pLabel->setScaleY(1 / getScaleY());
    }
}

// ---- touches ----

engine2d::CCRect Button::rect()
{
    // The size is unscaled, which suits the touch test because convertTouchToNodeSpace brings the
    // point into the button's own coordinates first.
    const engine2d::CCSize size = getContentSize();
    return engine2d::CCRect(0, 0, size.width, size.height);
}

bool Button::containsTouchLocation(engine2d::CCTouch* pTouch)
{
    return engine2d::CCRect::CCRectContainsPoint(rect(), convertTouchToNodeSpace(pTouch));
}

void Button::onEnter()
{
    CCLayerColor::onEnter();
    setIsTouchEnabled(true);
}

void Button::onExit()
{
    // Undoes the switch made in onEnter while the base class still counts the button as entered,
    // so that each entry starts with touches off.
    setIsTouchEnabled(false);
    CCLayerColor::onExit();
}

void Button::registerWithTouchDispatcher()
{
    engine2d::CCTouchDispatcher::sharedDispatcher()->addTargetedDelegate(this, kTouchPriority, true);
}

// A named handler takes the listener's place whenever the hook is installed, also when the call fails.
bool Button::callHandler(const std::string& name, engine2d::CCTouch* pTouch)
{
    // Without an installed hook this returns false even for a named handler, and the caller then
    // uses the listener's virtual operation.
    const auto buttonTouch = scriptHooks().buttonTouch;
    if (name.empty() || !buttonTouch)
        return false;
    buttonTouch(name, this, pTouch);
    return true;
}

void Button::reportEvent(const std::string& handler, EventOperation operation, engine2d::CCTouch* pTouch)
{
    // The call through the member pointer is virtual, so a derived listener's override runs.
    if (m_pEventListener && !callHandler(handler, pTouch))
        (m_pEventListener->*operation)(this, pTouch);
}

bool Button::ccTouchBegan(engine2d::CCTouch* pTouch, engine2d::CCEvent*)
{
    // Returning false leaves the touch unclaimed, so other receivers can get it. The null test has
    // to come before the location test, which uses the touch.
    if (!pTouch || !containsTouchLocation(pTouch) || !getIsVisible())
        return false;
    if (!m_bHighlighted)
        showPressed(true);
    if (m_pEventListener)
        reportEvent(m_pEventListener->getPressHandler(), &ButtonEventListener::onPress, pTouch);
    return true;
}

void Button::ccTouchMoved(engine2d::CCTouch* pTouch, engine2d::CCEvent*)
{
    // Moves outside the button are not reported, and the image does not change when the finger
    // slides off.
    if (pTouch && containsTouchLocation(pTouch) && getIsVisible() && m_pEventListener)
        reportEvent(m_pEventListener->getMoveHandler(), &ButtonEventListener::onMove, pTouch);
}

void Button::ccTouchEnded(engine2d::CCTouch* pTouch, engine2d::CCEvent*)
{
    // The resting look returns before any listener runs, also for a touch that ends outside. A
    // click handler that calls setSelected therefore decides the final image.
    if (!m_bHighlighted)
        showPressed(m_bSelected);
    if (!pTouch || !containsTouchLocation(pTouch) || !getIsVisible())
        return;
    // A click may remove the button (the message box removes itself and its buttons).
    retain();
    if (m_pClickListener && !callHandler(m_pClickListener->getClickHandler(), pTouch))
        m_pClickListener->onClick(this, pTouch);
    // The member is read again here because the click handler may have replaced or cleared the
    // event listener.
    if (m_pEventListener)
        reportEvent(m_pEventListener->getReleaseHandler(), &ButtonEventListener::onRelease, pTouch);
    // Pairs with the retain above and may delete the button, so nothing after it may touch a
    // member.
    release();
}

void Button::ccTouchCancelled(engine2d::CCTouch*, engine2d::CCEvent*)
{
    if (!m_bHighlighted)
        showPressed(false);
}

} // namespace RkCxControl
