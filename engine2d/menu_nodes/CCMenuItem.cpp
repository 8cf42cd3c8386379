// The base menu item with its three activation callbacks, and the label, font and atlas-font items.
#include "CCMenuItem.h"

#include <cstring>

#include "CCActionTransform.h"
#include "CCLabelAtlas.h"
#include "CCLabelTTF.h"
#include "CCScriptSupport.h"
#include "ccCreation.h"
#include "ccMacros.h"

namespace engine2d
{

namespace
{

// Menu items turn a tap into callbacks: activate() calls the C++ listener, then a named script
// function, then a registered script handler, as far as each is set and the item is enabled. The
// label item adds a child node to show, a zoom while selected and another colour while disabled.
// The font and atlas-font items just build a label and pass it to initWithLabel(). Font size and
// name are defaults shared by the font items and read at creation, so a change does not reach
// existing items.
const float kZoomFactor = 1.2f;
const float kZoomSeconds = 0.1f;
const ccColor3B kDisabledGrey = {126, 126, 126};

int s_nFontSize = 32;
std::string s_sFontName = "Marker Felt";

CCScriptEngineProtocol* scriptEngine()
{
    return CCScriptEngineManager::sharedScriptEngineManager()->getScriptEngine();
}

bool isUsableText(const char* value)
{
    // The null test comes first, so strlen() is not reached with a null pointer.
    return CC_CHECK(value != nullptr && strlen(value) != 0);
}

// The listener's SelectorProtocol part is not the first base of a node or of another engine object
// (CCObject is). The call is well defined, but GCC's vptr check tests the adjusted object against
// SelectorProtocol and would report it.
__attribute__((no_sanitize("vptr"))) void callMenuHandler(SelectorProtocol* pListener,
                                                          SEL_MenuHandler pfnSelector, CCObject* pSender)
{
    (pListener->*pfnSelector)(pSender);
}

} // namespace

// ---- CCMenuItem

CCMenuItem::CCMenuItem()
    : m_bIsSelected(false), m_bIsEnabled(false), m_pListener(nullptr), m_pfnSelector(nullptr),
      m_nItemScriptHandler(0), m_bInSelectedHook(false)
{
    m_nNodeKind = kCCNodeKindMenuItem;
}

CCMenuItem::~CCMenuItem()
{
    unregisterScriptHandler();
}

CCMenuItem* CCMenuItem::itemWithTarget(SelectorProtocol* rec, SEL_MenuHandler selector)
{
    CCMenuItem* item = new CCMenuItem();
    return ccAutoreleasedOrNull(item, item->initWithTarget(rec, selector));
}

bool CCMenuItem::initWithTarget(SelectorProtocol* rec, SEL_MenuHandler selector)
{
    setAnchorPoint(CCPoint(0.5f, 0.5f));
    // A listener that is a node goes into m_listenerNode and any other into m_pListener, so at
    // most one of them is set; activate() picks that one. A null listener leaves both empty.
    // Nothing here retains a listener that is not a node, so its owner must keep it alive as long
    // as the item can be activated.
    CCNode* pNode = dynamic_cast<CCNode*>(rec);
    m_listenerNode = pNode;
    m_pListener = pNode ? nullptr : rec;
    m_pfnSelector = selector;
    m_bIsEnabled = true;
    m_bIsSelected = false;
    return true;
}

CCRect CCMenuItem::rect()
{
    // The lower left corner and unscaled size in the parent's coordinates: a 100 by 40 item at
    // (200, 100) with a centred anchor gives the origin (150, 80).
    return CCRect(m_tPosition.x - m_tContentSize.width * m_tAnchorPoint.x,
                  m_tPosition.y - m_tContentSize.height * m_tAnchorPoint.y, m_tContentSize.width,
                  m_tContentSize.height);
}

void CCMenuItem::registerScriptHandler(int nHandler)
{
    // The earlier handler's reference is released first; overwriting the number would lose it.
    unregisterScriptHandler();
    m_nItemScriptHandler = nHandler;
}

void CCMenuItem::unregisterScriptHandler()
{
    if (!m_nItemScriptHandler)
        return;
    if (CCScriptEngineProtocol* engine = scriptEngine())
        engine->releaseHandlerRefId(m_nItemScriptHandler);
    // Zero means no handler. Clearing it keeps a later call, such as the destructor's, from
    // releasing the same reference twice.
    m_nItemScriptHandler = 0;
}

void CCMenuItem::registerScriptHandler(const char* pszFunctionName)
{
    // Null or an empty name switches the named callback off, since activate() skips an empty one.
    m_sFunctionName = pszFunctionName ? pszFunctionName : "";
}

void CCMenuItem::registerScriptHandlerForTouchBegin(const char* pszFunctionName)
{
    m_sTouchBeginFunctionName = pszFunctionName ? pszFunctionName : "";
}

void CCMenuItem::activate()
{
    if (!m_bIsEnabled)
        return;
    // A callback may remove the item from its menu.
    retain();
    SelectorProtocol* pListener = m_listenerNode ? m_listenerNode.get() : m_pListener;
    if (pListener && m_pfnSelector)
        callMenuHandler(pListener, m_pfnSelector, this);
    CCScriptEngineProtocol* engine = scriptEngine();
    // The name is copied because the script may register another one during the call, which would
    // change the string being read.
    if (engine && !m_sFunctionName.empty())
        engine->executeCallFuncN(std::string(m_sFunctionName).c_str(), this);
    // Engine and handler are looked up again, as the callbacks before may have changed either.
    // This handler receives the item's tag, where the named function receives the item.
    engine = scriptEngine();
    if (engine && m_nItemScriptHandler)
        engine->executeHandlerWithInt(m_nItemScriptHandler, getTag());
    release();
}

void CCMenuItem::selected()
{
    m_bIsSelected = true;
    // The flag stops the script function from starting itself again when it calls selected() on
    // the same item. The item counts as selected even when the hook is skipped.
    if (!m_bIsEnabled || m_bInSelectedHook)
        return;
    CCScriptEngineProtocol* engine = scriptEngine();
    if (!engine || m_sTouchBeginFunctionName.empty())
        return;
    // Keeps the item alive through the script call, so that the flag can still be cleared
    // afterwards.
    retain();
    m_bInSelectedHook = true;
    engine->executeCallFuncN(std::string(m_sTouchBeginFunctionName).c_str(), this);
    m_bInSelectedHook = false;
    release();
}

// ---- CCMenuItemLabel

CCMenuItemLabel::CCMenuItemLabel()
    : m_tDisabledColor(ccc3(0, 0, 0)), m_pLabel(nullptr), m_tColorBackup(ccc3(0, 0, 0)), m_fOriginalScale(0)
{
}

CCMenuItemLabel::~CCMenuItemLabel()
{
    // Gives back the reference that setLabel() took, which is separate from the one held for a
    // child.
    CC_SAFE_RELEASE(m_pLabel);
}

CCMenuItemLabel* CCMenuItemLabel::itemWithLabel(CCNode* label, SelectorProtocol* target,
                                                SEL_MenuHandler selector)
{
    CCMenuItemLabel* item = new CCMenuItemLabel();
    return ccAutoreleasedOrNull(item, item->initWithLabel(label, target, selector));
}

CCMenuItemLabel* CCMenuItemLabel::itemWithLabel(CCNode* label)
{
    return itemWithLabel(label, nullptr, nullptr);
}

// Succeeds with a null label too: the item then has no size from a label, and its text, colour and
// opacity setters do nothing.
bool CCMenuItemLabel::initWithLabel(CCNode* label, SelectorProtocol* target, SEL_MenuHandler selector)
{
    initWithTarget(target, selector);
    m_fOriginalScale = 1.0f;
    m_tColorBackup = ccc3(255, 255, 255);
    m_tDisabledColor = kDisabledGrey;
    setLabel(label);
    return true;
}

// Held, not only a child: a script may remove the label from the item, or set the same one again.
void CCMenuItemLabel::setLabel(CCNode* label)
{
    // Retained before the old label is let go. When the same label is passed in again, the release
    // below could otherwise destroy it before it is added back.
    CC_SAFE_RETAIN(label);
    if (m_pLabel)
    {
        removeChild(m_pLabel, true);
        m_pLabel->release();
    }
    m_pLabel = label;
    if (label)
    {
        addChild(label);
        // With its anchor at the lower left, the label fills the item's box exactly from (0, 0),
        // and that box is what the menu tests touches against.
        label->setAnchorPoint(CCPoint(0, 0));
        setContentSize(label->getContentSize());
    }
}

void CCMenuItemLabel::setString(const char* label)
{
    // A label node that carries no text interface is left as it is.
    CCLabelProtocol* text = m_pLabel ? m_pLabel->convertToLabelProtocol() : nullptr;
    if (!text)
        return;
    text->setString(label);
    // New text changes the label's size, and the touch area has to follow it.
    setContentSize(m_pLabel->getContentSize());
}

void CCMenuItemLabel::activate()
{
    if (!m_bIsEnabled)
        return;
    // The menu calls unselected() just before this, so the zoom back is still running. It is
    // stopped and the scale restored at once, before the callbacks run. Other actions on the item
    // are stopped as well.
    stopAllActions();
    setScale(m_fOriginalScale);
    CCMenuItem::activate();
}

void CCMenuItemLabel::selected()
{
    if (!m_bIsEnabled)
        return;
    CCMenuItem::selected();
    // Two zooms running together would both set the scale, so the old one goes first. From scale 1
    // the item grows to 1.2 in 0.1 seconds.
    stopActionByTag(kCCZoomActionTag);
    m_fOriginalScale = getScale();
    CCAction* zoom = CCScaleTo::actionWithDuration(kZoomSeconds, m_fOriginalScale * kZoomFactor);
    zoom->setTag(kCCZoomActionTag);
    runAction(zoom);
}

void CCMenuItemLabel::unselected()
{
    if (!m_bIsEnabled)
        return;
    CCMenuItem::unselected();
    stopActionByTag(kCCZoomActionTag);
    // Returns to the scale that selected() stored, so an item with a scale of its own does not end
    // at 1.
    CCAction* zoom = CCScaleTo::actionWithDuration(kZoomSeconds, m_fOriginalScale);
    zoom->setTag(kCCZoomActionTag);
    runAction(zoom);
}

void CCMenuItemLabel::setIsEnabled(bool enabled)
{
    CCRGBAProtocol* rgba = m_pLabel ? m_pLabel->convertToRGBAProtocol() : nullptr;
    // Colours change only when the state does. Disabling twice would otherwise store the disabled
    // colour as the backup, and enabling could not bring the real one back.
    if (m_bIsEnabled != enabled && rgba)
    {
        if (!enabled)
        {
            m_tColorBackup = rgba->getColor();
            rgba->setColor(m_tDisabledColor);
        }
        else
            rgba->setColor(m_tColorBackup);
    }
    CCMenuItem::setIsEnabled(enabled);
}

void CCMenuItemLabel::setOpacity(GLubyte opacity)
{
    if (CCRGBAProtocol* rgba = m_pLabel ? m_pLabel->convertToRGBAProtocol() : nullptr)
        rgba->setOpacity(opacity);
}

GLubyte CCMenuItemLabel::getOpacity()
{
    CCRGBAProtocol* rgba = m_pLabel ? m_pLabel->convertToRGBAProtocol() : nullptr;
    // Zero stands in when there is no label or the label has no colour interface; getColor()
    // likewise falls back to black.
    return rgba ? rgba->getOpacity() : 0;
}

void CCMenuItemLabel::setColor(ccColor3B color)
{
    if (CCRGBAProtocol* rgba = m_pLabel ? m_pLabel->convertToRGBAProtocol() : nullptr)
        rgba->setColor(color);
}

ccColor3B CCMenuItemLabel::getColor()
{
    CCRGBAProtocol* rgba = m_pLabel ? m_pLabel->convertToRGBAProtocol() : nullptr;
    return rgba ? rgba->getColor() : ccc3(0, 0, 0);
}

// ---- CCMenuItemFont

void CCMenuItemFont::setFontSize(int s)
{
    s_nFontSize = s;
}

int CCMenuItemFont::fontSize()
{
    return s_nFontSize;
}

void CCMenuItemFont::setFontName(const char* name)
{
    s_sFontName = name ? name : "";
}

const char* CCMenuItemFont::fontName()
{
    // Points into the shared string, so it is good only until the next setFontName().
    return s_sFontName.c_str();
}

CCMenuItemFont* CCMenuItemFont::itemFromString(const char* value)
{
    return itemFromString(value, nullptr, nullptr);
}

CCMenuItemFont* CCMenuItemFont::itemFromString(const char* value, SelectorProtocol* target,
                                               SEL_MenuHandler selector)
{
    CCMenuItemFont* item = new CCMenuItemFont();
    return ccAutoreleasedOrNull(item, item->initFromString(value, target, selector));
}

bool CCMenuItemFont::initFromString(const char* value, SelectorProtocol* target, SEL_MenuHandler selector)
{
    if (!isUsableText(value))
        return false;
    CCLabelTTF* label =
        CCLabelTTF::labelWithString(value, s_sFontName.c_str(), static_cast<float>(s_nFontSize));
    // A label that could not be made fails the whole item. Otherwise initWithLabel() retains it,
    // so it outlasts the autorelease pool.
    return label && initWithLabel(label, target, selector);
}

// ---- CCMenuItemAtlasFont

CCMenuItemAtlasFont* CCMenuItemAtlasFont::itemFromString(const char* value, const char* charMapFile,
                                                         int itemWidth, int itemHeight, char startCharMap)
{
    return itemFromString(value, charMapFile, itemWidth, itemHeight, startCharMap, nullptr, nullptr);
}

CCMenuItemAtlasFont* CCMenuItemAtlasFont::itemFromString(const char* value, const char* charMapFile,
                                                         int itemWidth, int itemHeight, char startCharMap,
                                                         SelectorProtocol* target, SEL_MenuHandler selector)
{
    CCMenuItemAtlasFont* item = new CCMenuItemAtlasFont();
    return ccAutoreleasedOrNull(item, item->initFromString(value, charMapFile, itemWidth, itemHeight,
                                                           startCharMap, target, selector));
}

bool CCMenuItemAtlasFont::initFromString(const char* value, const char* charMapFile, int itemWidth,
                                         int itemHeight, char startCharMap, SelectorProtocol* target,
                                         SEL_MenuHandler selector)
{
    if (!isUsableText(value))
        return false;
    // The start character goes through unsigned char so that codes above 127 stay positive: where
    // char is signed, -32 becomes 224.
    CCLabelAtlas* label = CCLabelAtlas::labelWithString(
        value, charMapFile, static_cast<unsigned int>(itemWidth), static_cast<unsigned int>(itemHeight),
        static_cast<unsigned char>(startCharMap));
    return label && initWithLabel(label, target, selector);
}

} // namespace engine2d
