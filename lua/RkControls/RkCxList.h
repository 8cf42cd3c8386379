// The paged list: a colour layer that shows a column or a row of list rows in an inner layer, scrolls it
// under the finger, snaps to pages or flings freely on release, clips to its own rectangle, and tells
// scripts and native listeners which page comes into view and which row was tapped.
#ifndef RKCONTROLS_RKCXLIST_H
#define RKCONTROLS_RKCXLIST_H

#include <cstdint>
#include <ctime>
#include <string>

#include "CCLayer.h"

namespace RkCxControl
{

class RkCxListItem;

enum RkCxListState
{
    LS_WAITING = 0,
    LS_TRACKINGTOUCH = 1
};

class RkCxListItemClickListener
{
  public:
    virtual void onClick(unsigned index, RkCxListItem* pItem) = 0;

  protected:
    ~RkCxListItemClickListener() {}
};

class CRkListLoaderListener
{
  public:
    virtual ~CRkListLoaderListener() {}
    virtual void loadPage(int page) = 0;
    virtual void unloadPage(int page) = 0;
};

class RkCxList : public engine2d::CCLayerColor
{
  public:
    static const int kTouchPriority = -128;
    static const int kNodeKind = 4;

    explicit RkCxList(bool bHorizontal = false);
    ~RkCxList() override;

    // A vertical list; a size of 0 or less on either axis takes the window size. Autoreleased; null without
    // a director.
    static RkCxList* node(float fRowSize, engine2d::ccColor4B color, engine2d::CCSize size);
    bool initWithRowSize(float fRowSize, engine2d::ccColor4B color, engine2d::CCSize size);

    // The stored size divided by the content scale factor.
    const engine2d::CCSize& getContentSize() override;
    void visit() override;
    bool ccTouchBegan(engine2d::CCTouch* pTouch, engine2d::CCEvent* pEvent) override;
    void ccTouchMoved(engine2d::CCTouch* pTouch, engine2d::CCEvent* pEvent) override;
    void ccTouchEnded(engine2d::CCTouch* pTouch, engine2d::CCEvent* pEvent) override;
    void ccTouchCancelled(engine2d::CCTouch* pTouch, engine2d::CCEvent* pEvent) override;
    void registerWithTouchDispatcher() override;

    // A null name keeps the old one.
    virtual void registerLoadEvent(const char* pszName);
    virtual void registerUnloadEvent(const char* pszName);
    virtual void registerItemClickListener(RkCxListItemClickListener* pListener);
    // Forgets the native listener and the click handler name.
    virtual void unregisterItemClickListener();
    virtual void registerItemClickListener(const char* pszName);
    // A tapped row, after the listeners; for subclasses.
    virtual void onItemClick(int, RkCxListItem*) {}
    void registerUnselectEvent(const char* pszName);

    // Appends the row and returns its index; a null row gives 0, a row that has a parent -1.
    int addListItem(RkCxListItem* pItem, bool bScrollToEnd);
    void DeleteChild(int index);
    void DeleteChild(RkCxListItem* pItem);
    void clear();
    RkCxListItem* getChild(int index);
    int getChildCount();
    RkCxListItem* getSelectedChild();
    void selectChild(int index);

    // For rows added afterwards.
    void setLineColor(engine2d::ccColor3B color) { m_tLineColor = color; }
    void setSelectedItemColor(engine2d::ccColor3B start, engine2d::ccColor3B end);

    void setHorizontal(bool bHorizontal = false) { m_bHorizontal = bHorizontal; }
    bool isHorizontal_mode() { return m_bHorizontal; }
    void setRowHeight(float fHeight) { m_fRowHeight = fHeight; }
    float getRowHeight() { return m_fRowHeight; }
    void setRowWidth(float fWidth) { m_fRowWidth = fWidth; }
    float getRowWidth() { return m_fRowWidth; }
    void setPageTurnEffect(bool bPage) { m_bPageMode = bPage; }
    bool getPageTurnEffect() { return m_bPageMode; }
    // Stored in 8 bits: values outside -128..127 wrap.
    void setRecodeNumPerPage(int n) { m_cRowsPerPage = static_cast<std::int8_t>(n); }
    int getRecodeNumPerPage() { return m_cRowsPerPage; }

    void turnToPage(int page);
    void SetSilence(bool bSilent);
    void disableAllCtrlEvent();
    void SetParentListRect(int x, int y, int width, int height);
    // (0, 0, content size) in the list's own space.
    engine2d::CCRect rect();

    engine2d::CCLayer* getInnerLayer() { return m_pInnerLayer; }
    RkCxListState getState() const { return m_eState; }
    engine2d::CCPoint getOverflow() const { return engine2d::CCPoint(m_fOverflowX, m_fOverflowY); }

    // Set directly by its one user; not owned.
    CRkListLoaderListener* m_pLoaderListener;

  private:
    float rowSize() const { return m_bHorizontal ? m_fRowWidth : m_fRowHeight; }
    engine2d::CCArray* rows();
    int indexOfRow(RkCxListItem* pItem);
    RkCxListItem* validSelection();
    void placeRows();
    void scrollTo(float fOffset);
    void callPageHandlers(int loaded, int unloaded);
    void changePage(int page, bool bTowardsEnd);
    bool hitTest(engine2d::CCTouch* pTouch);
    bool hasParentListRect() const { return m_nParentRect[2] != 0 || m_nParentRect[3] != 0; }
    void tapSelectedRow();
    void releaseHorizontal();
    void releaseVertical();
    void resetTouch();
    bool backgroundShows();
    void applyClip();

    bool m_bSilent;
    bool m_bHorizontal;
    bool m_bPageMode;
    std::int8_t m_cRowsPerPage;
    engine2d::CCPoint m_tTouchStart;
    engine2d::CCPoint m_tTouchCurrent;
    engine2d::CCPoint m_tInnerStart;
    float m_fOverflowX;
    float m_fOverflowY;
    float m_fRowWidth;
    float m_fRowHeight;
    int m_nParentRect[4];
    RkCxListItem* m_pSelected;
    int m_nRecordedSelection;
    RkCxListState m_eState;
    engine2d::CCLayer* m_pInnerLayer;
    // 0 not decided, 1 vertical, 2 horizontal.
    int m_nDragAxis;
    std::clock_t m_tTouchStartClock;
    engine2d::ccColor3B m_tLineColor;
    engine2d::ccColor3B m_tSelectedStart;
    engine2d::ccColor3B m_tSelectedEnd;
    std::string m_strLoadHandler;
    std::string m_strUnloadHandler;
    std::string m_strUnselectHandler;
    RkCxListItemClickListener* m_pClickListener;
    std::string m_strClickHandler;
    engine2d::CCSize m_tSizeInPoints;
};

} // namespace RkCxControl

#endif
