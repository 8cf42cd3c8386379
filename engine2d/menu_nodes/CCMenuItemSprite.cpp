// The sprite and image menu items: one of three image nodes shown by the item's state.
#include "CCMenuItem.h"

#include "CCSprite.h"
#include "ccCreation.h"
#include "ccMacros.h"

namespace engine2d
{

namespace
{

// A missing image is skipped here, so the state methods can show or hide all three slots without
// testing each one.
void setVisible(CCNode* node, bool visible)
{
    if (node)
        node->setIsVisible(visible);
}

// Calls f on each image that has a colour and opacity interface. Empty slots and images whose
// convertToRGBAProtocol gives null are passed over, so f always gets a usable pointer.
template <typename F> void forEachRGBA(CCNode* const (&images)[3], F f)
{
    for (CCNode* image : images)
        if (CCRGBAProtocol* rgba = image ? image->convertToRGBAProtocol() : nullptr)
            f(rgba);
}

} // namespace

// The slots must start as null: replaceImage takes a non-null slot for an image it has to remove
// and release.
CCMenuItemSprite::CCMenuItemSprite()
    : m_pNormalImage(nullptr), m_pSelectedImage(nullptr), m_pDisabledImage(nullptr)
{
}

// Gives back the one reference per slot that replaceImage took.
CCMenuItemSprite::~CCMenuItemSprite()
{
    CC_SAFE_RELEASE(m_pNormalImage);
    CC_SAFE_RELEASE(m_pSelectedImage);
    CC_SAFE_RELEASE(m_pDisabledImage);
}

CCMenuItemSprite* CCMenuItemSprite::itemFromNormalSprite(CCNode* normalSprite, CCNode* selectedSprite)
{
    return itemFromNormalSprite(normalSprite, selectedSprite, nullptr, nullptr, nullptr);
}

CCMenuItemSprite* CCMenuItemSprite::itemFromNormalSprite(CCNode* normalSprite, CCNode* selectedSprite,
                                                         SelectorProtocol* target, SEL_MenuHandler selector)
{
    return itemFromNormalSprite(normalSprite, selectedSprite, nullptr, target, selector);
}

CCMenuItemSprite* CCMenuItemSprite::itemFromNormalSprite(CCNode* normalSprite, CCNode* selectedSprite,
                                                         CCNode* disabledSprite, SelectorProtocol* target,
                                                         SEL_MenuHandler selector)
{
    CCMenuItemSprite* item = new CCMenuItemSprite();
    return ccAutoreleasedOrNull(
        item, item->initFromNormalSprite(normalSprite, selectedSprite, disabledSprite, target, selector));
}

// The normal image is required, because its size is read below without a test. The selected and
// disabled images may be null, which leaves their slots empty.
bool CCMenuItemSprite::initFromNormalSprite(CCNode* normalSprite, CCNode* selectedSprite,
                                            CCNode* disabledSprite, SelectorProtocol* target,
                                            SEL_MenuHandler selector)
{
    if (!CC_CHECK(normalSprite != nullptr))
        return false;
    initWithTarget(target, selector);
    setNormalImage(normalSprite);
    setSelectedImage(selectedSprite);
    setDisabledImage(disabledSprite);
    // The item takes its size from the normal image here. The image setters do not touch the size,
    // so a later image of another size needs its own setContentSize call.
    setContentSize(m_pNormalImage->getContentSize());
    return true;
}

// The images are held, not only children: a script may remove one from the item, or set the same again.
void CCMenuItemSprite::replaceImage(CCNode*& slot, CCNode* pImage, bool bVisible)
{
    // The new image is retained before the old one is released. When both are the same node, this
    // reference keeps it alive through the removal and release below.
    CC_SAFE_RETAIN(pImage);
    if (slot)
    {
        removeChild(slot, true);
        slot->release();
    }
    slot = pImage;
    if (pImage)
    {
        // Added only after the old image has been removed, so setting the same node again does not
        // add a child that is still attached.
        addChild(pImage);
        // An anchor of (0, 0) makes the image's lower left corner, not its centre, the point that
        // is placed in the item.
        pImage->setAnchorPoint(CCPoint(0, 0));
        // Visibility comes from the setter, not from the item's current state. An image set while
        // the item is selected gets the resting look until the next state change.
        pImage->setIsVisible(bVisible);
    }
}

void CCMenuItemSprite::setNormalImage(CCNode* pImage)
{
    replaceImage(m_pNormalImage, pImage, true);
}

void CCMenuItemSprite::setSelectedImage(CCNode* pImage)
{
    replaceImage(m_pSelectedImage, pImage, false);
}

void CCMenuItemSprite::setDisabledImage(CCNode* pImage)
{
    replaceImage(m_pDisabledImage, pImage, false);
}

void CCMenuItemSprite::selected()
{
    CCMenuItem::selected();
    setVisible(m_pDisabledImage, false);
    // Without a selected image the normal one stays visible, so that pressing the item does not
    // make it vanish.
    setVisible(m_pNormalImage, m_pSelectedImage == nullptr);
    setVisible(m_pSelectedImage, true);
}

// Returns to the resting look whatever was shown before: normal image on, the other two off.
void CCMenuItemSprite::unselected()
{
    CCMenuItem::unselected();
    setVisible(m_pNormalImage, true);
    setVisible(m_pSelectedImage, false);
    setVisible(m_pDisabledImage, false);
}

void CCMenuItemSprite::setIsEnabled(bool bEnabled)
{
    CCMenuItem::setIsEnabled(bEnabled);
    // The selected image is hidden in both directions, so a change of the enabled state also ends
    // a pressed look.
    setVisible(m_pSelectedImage, false);
    if (bEnabled)
    {
        setVisible(m_pNormalImage, true);
        setVisible(m_pDisabledImage, false);
    }
    else if (m_pDisabledImage)
    {
        // The normal image is hidden only when there is a disabled image to take its place.
        m_pDisabledImage->setIsVisible(true);
        setVisible(m_pNormalImage, false);
    }
}

void CCMenuItemSprite::setColor(ccColor3B color)
{
    // Hidden images are coloured too, so the colour holds when the state changes. It is not stored
    // in the item: an image set later keeps its own colour.
    forEachRGBA({m_pNormalImage, m_pSelectedImage, m_pDisabledImage},
                [color](CCRGBAProtocol* rgba) { rgba->setColor(color); });
}

ccColor3B CCMenuItemSprite::getColor()
{
    // The normal image answers for all three. Without one, or when it has no colour interface, the
    // result is black.
    CCRGBAProtocol* rgba = m_pNormalImage ? m_pNormalImage->convertToRGBAProtocol() : nullptr;
    return rgba ? rgba->getColor() : ccc3(0, 0, 0);
}

void CCMenuItemSprite::setOpacity(GLubyte opacity)
{
    forEachRGBA({m_pNormalImage, m_pSelectedImage, m_pDisabledImage},
                [opacity](CCRGBAProtocol* rgba) { rgba->setOpacity(opacity); });
}

GLubyte CCMenuItemSprite::getOpacity()
{
    // Read from the normal image as in getColor, with 0 as the answer when it cannot tell.
    CCRGBAProtocol* rgba = m_pNormalImage ? m_pNormalImage->convertToRGBAProtocol() : nullptr;
    return rgba ? rgba->getOpacity() : 0;
}

// ---- CCMenuItemImage

CCMenuItemImage* CCMenuItemImage::itemFromNormalImage(const char* normalImage, const char* selectedImage)
{
    return itemFromNormalImage(normalImage, selectedImage, nullptr, nullptr, nullptr);
}

CCMenuItemImage* CCMenuItemImage::itemFromNormalImage(const char* normalImage, const char* selectedImage,
                                                      SelectorProtocol* target, SEL_MenuHandler selector)
{
    return itemFromNormalImage(normalImage, selectedImage, nullptr, target, selector);
}

CCMenuItemImage* CCMenuItemImage::itemFromNormalImage(const char* normalImage, const char* selectedImage,
                                                      const char* disabledImage)
{
    return itemFromNormalImage(normalImage, selectedImage, disabledImage, nullptr, nullptr);
}

CCMenuItemImage* CCMenuItemImage::itemFromNormalImage(const char* normalImage, const char* selectedImage,
                                                      const char* disabledImage, SelectorProtocol* target,
                                                      SEL_MenuHandler selector)
{
    CCMenuItemImage* item = new CCMenuItemImage();
    return ccAutoreleasedOrNull(
        item, item->initFromNormalImage(normalImage, selectedImage, disabledImage, target, selector));
}

bool CCMenuItemImage::initFromNormalImage(const char* normalImage, const char* selectedImage,
                                          const char* disabledImage, SelectorProtocol* target,
                                          SEL_MenuHandler selector)
{
    // A null path, or a normal sprite that could not be made, ends the init before the other two
    // files are loaded.
    CCNode* normal = normalImage ? CCSprite::spriteWithFile(normalImage) : nullptr;
    if (!normal)
        return false;
    // A null result is accepted for this image and the next: the slot stays empty and the item
    // still initialises.
    CCNode* selected = selectedImage ? CCSprite::spriteWithFile(selectedImage) : nullptr;
    CCNode* disabled = disabledImage ? CCSprite::spriteWithFile(disabledImage) : nullptr;
    return initFromNormalSprite(normal, selected, disabled, target, selector);
}

} // namespace engine2d
