// The texture watcher: a debugging overlay over the lower part of the running scene that pages through the
// texture cache, four textures to a page, each with its image, file name, pixel size and the references held
// on it outside the cache and the watcher. It runs from the director's after-draw callbacks, so it follows
// scene changes.
#ifndef RKCONTROLS_RKTEXTUREWATCHER_H
#define RKCONTROLS_RKTEXTUREWATCHER_H

#include <string>
#include <vector>

#include "CCMutableDictionary.h"
#include "CCObject.h"
#include "RkCxList.h"

namespace engine2d
{
class CCLabelTTF;
class CCLayer;
class CCLayerColor;
class CCMenu;
class CCMenuItem;
class CCMenuItemLabel;
class CCTexture2D;
} // namespace engine2d

namespace RkCxControl
{

class RkTextureWatcher : public engine2d::CCObject,
                         public CRkListLoaderListener,
                         public engine2d::SelectorProtocol
{
  public:
    // Made on the first call; it lives until it is deleted.
    static RkTextureWatcher* sharedTextureWatcher();
    // Takes the watcher out of the director's frames and off the scene.
    ~RkTextureWatcher() override;

    void setDisplayWatcher(bool bDisplay);
    // Back to page 1 with a new snapshot at the next frame.
    void fresh();

    // The pager's page that comes into view turns the watcher's page.
    void loadPage(int page) override;
    void unloadPage(int) override {}

    bool isDisplayed() const { return m_bDisplay; }
    int getPage() const { return m_nPage; }
    int getPageCount() const { return m_nPageCount; }
    bool isPanelHidden() const { return m_bPanelHidden; }
    engine2d::CCLayerColor* getPanel() { return m_pPanel; }
    engine2d::CCMenu* getShowHideMenu() { return m_pShowHideMenu; }
    engine2d::CCLabelTTF* getPageLabel() { return m_pPageLabel; }
    RkCxList* getPagerList() { return m_pPagerList; }

  private:
    typedef engine2d::CCMutableDictionary<std::string, engine2d::CCTexture2D*> TextureTable;

    RkTextureWatcher();
    bool init();
    engine2d::CCMenuItemLabel* makeButton(const char* pszText, engine2d::SEL_MenuHandler pfnAction);
    static void afterDraw(void* pWatcher);
    void refresh();
    // Puts the node into the running scene; true when it had to leave another parent.
    bool attach(engine2d::CCNode* pNode, int z);
    void togglePanel(engine2d::CCObject* pSender);
    void freshPressed(engine2d::CCObject* pSender);
    void buildPage();
    void showTexture(engine2d::CCLayer* pSlots, engine2d::CCTexture2D* pTexture, const std::string& key,
                     float x);
    engine2d::CCLabelTTF* addLabel(engine2d::CCLayer* pSlots, float fWidth, float fHeight);
    const char* text(const char* pszFormat, ...) __attribute__((format(printf, 2, 3)));

    bool m_bDisplay;
    bool m_bNeedsRefresh;
    bool m_bPanelHidden;
    TextureTable* m_pSnapshot;
    char m_szText[64];
    int m_nPage;
    int m_nPageCount;
    // The nodes are held: scripts reach them (the panel's children) and may remove them.
    engine2d::CCLabelTTF* m_pShowHideLabel;
    engine2d::CCLabelTTF* m_pPageLabel;
    engine2d::CCMenu* m_pShowHideMenu;
    engine2d::CCLayerColor* m_pPanel;
    RkCxList* m_pPagerList;
    std::vector<engine2d::CCMenuItem*> m_buttons; // held: their target is the watcher
    engine2d::CCSize m_tSlot;
    engine2d::CCSize m_tBox;
};

} // namespace RkCxControl

#endif
