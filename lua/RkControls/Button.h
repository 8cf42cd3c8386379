// A push button of two images (normal and pressed) with an optional text label placed by an alignment and
// a padding. It takes touches ahead of almost every receiver and swallows them, and reports click to a
// click listener and press, move and release to an event listener: to their virtual operations, or to the
// global Lua function that a listener names.
#ifndef RKCONTROLS_BUTTON_H
#define RKCONTROLS_BUTTON_H

#include <climits>
#include <memory>
#include <string>

#include "CCLayer.h"

namespace engine2d
{
class CCLabelTTF;
class CCSprite;
class CCTexture2D;
} // namespace engine2d

namespace RkCxControl
{

class Button;

class ButtonListener
{
  public:
    virtual ~ButtonListener() = default;
    virtual void onClick(Button*, engine2d::CCTouch*) {}
    // An empty name clears it; null changes nothing.
    virtual void registerClickHandler(const char* name);

    const std::string& getClickHandler() const { return m_strClickHandler; }

  private:
    std::string m_strClickHandler;
};

class ButtonEventListener
{
  public:
    virtual ~ButtonEventListener() = default;
    virtual void onPress(Button*, engine2d::CCTouch*) {}
    virtual void onMove(Button*, engine2d::CCTouch*) {}
    virtual void onRelease(Button*, engine2d::CCTouch*) {}
    // A null or empty name keeps the previous one and is logged.
    virtual void registerPressHandler(const char* name);
    virtual void registerMoveHandler(const char* name);
    virtual void registerReleaseHandler(const char* name);

    const std::string& getPressHandler() const { return m_strPressHandler; }
    const std::string& getMoveHandler() const { return m_strMoveHandler; }
    const std::string& getReleaseHandler() const { return m_strReleaseHandler; }

  private:
    std::string m_strPressHandler;
    std::string m_strMoveHandler;
    std::string m_strReleaseHandler;
};

class Button : public engine2d::CCLayerColor
{
  public:
    static constexpr int kTouchPriority = INT_MIN + 2;
    static constexpr int kLabelZ = 100;

    // The label's alignments; any other horizontal value is right, any other vertical value bottom.
    enum LabelAlignment
    {
        kAlignLeft = 0,
        kAlignCentre = 1,
        kAlignTop = 3,
        kAlignMiddle = 4,
    };

    Button();
    ~Button() override;

    // Autoreleased; null when the init fails. Without a rectangle the button takes its size from the normal
    // image, and fails (logged) without one.
    static Button* buttonWithFiles(const char* normalPath, const char* pressedPath, const char* text,
                                   const engine2d::CCRect& rect);
    static Button* buttonWithFiles(const char* normalPath, const char* pressedPath, const char* text);
    static Button* buttonWithTextures(engine2d::CCTexture2D* pNormal, engine2d::CCTexture2D* pPressed,
                                      const char* text, const engine2d::CCRect& rect);
    static Button* buttonWithTextures(engine2d::CCTexture2D* pNormal, engine2d::CCTexture2D* pPressed,
                                      const char* text);

    // Each file decoded as PNG into a texture of its own, outside the texture cache.
    bool initWithFiles(const char* normalPath, const char* pressedPath, const char* text,
                       const engine2d::CCRect& rect);
    bool initWithFiles(const char* normalPath, const char* pressedPath, const char* text);
    bool initWithTextures(engine2d::CCTexture2D* pNormal, engine2d::CCTexture2D* pPressed, const char* text,
                          const engine2d::CCRect& rect);
    bool initWithTextures(engine2d::CCTexture2D* pNormal, engine2d::CCTexture2D* pPressed, const char* text);

    // A new autoreleased texture of the PNG file, not cached; null when it cannot be read.
    static engine2d::CCTexture2D* textureWithPngFile(const char* path);

    void setNormalTexture(engine2d::CCTexture2D* pTexture);
    void setPressedTexture(engine2d::CCTexture2D* pTexture);
    // The sprite's opacity becomes 255 - t.
    void setNormalTransparency(GLubyte t);
    void setPressedTransparency(GLubyte t);
    void setLabelColor(engine2d::ccColor3B color);
    // While highlighted the pressed image shows and neither touches nor setSelected change the images.
    void setHighlighted(bool bHighlighted);
    // The look a touch returns to: the pressed image when selected.
    void setSelected(bool bSelected);
    bool isSelected() const { return m_bSelected; }
    // The button deletes a listener it owns when it is destroyed or given another one.
    void setButtonListener(ButtonListener* pListener, bool bOwns);
    void setButtonEventListener(ButtonEventListener* pListener, bool bOwns);

    const char* getText() const { return m_strText.c_str(); }
    // Rebuilds the label; a text as wide as the button (times its X scale) wraps, left-aligned, 5 points
    // narrower.
    void setFont(const char* fontName, float fontSize);
    // An empty text is ignored; a button made without a text gets no label.
    void setText(const char* text);
    // Horizontal and vertical LabelAlignment values (centre and middle at first).
    void setAlignment(int nHorizontal, int nVertical);
    void setPadding(float fLeft, float fTop, float fRight, float fBottom);

    // (0, 0, width, height), edges included in the touch test.
    engine2d::CCRect rect();
    bool containsTouchLocation(engine2d::CCTouch* pTouch);

    engine2d::CCLabelTTF* getLabel() const { return m_pLabel; }
    engine2d::CCSprite* getNormalSprite() const { return m_pNormalSprite; }
    engine2d::CCSprite* getPressedSprite() const { return m_pPressedSprite; }

    void onEnter() override;
    void onExit() override;
    // The label keeps its size when the button is scaled.
    void draw() override;
    bool ccTouchBegan(engine2d::CCTouch* pTouch, engine2d::CCEvent* pEvent) override;
    void ccTouchMoved(engine2d::CCTouch* pTouch, engine2d::CCEvent* pEvent) override;
    // However far the touch moved, one that ends on the visible button clicks, then releases.
    void ccTouchEnded(engine2d::CCTouch* pTouch, engine2d::CCEvent* pEvent) override;
    void ccTouchCancelled(engine2d::CCTouch* pTouch, engine2d::CCEvent* pEvent) override;
    void registerWithTouchDispatcher() override;

  private:
    typedef void (ButtonEventListener::*EventOperation)(Button*, engine2d::CCTouch*);

    void showPressed(bool bPressed);
    void layoutLabel();
    void addLabel(engine2d::CCLabelTTF* pLabel, engine2d::ccColor3B color);
    void reportEvent(const std::string& handler, EventOperation operation, engine2d::CCTouch* pTouch);
    bool callHandler(const std::string& name, engine2d::CCTouch* pTouch);

    // The label and the sprites are held: scripts reach them among the children, and may remove them.
    engine2d::CCLabelTTF* m_pLabel;
    std::string m_strFontName;
    float m_fFontSize;
    std::string m_strText;
    engine2d::ccColor3B m_tLabelColor;
    int m_nHorizontalAlignment;
    int m_nVerticalAlignment;
    engine2d::CCSprite* m_pNormalSprite;
    engine2d::CCSprite* m_pPressedSprite;
    bool m_bHighlighted;
    float m_fPaddingLeft;
    float m_fPaddingTop;
    float m_fPaddingRight;
    float m_fPaddingBottom;
    bool m_bSelected;
    ButtonListener* m_pClickListener;
    ButtonEventListener* m_pEventListener;
    // The listeners in use when the button owns them, else null.
    std::unique_ptr<ButtonListener> m_pOwnedClickListener;
    std::unique_ptr<ButtonEventListener> m_pOwnedEventListener;
};

} // namespace RkCxControl

#endif
