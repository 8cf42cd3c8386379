// The menu button: its one item and label, and the item's state kept across a new listener.
#include "RkButton.h"

#include "CCLabelTTF.h"
#include "CCMenuItem.h"
#include "CFileHelper.h"
#include "CxMenuInit.h"
#include "ccCreation.h"
#include "ccMacros.h"

namespace RkCxControl
{

namespace
{

// Null and empty names stay null; the rest become full paths.
std::string resolvedImage(const char* name)
{
    return name && *name ? RkDataLogic::CFileHelper::getPath(name) : std::string();
}

const char* imageOrNull(const std::string& path)
{
    // The pointer belongs to the given string, so initWithString keeps the three paths in locals
    // while the item is being made.
    return path.empty() ? nullptr : path.c_str();
}

} // namespace

CRkButton::CRkButton()
    : m_pLabelTTF(nullptr), m_pMenuItemImage(nullptr), m_tLabelColor(engine2d::ccc3(255, 255, 255)),
      m_bSelected(false), m_bEnabled(true)
{
}

CRkButton::~CRkButton()
{
    CC_SAFE_RELEASE(m_pLabelTTF);
    CC_SAFE_RELEASE(m_pMenuItemImage);
}

CRkButton* CRkButton::buttonWithString(const char* normalImage, const char* selectedImage,
                                       const char* disabledImage, const char* text, int alignment,
                                       float fontSize, engine2d::CCSize size, const char* fontName)
{
    CRkButton* button = new CRkButton();
    return engine2d::ccAutoreleasedOrNull(button,
                                          button->initWithString(normalImage, selectedImage, disabledImage,
                                                                 text, alignment, fontSize, size, fontName));
}

bool CRkButton::initWithString(const char* normalImage, const char* selectedImage, const char* disabledImage,
                               const char* text, int alignment, float fontSize, engine2d::CCSize size,
                               const char* fontName)
{
    // A second run would overwrite the two held pointers without releasing them.
    if (!CC_CHECK(m_pLabelTTF == nullptr) || !CC_CHECK(m_pMenuItemImage == nullptr))
        return false;
    const std::string normal = resolvedImage(normalImage), selected = resolvedImage(selectedImage),
                      disabled = resolvedImage(disabledImage);
    engine2d::CCMenuItemImage* item = engine2d::CCMenuItemImage::itemFromNormalImage(
        imageOrNull(normal), imageOrNull(selected), imageOrNull(disabled));
    engine2d::CCLabelTTF* label = engine2d::CCLabelTTF::labelWithString(text, fontName, fontSize);
    // The menu is initialised without an item, since the item is added below once its label is in
    // place. The members are set only after this check, so a failed init leaves both null and may
    // be tried again.
    if (!CC_CHECK(item != nullptr) || !CC_CHECK(label != nullptr) || !initMenuWithItem(this, nullptr))
        return false;
    m_pMenuItemImage = item;
    m_pLabelTTF = label;
    item->retain();
    label->retain();
    // This puts the item's lower left corner at its position, so the item and the label's box
    // start from the same corner.
    item->setAnchorPoint(engine2d::CCPoint(0, 0));
    placeLabel(alignment, size);
    item->addChild(label);
    addChild(item, 0);
    // The button takes the caller's size, whatever the image measures.
    setContentSize(size);
    return true;
}

void CRkButton::placeLabel(int alignment, const engine2d::CCSize& size)
{
    const float middle = size.height / 2;
    // For a size of 100 by 40 the label's position is (0, 20), (50, 20) or (100, 20). The anchor
    // moves to the matching edge so that the text grows inward; the centre case relies on the
    // label's default middle anchor.
    switch (alignment)
    {
    case 0:
        m_pLabelTTF->setAnchorPoint(engine2d::CCPoint(0, 0.5f));
        m_pLabelTTF->setPosition(engine2d::CCPoint(0, middle));
        break;
    case 1:
        m_pLabelTTF->setPosition(engine2d::CCPoint(size.width / 2, middle));
        break;
    case 2:
        m_pLabelTTF->setAnchorPoint(engine2d::CCPoint(1, 0.5f));
        m_pLabelTTF->setPosition(engine2d::CCPoint(size.width, middle));
        break;
    default:
        break;
    }
}

bool CRkButton::initListener(engine2d::SelectorProtocol* target, engine2d::SEL_MenuHandler selector)
{
    if (!CC_CHECK(m_pMenuItemImage != nullptr))
        return false;
    // Read from the item and not from m_bEnabled, so a change made directly on the item also
    // survives.
    const bool enabled = m_pMenuItemImage->getIsEnabled();
    // The engine's initWithTarget resets the item's enabled flag, selected state and anchor, so
    // the lines below must come after it.
    m_pMenuItemImage->initWithTarget(target, selector);
    m_pMenuItemImage->setIsEnabled(enabled);
    // This calls the item's selected or unselected again, with the last value given to
    // setSelected.
    setSelected(m_bSelected);
    m_pMenuItemImage->setAnchorPoint(engine2d::CCPoint(0, 0));
    return true;
}

void CRkButton::setLabelColor(engine2d::ccColor3B color)
{
    if (!CC_CHECK(m_pLabelTTF != nullptr))
        return;
    // The stored colour starts as white but is not applied to the label until this is called.
    m_tLabelColor = color;
    m_pLabelTTF->setColor(color);
}

void CRkButton::setSelected(bool bSelected)
{
    if (!CC_CHECK(m_pMenuItemImage != nullptr))
        return;
    // Records only what is set through this method. The menu selects and unselects its item
    // directly while tracking a touch, so getSelected does not follow the finger.
    m_bSelected = bSelected;
    if (bSelected)
        m_pMenuItemImage->selected();
    else
        m_pMenuItemImage->unselected();
}

void CRkButton::setEnabled(bool bEnabled)
{
    if (!CC_CHECK(m_pMenuItemImage != nullptr))
        return;
    // The flag is a copy for getEnabled; the item's own flag decides whether the menu reacts, and
    // changing that one directly leaves this copy behind.
    m_bEnabled = bEnabled;
    m_pMenuItemImage->setIsEnabled(bEnabled);
}

void CRkButton::setListener(const std::string& name)
{
    if (!CC_CHECK(m_pMenuItemImage != nullptr))
        return;
    // The name is kept only for getListener; the item gets it separately and makes the call. It
    // replaces the earlier name.
    m_strListener = name;
    m_pMenuItemImage->registerScriptHandler(name.c_str());
}

} // namespace RkCxControl
