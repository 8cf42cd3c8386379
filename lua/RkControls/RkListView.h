// The list view: a scrolling column or row of cells that a data source (a script table or a native
// delegate) hands out row by row as they come into view; cells that scroll out are dropped. Drags fling and
// align with eased moves, a tap reports the cell's row, and a list view nested in another shares the drag
// along the outer axis with its parent.
#ifndef RKCONTROLS_RKLISTVIEW_H
#define RKCONTROLS_RKLISTVIEW_H

#include <ctime>
#include <string>
#include <vector>

#include "CCLayer.h"

namespace engine2d
{
class CCActionInterval;
}

namespace RkCxControl
{

class RkListView;
class RkListViewCell;

enum
{
    RkListViewModeHorizontal = 0,
    RkListViewModeVertical = 1,
};

enum
{
    RkListViewStateWaiting = 0,
    RkListViewStateTrackingTouch = 1,
    RkListViewStateEasingOut = 2,
    RkListViewStateAligning = 3,
    RkListViewStateSliding = 4,
};

// What a data-source call asks and answers; zeroed before each call, valid only during it.
struct RkListViewProtrolData
{
    int nNumberOfRows;
    int nRow;
    RkListViewCell* cell;
};

// The native data source; it is asked after the script table and may change the answer.
class RkListViewDelegate
{
  public:
    virtual ~RkListViewDelegate() {}
    virtual void numberOfCells(RkListView* pListView, RkListViewProtrolData* pData) = 0;
    virtual void cellForRow(RkListView* pListView, RkListViewProtrolData* pData) = 0;
    virtual void didClickCellAtRow(RkListView* pListView, RkListViewProtrolData* pData) = 0;
    virtual void didScrollToRow(RkListView* pListView, RkListViewProtrolData* pData) = 0;
};

class RkListView : public engine2d::CCLayerColor
{
  public:
    static const int kTouchPriority = -130;
    static const int kNestedTouchPriority = -129;
    // Of every scroll animation; a fling that reaches an end of a vertical list takes half.
    static constexpr float kScrollSeconds = 0.6666f;

    RkListView();
    ~RkListView() override;

    // Autoreleased; null when the initialisation fails.
    static RkListView* viewWithMode(int nMode);
    // A transparent white layer of size (0, 0) holding the cell layer; the script sizes it.
    bool initWithMode(int nMode);

    // The global script table whose RkListView_* functions answer; null empties it.
    void setDelegateName(const char* pszName);
    // Not owned.
    void setDelegate(RkListViewDelegate* pDelegate) { m_pDelegate = pDelegate; }

    // reload, insertCellsAtRow and deleteCellsAtRow are refused (logged) while the data source is asked for
    // the row count or a cell. They and the scrolls to a row end where the data source took the view out of
    // its parent.
    void reload();
    RkListViewCell* cellAtRow(int nRow);
    void selectCellAtRow(int nRow);
    void unselectCellAtRow(int nRow);
    void scrollCellToFront(int nRow, bool bAnimated);
    void scrollCellToBack(int nRow, bool bAnimated);
    void insertCellsAtRow(int nRow, int nCount);
    void deleteCellsAtRow(int nRow, int nCount);

    int getSeparatorStyle() { return m_nSeparatorStyle; }
    void setSeparatorStyle(int nStyle) { m_nSeparatorStyle = nStyle; }
    int getMode() { return m_nMode; }
    // Not retained (the nested view is usually inside it): a parent that goes first leaves the view without.
    void setListViewParent(RkListView* pParent);
    RkListView* getListViewParent() { return m_pListViewParent; }
    void setIsEnabled(bool bEnabled) { m_bIsEnabled = bEnabled; }
    bool getIsEnabled() { return m_bIsEnabled; }
    int getState() const { return m_nState; }
    int getSlideDirection() const { return m_nSlideDirection; }
    engine2d::CCLayer* getCellLayer() { return m_pCellLayer; }

    void onEnter() override;
    void onExit() override;
    void visit() override;
    bool ccTouchBegan(engine2d::CCTouch* pTouch, engine2d::CCEvent* pEvent) override;
    void ccTouchMoved(engine2d::CCTouch* pTouch, engine2d::CCEvent* pEvent) override;
    void ccTouchEnded(engine2d::CCTouch* pTouch, engine2d::CCEvent* pEvent) override;
    void ccTouchCancelled(engine2d::CCTouch* pTouch, engine2d::CCEvent* pEvent) override;
    void registerWithTouchDispatcher() override;

  private:
    enum DataSourceCall
    {
        kNumberOfCells,
        kCellForRow,
        kDidClickCellAtRow,
        kDidScrollToRow,
    };
    enum SlideDirection
    {
        kSlideNone = 0,
        kSlideUp = 1,
        kSlideDown = 2,
        kSlideLeft = 3,
        kSlideRight = 4,
    };

    // Holds the view through a public call whose data source may take it out of its parent and let it go;
    // the call stops once it left().
    class CallHold
    {
      public:
        explicit CallHold(RkListView* pView);
        ~CallHold();
        CallHold(const CallHold&) = delete;
        CallHold& operator=(const CallHold&) = delete;
        bool left() const;

      private:
        RkListView* m_pView;
        bool m_bHadParent;
    };

    // ---- data source
    void askDataSource(DataSourceCall call, RkListViewProtrolData* pData);
    void askDelegate(DataSourceCall call, RkListViewProtrolData* pData);
    // The calls that hand out rows and cells, during which the view refuses to reload.
    void askForRows(DataSourceCall call, RkListViewProtrolData* pData);
    int askNumberOfRows();
    bool refusesRebuild(const char* pszOperation);
    RkListViewCell* askCell(int nRow);
    void tellRow(DataSourceCall call, int nRow);

    // ---- cells in the cell layer (positions along the axis are in the view's own space)
    bool isVertical() const { return m_nMode == RkListViewModeVertical; }
    int firstDrawnRow() const { return static_cast<int>(m_tDrawnRows.location); }
    int drawnCount() const { return static_cast<int>(m_tDrawnRows.length); }
    int lastDrawnRow() const { return firstDrawnRow() + drawnCount() - 1; }
    void setDrawnRows(int nFirst, int nCount);
    void fill(const CallHold& hold);
    // Places the row's new cell next to the first (bAfter false) or the last drawn cell.
    RkListViewCell* addCell(int nRow, bool bAfter);
    void placeNextTo(RkListViewCell* pCell, RkListViewCell* pNeighbour, bool bAfter);
    void insertCell(RkListViewCell* pCell, int nRow);
    void renumber(RkListViewCell* pCell, int nRow);
    void removeDrawnRow(int nRow);
    float sizeAlong(engine2d::CCNode* pNode);
    float viewLength();
    engine2d::CCRect frameInView(engine2d::CCNode* pCell);
    bool overflows();
    void dropCellsOutOfView();
    void stopScroll();

    // ---- touches and scrolling
    int slideDirection(int nMode, const engine2d::CCPoint& start, const engine2d::CCPoint& end);
    bool hitTest(engine2d::CCTouch* pTouch);
    int rowUnderTouch(engine2d::CCTouch* pTouch);
    bool touchOnMenuItem(engine2d::CCNode* pNode, const engine2d::CCPoint& glPoint);
    void addCellWhileDragging();
    void releaseSlide();
    void releaseClick(engine2d::CCTouch* pTouch, bool bSlid);
    void fling(float fDistance);
    float fitFlingTowardsEnd(float fDistance);
    float fitFlingTowardsStart(float fDistance);
    void afterFling();
    void alignEnd();
    void alignStart();
    void runScroll(engine2d::CCActionInterval* pEase, engine2d::SEL_CallFunc pfnDone);
    void finishScroll();
    void scrollCellTo(int nRow, bool bAnimated, bool bToBack);
    bool createCellsUpTo(int nRow, const CallHold& hold);
    int createCellsFrom(int nRow, int nStep, float& fFilled, const CallHold& hold);
    engine2d::CCPoint alongAxis(float fDistance);

    int m_nState;
    int m_nMode;
    int m_nSlideDirection;
    int m_nSeparatorStyle;
    int m_nRowCount;
    float m_fDuration;
    std::clock_t m_tTouchStartClock;
    engine2d::CCRange m_tDrawnRows;
    engine2d::CCRange m_tVisibleRows;
    engine2d::CCPoint m_tTouchStart;
    engine2d::CCPoint m_tTouchEnd;
    engine2d::CCPoint m_tLayerStart;
    engine2d::CCPoint m_tSlideTarget;
    std::string m_strDelegateName;
    RkListViewDelegate* m_pDelegate;
    engine2d::CCLayer* m_pCellLayer; // held: scripts reach it among the children, and may remove it
    RkListView* m_pListViewParent;
    // The views whose parent list view this is, cleared when it goes.
    std::vector<RkListView*> m_nestedViews;
    int m_nRowCalls; // data-source calls for rows or cells under way
    int m_nSelectedRow;
    int m_nPressedRow;
    bool m_bIsEnabled;
};

} // namespace RkCxControl

#endif
