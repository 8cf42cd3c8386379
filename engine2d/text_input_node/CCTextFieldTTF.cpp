// The text field: its text and placeholder, IME attachment by taps, editing by UTF-8 characters, and the
// scene's shift while a keyboard covers it.
#include "CCTextFieldTTF.h"

#include <cstdlib>

#include "CCArray.h"
#include "CCDirector.h"
#include "CCEGLView.h"
#include "CCTouch.h"
#include "CCTouchDispatcher.h"
#include "ccCreation.h"

namespace engine2d
{

namespace
{

const ccColor3B kPlaceHolderColor = {127, 127, 127};
const int kTapTolerance = 5;
const float kKeyboardMargin = 30.0f;

// In UTF-8 every byte after the first of a character has the bit form 10xxxxxx; masking with 0xC0
// keeps just those two top bits.
bool isContinuationByte(char c)
{
    return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

// Counts the bytes that start a character, so "né" (3 bytes) gives 2. The text is not validated: a
// stray continuation byte adds nothing.
int utf8CharCount(const std::string& text)
{
    int count = 0;
    for (char c : text)
        count += isContinuationByte(c) ? 0 : 1;
    return count;
}

// Stops at the first byte that is not a digit instead of filtering: "12a3" gives "12" and "a1"
// gives an empty string.
std::string leadingDigits(const std::string& text)
{
    size_t end = 0;
    while (end < text.size() && text[end] >= '0' && text[end] <= '9')
        ++end;
    return text.substr(0, end);
}

// The view opens or closes the keyboard once the dispatcher agreed; the dispatcher's answer.
bool keyboardFocusFollows(bool bChanged, bool bOpen)
{
    // Without a view the keyboard call is skipped, but the caller still gets the dispatcher's
    // answer.
    if (bChanged)
        if (CCEGLView* pView = CCDirector::sharedDirector()->getOpenGLView())
            pView->setKeyboardFocus(bOpen);
    return bChanged;
}

CCPoint touchInGL(CCTouch* pTouch)
{
    return CCDirector::sharedDirector()->convertToGL(pTouch->locationInView(pTouch->view()));
}

} // namespace

// Zero has a meaning in two fields: m_nMaxLength 0 means no limit, and m_fKeyboardShift 0 means
// the scene is not shifted.
CCTextFieldTTF::CCTextFieldTTF()
    : m_pDelegate(nullptr), m_nCharCount(0), m_tColorSpaceHolder(kPlaceHolderColor), m_bNumberMode(false),
      m_bPasswordMode(false), m_nMaxLength(0), m_tTouchBegin(CCPointZero), m_fKeyboardShift(0),
      m_bTouchedInside(false)
{
}

// The touch dispatcher does not retain the field: it must not keep a field that goes.
CCTextFieldTTF::~CCTextFieldTTF()
{
    CCTouchDispatcher::sharedDispatcher()->removeDelegate(this);
}

CCTextFieldTTF* CCTextFieldTTF::textFieldWithPlaceHolder(const char* placeholder, const CCSize& dimensions,
                                                         CCTextAlignment alignment, const char* fontName,
                                                         float fontSize)
{
    // The init gets an empty string and the placeholder is set afterwards. Passing the placeholder
    // to the init would make it the input text as well, and the field would start with typed text
    // instead of an empty input.
    CCTextFieldTTF* pField = new CCTextFieldTTF();
    pField = ccAutoreleasedOrNull(pField,
                                  pField->initWithPlaceHolder("", dimensions, alignment, fontName, fontSize));
    if (pField && placeholder)
        pField->setPlaceHolder(placeholder);
    return pField;
}

CCTextFieldTTF* CCTextFieldTTF::textFieldWithPlaceHolder(const char* placeholder, const char* fontName,
                                                         float fontSize)
{
    CCTextFieldTTF* pField = new CCTextFieldTTF();
    pField = ccAutoreleasedOrNull(pField, pField->initWithString("", fontName, fontSize));
    if (pField && placeholder)
        pField->setPlaceHolder(placeholder);
    return pField;
}

// The label's init ends with this field's setString: the input becomes the placeholder text.
bool CCTextFieldTTF::initWithPlaceHolder(const char* placeholder, const CCSize& dimensions,
                                         CCTextAlignment alignment, const char* fontName, float fontSize)
{
    // A null placeholder leaves m_sPlaceHolder as it was.
    if (placeholder)
        m_sPlaceHolder = placeholder;
    return initWithString(m_sPlaceHolder.c_str(), dimensions, alignment, fontName, fontSize);
}

bool CCTextFieldTTF::initWithPlaceHolder(const char* placeholder, const char* fontName, float fontSize)
{
    if (placeholder)
        m_sPlaceHolder = placeholder;
    return initWithString(m_sPlaceHolder.c_str(), fontName, fontSize);
}

// Only a field that stays in the tree takes touches.
void CCTextFieldTTF::onEnter()
{
    if (enterNode())
        CCTouchDispatcher::sharedDispatcher()->addTargetedDelegate(this, -128, false);
}

void CCTextFieldTTF::onExit()
{
    CCLabelTTF::onExit();
    CCTouchDispatcher::sharedDispatcher()->removeDelegate(this);
}

void CCTextFieldTTF::registerWithTouchDispatcher()
{
    CCTouchDispatcher::sharedDispatcher()->addTargetedDelegate(this, 0, true);
}

void CCTextFieldTTF::draw()
{
    // A delegate that answers true has taken over the drawing, so neither text nor placeholder is
    // drawn here.
    if (m_pDelegate && m_pDelegate->onDraw(this))
        return;
    if (!m_sInputText.empty())
    {
        CCLabelTTF::draw();
        return;
    }
    // The placeholder borrows the label's colour for one draw. The field's own colour is put back
    // afterwards, so typed text and getColor are not affected.
    const ccColor3B own = getColor();
    setColor(m_tColorSpaceHolder);
    CCLabelTTF::draw();
    setColor(own);
}

// Keeps the real text in m_sInputText and gives the label only what is to be seen: the placeholder
// for empty or null text, one asterisk per character in password mode, otherwise the text itself.
// Code that needs the typed text must read m_sInputText, not the label.
void CCTextFieldTTF::setString(const char* text)
{
    m_sInputText = text ? text : "";
    if (m_sInputText.empty())
        showPlaceHolder();
    else if (m_bPasswordMode)
        CCLabelTTF::setString(std::string(static_cast<size_t>(utf8CharCount(m_sInputText)), '*').c_str());
    else
        CCLabelTTF::setString(m_sInputText.c_str());
    m_nCharCount = utf8CharCount(m_sInputText);
}

void CCTextFieldTTF::showPlaceHolder()
{
    CCLabelTTF::setString(m_sPlaceHolder.c_str());
}

// With text in the field the new placeholder is only stored; it appears once setString or
// deleteBackward empties the input.
void CCTextFieldTTF::setPlaceHolder(const char* text)
{
    m_sPlaceHolder = text ? text : "";
    if (m_sInputText.empty())
        showPlaceHolder();
}

// Accepts touches outside the field too, because ccTouchEnded has to see an outside tap to detach
// the IME.
bool CCTextFieldTTF::ccTouchBegan(CCTouch* pTouch, CCEvent*)
{
    if (!pTouch)
        return false;
    m_tTouchBegin = touchInGL(pTouch);
    return true;
}

void CCTextFieldTTF::ccTouchEnded(CCTouch* pTouch, CCEvent*)
{
    if (!pTouch)
        return;
    const CCPoint end = touchInGL(pTouch);
    // The distances are truncated to whole units before the comparison, so a move of 5.9 still
    // counts as a tap and one of 6 does not.
    const int dx = static_cast<int>(end.x - m_tTouchBegin.x);
    const int dy = static_cast<int>(end.y - m_tTouchBegin.y);
    if (std::abs(dx) > kTapTolerance || std::abs(dy) > kTapTolerance)
    {
        // A drag changes neither the IME attachment nor m_bTouchedInside.
        m_tTouchBegin = CCPoint(-1, -1);
        return;
    }
    const CCSize size = getContentSize();
    const CCRect bounds(0, 0, size.width, size.height);
    // The bounds start at 0,0 because the touch is converted to the field's own space. The flag is
    // set before attaching, as keyboardWillShow reads it to decide whether this field may shift
    // the scene.
    m_bTouchedInside = CCRect::CCRectContainsPoint(bounds, convertTouchToNodeSpace(pTouch));
    if (m_bTouchedInside)
        attachWithIME();
    else
        detachWithIME();
}

void CCTextFieldTTF::ccTouchCancelled(CCTouch*, CCEvent*)
{
    detachWithIME();
}

bool CCTextFieldTTF::attachWithIME()
{
    return keyboardFocusFollows(CCIMEDelegate::attachWithIME(), true);
}

bool CCTextFieldTTF::detachWithIME()
{
    return keyboardFocusFollows(CCIMEDelegate::detachWithIME(), false);
}

// The delegate's answer is a veto: true refuses the attachment. Without a delegate it is allowed;
// canDetachWithIME follows the same rule.
bool CCTextFieldTTF::canAttachWithIME()
{
    return !m_pDelegate || !m_pDelegate->onTextFieldAttachWithIME(this);
}

bool CCTextFieldTTF::canDetachWithIME()
{
    return !m_pDelegate || !m_pDelegate->onTextFieldDetachWithIME(this);
}

// Takes the text up to the first newline as input and treats the newline as the end of editing, so
// "ab\ncd" adds "ab", drops "cd" and then detaches. A delegate answering true to the text stops
// everything that follows, the newline step included.
void CCTextFieldTTF::insertText(const char* text, int len)
{
    if (!text || len <= 0)
        return;
    const std::string typed(text, static_cast<size_t>(len));
    const std::string candidate = m_bNumberMode ? leadingDigits(typed) : typed;
    const int nChars = utf8CharCount(candidate);
    // Text that does not fit is refused whole, not shortened: with a limit of 5 and 4 characters
    // present, "ab" adds nothing.
    if (m_nMaxLength > 0 && nChars > 0 && m_nCharCount + nChars > m_nMaxLength)
        return;
    const std::string inserted = candidate.substr(0, candidate.find('\n'));
    if (!inserted.empty())
    {
        if (m_pDelegate &&
            m_pDelegate->onTextFieldInsertText(this, inserted.c_str(), static_cast<int>(inserted.size())))
            return;
        setString((m_sInputText + inserted).c_str());
    }
    // The newline is looked for in the typed text, not in the candidate, because number mode has
    // already cut it off there.
    if (typed.find('\n') == std::string::npos)
        return;
    // The newline is offered to the delegate on its own; true keeps the IME attached.
    if (m_pDelegate && m_pDelegate->onTextFieldInsertText(this, "\n", 1))
        return;
    detachWithIME();
}

void CCTextFieldTTF::deleteBackward()
{
    if (m_sInputText.empty())
        return;
    // Steps back over continuation bytes to the start of the last character, so a whole character
    // goes. For "aé" (61 C3 A9) start moves from 2 to 1, the delegate sees the two bytes of "é",
    // and "a" remains.
    size_t start = m_sInputText.size() - 1;
    while (start > 0 && isContinuationByte(m_sInputText[start]))
        --start;
    const std::string deleted = m_sInputText.substr(start);
    if (m_pDelegate &&
        m_pDelegate->onTextFieldDeleteBackward(this, deleted.c_str(), static_cast<int>(deleted.size())))
        return;
    if (start > 0)
    {
        setString(m_sInputText.substr(0, start).c_str());
        return;
    }
    // The only character was deleted: text and count are reset together and the label returns to
    // the placeholder.
    m_sInputText.clear();
    m_nCharCount = 0;
    showPlaceHolder();
}

CCNode* CCTextFieldTTF::rootNode()
{
    CCNode* pRoot = this;
    while (pRoot->getParent())
        pRoot = pRoot->getParent();
    return pRoot;
}

// Moves the root's direct children and leaves the root's own position alone. A negative dy undoes
// an earlier move; a root without a child array is left as it is.
void CCTextFieldTTF::moveRootChildren(float dy)
{
    CCArray* pChildren = rootNode()->getChildren();
    for (unsigned int i = 0; pChildren && i < pChildren->count(); ++i)
    {
        CCNode* pChild = static_cast<CCNode*>(pChildren->objectAtIndex(i));
        const CCPoint position = pChild->getPosition();
        pChild->setPosition(CCPoint(position.x, position.y + dy));
    }
}

void CCTextFieldTTF::keyboardWillShow(CCIMEKeyboardNotificationInfo& info)
{
    if (!m_bTouchedInside)
    {
        m_fKeyboardShift = 0;
        return;
    }
    // A shift other than 0 means the scene has already moved; a second notification must not move
    // it again.
    if (m_fKeyboardShift != 0 || !getParent())
        return;
    const CCSize size = getContentSize();
    const CCPoint origin = convertToWorldSpace(CCPointZero);
    const CCRect rect(origin.x - size.width / 2, origin.y - size.height / 2, size.width, size.height);
    if (!CCRect::CCRectIntersectsRect(rect, info.end))
        return;
    // Raises the scene until the rectangle's lower edge is kKeyboardMargin above the keyboard.
    // With the keyboard's top at 200 and the lower edge at 150, the shift is 200 - 150 + 30 = 80.
    const float shift = CCRect::CCRectGetMaxY(info.end) - CCRect::CCRectGetMinY(rect) + kKeyboardMargin;
    moveRootChildren(shift);
    m_fKeyboardShift = shift;
}

void CCTextFieldTTF::keyboardWillHide(CCIMEKeyboardNotificationInfo&)
{
    // Undoes exactly the stored shift, then clears it so that a repeated hide moves nothing.
    if (m_fKeyboardShift == 0 || !getParent())
        return;
    moveRootChildren(-m_fKeyboardShift);
    m_fKeyboardShift = 0;
}

} // namespace engine2d
