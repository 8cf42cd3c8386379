// The nodes a menu selects and activates: the base item, label, font, atlas-font, sprite, image and toggle
// items.
#ifndef ENGINE2D_CCMENUITEM_H
#define ENGINE2D_CCMENUITEM_H

#include <cstdarg>
#include <string>

#include "CCMutableArray.h"
#include "CCNode.h"
#include "CCProtocols.h"

namespace engine2d
{

enum
{
    kCCZoomActionTag = static_cast<int>(0xC0C05002),
    kCCCurrentItemTag = static_cast<int>(0xC0C05001),
};

// The node kind of menu items.
constexpr int kCCNodeKindMenuItem = 2;

class CCMenuItem : public CCNode
{
  public:
    CCMenuItem();
    // Releases the script handler.
    ~CCMenuItem() override;

    static CCMenuItem* itemWithTarget(SelectorProtocol* rec, SEL_MenuHandler selector);
    // A target that is a node is not retained (it is most often the item's own ancestor) and is let go
    // when it dies; another target must outlive the item.
    bool initWithTarget(SelectorProtocol* rec, SEL_MenuHandler selector);

    // In the parent's space, in points.
    CCRect rect();

    void registerScriptHandler(int nHandler) override;
    void unregisterScriptHandler() override;
    int getItemScriptHandler() const { return m_nItemScriptHandler; }

    virtual bool getIsSelected() { return m_bIsSelected; }
    virtual bool getIsEnabled() { return m_bIsEnabled; }
    virtual void setIsEnabled(bool bEnabled) { m_bIsEnabled = bEnabled; }
    // Enabled items call the target, then the named Lua function with the item, then the handler with the
    // tag.
    virtual void activate();
    // Runs the touch-begin function of an enabled item, once even when it selects the item again.
    virtual void selected();
    virtual void unselected() { m_bIsSelected = false; }
    // A null name empties the function name.
    virtual void registerScriptHandler(const char* pszFunctionName);
    virtual void registerScriptHandlerForTouchBegin(const char* pszFunctionName);

  protected:
    bool m_bIsSelected;
    bool m_bIsEnabled;
    // One of the two holds the target.
    SelectorProtocol* m_pListener;
    CCNodeLink m_listenerNode;
    SEL_MenuHandler m_pfnSelector;
    std::string m_sFunctionName;
    std::string m_sTouchBeginFunctionName;
    int m_nItemScriptHandler;
    bool m_bInSelectedHook;
};

// Wraps a node with an RGBA and a label view; zooms it while selected, greys it while disabled.
class CCMenuItemLabel : public CCMenuItem, public CCRGBAProtocol
{
  public:
    CCMenuItemLabel();
    ~CCMenuItemLabel() override;

    // A null label gives an item without label; the colour rows need a label with an RGBA view.
    static CCMenuItemLabel* itemWithLabel(CCNode* label, SelectorProtocol* target, SEL_MenuHandler selector);
    static CCMenuItemLabel* itemWithLabel(CCNode* label);
    bool initWithLabel(CCNode* label, SelectorProtocol* target, SEL_MenuHandler selector);
    bool initWithLabel(CCNode* label) { return initWithLabel(label, nullptr, nullptr); }

    void setString(const char* label);
    void setIsEnabled(bool enabled) override;
    void activate() override;
    void selected() override;
    void unselected() override;
    CCRGBAProtocol* convertToRGBAProtocol() override { return this; }

    virtual ccColor3B getDisabledColor() { return m_tDisabledColor; }
    virtual void setDisabledColor(ccColor3B color) { m_tDisabledColor = color; }
    virtual CCNode* getLabel() { return m_pLabel; }
    // The new label is added before the old one is removed.
    virtual void setLabel(CCNode* label);
    void setOpacity(GLubyte opacity) override;
    GLubyte getOpacity() override;
    void setColor(ccColor3B color) override;
    ccColor3B getColor() override;

  protected:
    ccColor3B m_tDisabledColor;
    CCNode* m_pLabel;
    ccColor3B m_tColorBackup;
    float m_fOriginalScale;
};

// A label item with a system-font label in the class-wide default font.
class CCMenuItemFont : public CCMenuItemLabel
{
  public:
    static void setFontSize(int s);
    static int fontSize();
    static void setFontName(const char* name);
    static const char* fontName();

    // Null for a null or empty text.
    static CCMenuItemFont* itemFromString(const char* value);
    static CCMenuItemFont* itemFromString(const char* value, SelectorProtocol* target,
                                          SEL_MenuHandler selector);
    bool initFromString(const char* value, SelectorProtocol* target, SEL_MenuHandler selector);
};

// A label item with a character-map label.
class CCMenuItemAtlasFont : public CCMenuItemLabel
{
  public:
    // Null for a null or empty text or a character map that cannot be used.
    static CCMenuItemAtlasFont* itemFromString(const char* value, const char* charMapFile, int itemWidth,
                                               int itemHeight, char startCharMap);
    static CCMenuItemAtlasFont* itemFromString(const char* value, const char* charMapFile, int itemWidth,
                                               int itemHeight, char startCharMap, SelectorProtocol* target,
                                               SEL_MenuHandler selector);
    bool initFromString(const char* value, const char* charMapFile, int itemWidth, int itemHeight,
                        char startCharMap, SelectorProtocol* target, SEL_MenuHandler selector);
};

// Normal, selected and disabled image nodes, one shown at a time.
class CCMenuItemSprite : public CCMenuItem, public CCRGBAProtocol
{
  public:
    CCMenuItemSprite();
    ~CCMenuItemSprite() override;

    // Null when the normal image is null.
    static CCMenuItemSprite* itemFromNormalSprite(CCNode* normalSprite, CCNode* selectedSprite);
    static CCMenuItemSprite* itemFromNormalSprite(CCNode* normalSprite, CCNode* selectedSprite,
                                                  SelectorProtocol* target, SEL_MenuHandler selector);
    static CCMenuItemSprite* itemFromNormalSprite(CCNode* normalSprite, CCNode* selectedSprite,
                                                  CCNode* disabledSprite, SelectorProtocol* target,
                                                  SEL_MenuHandler selector);
    bool initFromNormalSprite(CCNode* normalSprite, CCNode* selectedSprite, CCNode* disabledSprite,
                              SelectorProtocol* target, SEL_MenuHandler selector);

    void setIsEnabled(bool bEnabled) override;
    void selected() override;
    void unselected() override;
    CCRGBAProtocol* convertToRGBAProtocol() override { return this; }

    virtual CCNode* getNormalImage() { return m_pNormalImage; }
    virtual void setNormalImage(CCNode* pImage);
    virtual CCNode* getSelectedImage() { return m_pSelectedImage; }
    virtual void setSelectedImage(CCNode* pImage);
    virtual CCNode* getDisabledImage() { return m_pDisabledImage; }
    virtual void setDisabledImage(CCNode* pImage);
    void setColor(ccColor3B color) override;
    ccColor3B getColor() override;
    void setOpacity(GLubyte opacity) override;
    GLubyte getOpacity() override;

  protected:
    // Adds the new image before removing the old one.
    void replaceImage(CCNode*& slot, CCNode* pImage, bool bVisible);

    CCNode* m_pNormalImage;
    CCNode* m_pSelectedImage;
    CCNode* m_pDisabledImage;
};

// A sprite item made from image files.
class CCMenuItemImage : public CCMenuItemSprite
{
  public:
    // Null when the normal image cannot be loaded; a selected or disabled image that cannot be loaded is
    // left out.
    static CCMenuItemImage* itemFromNormalImage(const char* normalImage, const char* selectedImage);
    static CCMenuItemImage* itemFromNormalImage(const char* normalImage, const char* selectedImage,
                                                SelectorProtocol* target, SEL_MenuHandler selector);
    static CCMenuItemImage* itemFromNormalImage(const char* normalImage, const char* selectedImage,
                                                const char* disabledImage);
    static CCMenuItemImage* itemFromNormalImage(const char* normalImage, const char* selectedImage,
                                                const char* disabledImage, SelectorProtocol* target,
                                                SEL_MenuHandler selector);
    bool initFromNormalImage(const char* normalImage, const char* selectedImage, const char* disabledImage,
                             SelectorProtocol* target, SEL_MenuHandler selector);
};

// Cycles through its sub-items on activation, showing the selected one.
class CCMenuItemToggle : public CCMenuItem, public CCRGBAProtocol
{
  public:
    CCMenuItemToggle();
    ~CCMenuItemToggle() override;

    // Null without a first sub-item; the list of further sub-items ends with null.
    static CCMenuItemToggle* itemWithTarget(SelectorProtocol* target, SEL_MenuHandler selector,
                                            CCMenuItem* item, ...) __attribute__((sentinel));
    bool initWithTarget(SelectorProtocol* target, SEL_MenuHandler selector, CCMenuItem* item, va_list args);
    static CCMenuItemToggle* itemWithToggle(CCMenuItem* item);
    bool initWithToggle(CCMenuItem* item);

    // The sub-item at the selected index, or null.
    CCMenuItem* selectedItem();
    unsigned int getSelectedIndex() { return m_uSelectedIndex; }
    // An index outside the sub-items is refused.
    void setSelectedIndex(unsigned int index);
    CCMutableArray<CCMenuItem*>* getSubItems() { return m_pSubItems; }
    void setSubItems(CCMutableArray<CCMenuItem*>* pSubItems);
    void addSubItem(CCMenuItem* item);

    void setIsEnabled(bool enabled) override;
    void activate() override;
    void selected() override;
    void unselected() override;
    CCRGBAProtocol* convertToRGBAProtocol() override { return this; }
    GLubyte getOpacity() override { return m_cOpacity; }
    void setOpacity(GLubyte opacity) override;
    ccColor3B getColor() override { return m_tColor; }
    void setColor(ccColor3B color) override;

  protected:
    bool initWithItems(SelectorProtocol* target, SEL_MenuHandler selector,
                       CCMutableArray<CCMenuItem*>* items);
    template <typename F> void forEachRGBASubItem(F f);

    GLubyte m_cOpacity;
    ccColor3B m_tColor;
    unsigned int m_uSelectedIndex;
    CCMutableArray<CCMenuItem*>* m_pSubItems;
};

} // namespace engine2d

#endif
