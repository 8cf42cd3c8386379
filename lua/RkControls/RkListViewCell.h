// The list view's cell: a colour layer that switches between its own colour and a selection colour and
// draws a separator line on the edge that faces the next cell.
#ifndef RKCONTROLS_RKLISTVIEWCELL_H
#define RKCONTROLS_RKLISTVIEWCELL_H

#include "CCLayer.h"

namespace RkCxControl
{

class RkListView;

enum
{
    RkListViewCellSeparatorStyleNone = 0,
    RkListViewCellSeparatorStyleSingleLine = 1,
};

class RkListViewCell : public engine2d::CCLayerColor
{
  public:
    RkListViewCell();
    ~RkListViewCell() override;

    // White, opaque, size (0, 0): the list view gives it its cross size. Autoreleased.
    static RkListViewCell* node();

    void draw() override;
    // Records the colour and opacity as the normal ones.
    bool initWithColorWidthHeight(engine2d::ccColor4B color, GLfloat width, GLfloat height) override;
    // Both record the normal value and show it, selected or not.
    void setOpacity(GLubyte opacity) override;
    void setColor(engine2d::ccColor3B color) override;

    void selected();
    void unselected();
    bool isSelected() const { return m_bSelected; }

    engine2d::ccColor4B getSelectionColor() { return m_tSelectionColor; }
    // Shows at the next selected().
    void setSelectionColor(engine2d::ccColor4B color) { m_tSelectionColor = color; }
    engine2d::ccColor3B getSeparatorLineColor() { return m_tSeparatorLineColor; }
    void setSeparatorLineColor(engine2d::ccColor3B color) { m_tSeparatorLineColor = color; }
    int getSeparatorStyle() { return m_nSeparatorStyle; }
    void setSeparatorStyle(int nStyle) { m_nSeparatorStyle = nStyle; }

    // The list view whose cell layer holds the cell, or null.
    RkListView* getOwner();

  private:
    void drawSeparator(RkListView* pOwner);

    int m_nSeparatorStyle;
    bool m_bSelected;
    engine2d::ccColor4B m_tSelectionColor;
    engine2d::ccColor3B m_tNormalColor;
    GLubyte m_cNormalOpacity;
    engine2d::ccColor3B m_tSeparatorLineColor;
};

} // namespace RkCxControl

#endif
