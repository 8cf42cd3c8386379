// The engine-drawn alerts of CCMessageBox: a queue that any thread fills, and the front alert's nodes, drawn
// and clicked on the main thread.
#include "MessageBoxAlert.h"

#include "AlertHooks.h"
#include "CCCommon.h"
#include "CCDirector.h"
#include "CCImagePlatform.h"
#include "CCLabelTTF.h"
#include "CCLayer.h"
#include "EAGLView.h"
#include "InputEvent.h"
#include "ccNumberConversion.h"

#include <vector>

namespace engine2d
{

using platform::InputEvent;
using platform::InputKind;

namespace
{

// The sheet's layout in points: the text column, then the button at the lower right.
const float kPanelWidth = 440;
const float kPadding = 20;
const float kGap = 10;
const CCSize kButtonSize(84, 28);
const char* const kFont = "Arial";
const float kMessageFontSize = 15;
const float kTitleFontSize = 12;

const ccColor4B kBorderColor = {150, 150, 150, 255};
const ccColor4B kPanelColor = {236, 236, 236, 255};
const ccColor4B kButtonColor = {0, 110, 230, 255};
const ccColor3B kMessageColor = {20, 20, 20};
const ccColor3B kTitleColor = {70, 70, 70};
const ccColor3B kButtonTextColor = {255, 255, 255};

// A long text is cut to fit the window: the title to three lines, the message to what is left above the
// button and a margin at the window's bottom edge, so that OK always lies on the screen.
const int kTitleLines = 3;
const float kBottomMargin = 20;
const char kEllipsis[] = "\xE2\x80\xA6";
// At most this much of a text is looked at (more than the design-size window holds); the rest is cut.
const size_t kMaxMeasuredBytes = 4096;
const int kMaxMeasuredLines = 64;
const CCSize kColumnSize(kPanelWidth - 2 * kPadding, 0); // as high as the text needs

// Measured on a label of its own, whose texture goes at once.
float columnHeight(const std::string& text, float fontSize)
{
    CCLabelTTF* label = new CCLabelTTF();
    const bool bMade = label->initWithString(text.c_str(), kColumnSize, CCTextAlignmentLeft, kFont, fontSize);
    const float height = bMade ? label->getContentSize().height : 0;
    label->release();
    return height;
}

// A text of that many lines, each with a glyph: lines without any are not rendered and measure nothing.
std::string linesOfText(int lines)
{
    std::string text = "M";
    for (int i = 1; i < lines; ++i)
        text += "\nM";
    return text;
}

// The offsets where the text's characters begin, up to the measuring bounds, and last the end of the part
// looked at (the text's size when it is not longer than the bounds).
std::vector<size_t> characterStarts(const std::string& text)
{
    std::vector<size_t> starts;
    int lines = 1;
    size_t i = 0;
    for (; i < text.size() && i < kMaxMeasuredBytes && lines <= kMaxMeasuredLines; ++i)
    {
        const unsigned char byte = static_cast<unsigned char>(text[i]);
        if ((byte & 0xC0) != 0x80)
            starts.push_back(i);
        lines += byte == '\n';
    }
    starts.push_back(i);
    return starts;
}

// The whole text when its column is no higher than maxHeight; else the longest start of it, cut before a
// character and ended with an ellipsis, that is (just the ellipsis when none is).
std::string fittedText(const std::string& text, float fontSize, float maxHeight)
{
    const std::vector<size_t> starts = characterStarts(text);
    if (starts.back() == text.size() && columnHeight(text, fontSize) <= maxHeight)
        return text;
    auto cutBefore = [&](size_t character) { return text.substr(0, starts[character]) + kEllipsis; };
    size_t fits = 0, tooHigh = starts.size() - 1;
    while (tooHigh - fits > 1)
    {
        const size_t middle = fits + (tooHigh - fits) / 2;
        if (columnHeight(cutBefore(middle), fontSize) <= maxHeight)
            fits = middle;
        else
            tooHigh = middle;
    }
    return cutBefore(fits);
}

// The text broken at spaces for the column, measured in pixels as its label draws it: the alert keeps words
// whole, as the desktop's does, where labels break anywhere.
std::string wordsKeptWhole(const std::string& text, float fontSize)
{
    const float scale = CCDirector::sharedDirector()->getContentScaleFactor();
    return platform::breakAtSpaces(text, ccIntegerOf<unsigned int>(kColumnSize.width * scale), kFont,
                                   ccIntegerOf<int>(fontSize * scale));
}

// A label of the text column, placed by its top left corner; its height goes in *height.
CCLabelTTF* columnLabel(const std::string& text, float fontSize, ccColor3B color, float* height)
{
    CCLabelTTF* label =
        CCLabelTTF::labelWithString(text.c_str(), kColumnSize, CCTextAlignmentLeft, kFont, fontSize);
    label->setColor(color);
    label->setAnchorPoint(CCPoint(0, 1));
    *height = label->getContentSize().height;
    return label;
}

// Return answers OK, as the button's default key; a held key answers one alert only.
bool isReturnKey(const InputEvent& event)
{
    const bool bReturn = event.keyCode == platform::KeyReturn || event.keyCode == platform::KeyKeypadEnter;
    return event.kind == InputKind::KeyDown && bReturn && !event.isRepeat;
}

CCLayerColor* rectangle(ccColor4B color, const CCRect& frame)
{
    CCLayerColor* layer = CCLayerColor::layerWithColorWidthHeight(color, frame.size.width, frame.size.height);
    layer->setPosition(frame.origin);
    return layer;
}

} // namespace

// Never destroyed: the nodes of a showing alert hold textures of the GL context, which is gone by then.
MessageBoxAlert& MessageBoxAlert::shared()
{
    static MessageBoxAlert* const s_pAlert = new MessageBoxAlert();
    return *s_pAlert;
}

void MessageBoxAlert::install()
{
    platform::AlertHooks hooks;
    hooks.post = [](const std::string& message, const std::string& title)
    { return shared().post(message, title); };
    hooks.draw = [] { shared().draw(); };
    hooks.handleInput = [](const InputEvent& event) { return shared().handleInput(event); };
    platform::installAlertHooks(hooks);
}

bool MessageBoxAlert::post(const std::string& message, const std::string& title)
{
    if (!EAGLView::sharedEGLView())
    {
        CCLogMessage("CCMessageBox: no game window to show the box in");
        return false;
    }
    std::lock_guard<std::mutex> lock(m_lock);
    if (m_alerts.size() > kMaxWaiting)
    {
        CCLogMessage("CCMessageBox: %u boxes wait already; this one is not shown", unsigned(kMaxWaiting));
        return false;
    }
    m_alerts.push_back(Alert{message, title});
    return true;
}

std::size_t MessageBoxAlert::count() const
{
    std::lock_guard<std::mutex> lock(m_lock);
    return m_alerts.size();
}

// The message on top, the title below it, OK at the lower right; the panel hangs from the top of the window,
// centred.
CCNode* MessageBoxAlert::layout(const Alert& alert)
{
    const CCSize window = CCDirector::sharedDirector()->getWinSize();
    const float fixedHeight = 2 * kPadding + kGap + kGap + kButtonSize.height;
    CCNode* panel = CCNode::node();
    float messageHeight = 0, titleHeight = 0;
    const float maxTitleHeight = columnHeight(linesOfText(kTitleLines), kTitleFontSize);
    CCLabelTTF* title =
        columnLabel(fittedText(wordsKeptWhole(alert.title, kTitleFontSize), kTitleFontSize, maxTitleHeight),
                    kTitleFontSize, kTitleColor, &titleHeight);
    const float maxMessageHeight = window.height - kBottomMargin - fixedHeight - titleHeight;
    CCLabelTTF* message = columnLabel(
        fittedText(wordsKeptWhole(alert.message, kMessageFontSize), kMessageFontSize, maxMessageHeight),
        kMessageFontSize, kMessageColor, &messageHeight);
    const float height = fixedHeight + messageHeight + titleHeight;
    message->setPosition(CCPoint(kPadding, height - kPadding));
    title->setPosition(CCPoint(kPadding, height - kPadding - messageHeight - kGap));

    const CCRect button(kPanelWidth - kPadding - kButtonSize.width, kPadding, kButtonSize.width,
                        kButtonSize.height);
    CCLabelTTF* ok = CCLabelTTF::labelWithString("OK", kFont, kMessageFontSize);
    ok->setColor(kButtonTextColor);
    ok->setPosition(CCPoint(CCRect::CCRectGetMidX(button), CCRect::CCRectGetMidY(button)));

    panel->addChild(rectangle(kBorderColor, CCRect(-1, -1, kPanelWidth + 2, height + 1)));
    panel->addChild(rectangle(kPanelColor, CCRect(0, 0, kPanelWidth, height)));
    panel->addChild(message);
    panel->addChild(title);
    panel->addChild(rectangle(kButtonColor, button));
    panel->addChild(ok);

    const CCPoint origin((window.width - kPanelWidth) / 2, window.height - height);
    panel->setPosition(origin);
    m_okFrame =
        CCRect(origin.x + button.origin.x, origin.y + button.origin.y, button.size.width, button.size.height);
    return panel;
}

void MessageBoxAlert::draw()
{
    if (!m_pShown)
    {
        Alert front;
        {
            std::lock_guard<std::mutex> lock(m_lock);
            if (m_alerts.empty())
                return;
            front = m_alerts.front();
        }
        m_pShown = layout(front);
        m_pShown->retain();
        if (!m_bShowing)
            announce(true);
    }
    // The engine's default drawing state, as the director sets it for the scene.
    glPushMatrix();
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_COLOR_ARRAY);
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    glEnable(GL_TEXTURE_2D);
    m_pShown->visit();
    glDisable(GL_TEXTURE_2D);
    glDisableClientState(GL_COLOR_ARRAY);
    glDisableClientState(GL_TEXTURE_COORD_ARRAY);
    glDisableClientState(GL_VERTEX_ARRAY);
    glPopMatrix();
}

void MessageBoxAlert::dismiss()
{
    if (m_pShown)
        m_pShown->release();
    m_pShown = nullptr;
    m_okFrame = CCRect();
    bool bLast = false;
    {
        std::lock_guard<std::mutex> lock(m_lock);
        if (!m_alerts.empty())
            m_alerts.pop_front();
        bLast = m_alerts.empty();
    }
    if (bLast && m_bShowing)
        announce(false);
}

void MessageBoxAlert::setShowingHandler(ShowingHandler pfnHandler, void* pArgument)
{
    m_pfnShowingHandler = pfnHandler;
    m_pShowingArgument = pArgument;
}

void MessageBoxAlert::announce(bool bShowing)
{
    m_bShowing = bShowing;
    if (m_pfnShowingHandler)
        m_pfnShowingHandler(bShowing, m_pShowingArgument);
}

bool MessageBoxAlert::onOkButton(const InputEvent& event) const
{
    const CCPoint point = CCDirector::sharedDirector()->convertToGL(CCPoint(event.x, event.y));
    return m_pShown && CCRect::CCRectContainsPoint(m_okFrame, point);
}

// A press taken by the alert keeps its drag and release; a press that began before the alert showed ends in
// the game.
bool MessageBoxAlert::handleInput(const InputEvent& event)
{
    switch (event.kind)
    {
    case InputKind::None:
    case InputKind::WindowResized:
    case InputKind::Quit:
    case InputKind::MouseEntered:
    case InputKind::MouseExited:
        return false;
    case InputKind::MouseDragged:
        return m_bPressTaken;
    case InputKind::MouseUp:
        if (!m_bPressTaken)
            return false;
        m_bPressTaken = false;
        if (m_bPressOnOk && onOkButton(event))
            dismiss();
        return true;
    default:
        break;
    }
    if (count() == 0)
        return false;
    if (event.kind == InputKind::MouseDown)
    {
        m_bPressTaken = true;
        m_bPressOnOk = onOkButton(event);
    }
    else if (isReturnKey(event) && m_pShown)
        dismiss();
    return true;
}

} // namespace engine2d
