// The button of scripts and scene files: an engine menu holding exactly one image item with a label on it.
// Tracking and activation are the menu's; activation calls the target selector set by initListener and
// the Lua function named by setListener, with the item.
#ifndef RKCONTROLS_RKBUTTON_H
#define RKCONTROLS_RKBUTTON_H

#include <string>

#include "CCMenu.h"

namespace engine2d
{
class CCLabelTTF;
class CCMenuItemImage;
} // namespace engine2d

namespace RkCxControl
{

class CRkButton : public engine2d::CCMenu
{
  public:
    CRkButton();
    ~CRkButton() override;

    // Autoreleased and initialised; null when the init fails.
    static CRkButton* buttonWithString(const char* normalImage, const char* selectedImage,
                                       const char* disabledImage, const char* text, int alignment,
                                       float fontSize, engine2d::CCSize size, const char* fontName);
    // Image names that are null or empty stay unused, the others are resolved by the file helper. The label
    // sits on the item by alignment within `size`: 0 left edge, 1 centre, 2 right edge, vertically centred;
    // other values leave it at the item's origin. False (checked) on a second init, and when the item or the
    // label cannot be made.
    bool initWithString(const char* normalImage, const char* selectedImage, const char* disabledImage,
                        const char* text, int alignment, float fontSize, engine2d::CCSize size,
                        const char* fontName);
    // Re-initialises the item with the target, keeping its enabled flag and the selected look.
    bool initListener(engine2d::SelectorProtocol* target, engine2d::SEL_MenuHandler selector);

    // Calls before initWithString, and setLabelColor without a label, are checked and change nothing.
    virtual engine2d::CCLabelTTF* getLabelTTF() { return m_pLabelTTF; }
    virtual engine2d::CCMenuItemImage* getMenuItemImage() { return m_pMenuItemImage; }
    virtual engine2d::ccColor3B getLabelColor() { return m_tLabelColor; }
    virtual void setLabelColor(engine2d::ccColor3B color);
    virtual bool getSelected() { return m_bSelected; }
    virtual void setSelected(bool bSelected);
    virtual bool getEnabled() { return m_bEnabled; }
    virtual void setEnabled(bool bEnabled);
    virtual std::string getListener() { return m_strListener; }
    virtual void setListener(const std::string& name);

  private:
    void placeLabel(int alignment, const engine2d::CCSize& size);

    // Both held: scripts reach them among the children, and may remove them.
    engine2d::CCLabelTTF* m_pLabelTTF;
    engine2d::CCMenuItemImage* m_pMenuItemImage;
    engine2d::ccColor3B m_tLabelColor;
    bool m_bSelected;
    bool m_bEnabled;
    std::string m_strListener;
};

} // namespace RkCxControl

#endif
