// The list view's cell.
#include "RkListViewCell.h"

#include "CCDrawingPrimitives.h"
#include "RkListView.h"

using namespace engine2d;

namespace RkCxControl
{

RkListViewCell::RkListViewCell()
    : m_nSeparatorStyle(RkListViewCellSeparatorStyleNone), m_bSelected(false),
      m_tSelectionColor(ccc4(0, 0, 255, 255)), m_tNormalColor(ccc3(255, 255, 255)), m_cNormalOpacity(255),
      m_tSeparatorLineColor(ccc3(128, 128, 128))
{
    setIsTouchEnabled(true);
}

RkListViewCell::~RkListViewCell() {}

RkListViewCell* RkListViewCell::node()
{
    // The cell is owned by the autorelease pool alone, so a caller that wants to keep it must
    // retain it or add it to a parent.
    RkListViewCell* pCell = new RkListViewCell();
    pCell->initWithColorWidthHeight(ccc4(255, 255, 255, 255), 0, 0);
    pCell->autorelease();
    return pCell;
}

bool RkListViewCell::initWithColorWidthHeight(ccColor4B color, GLfloat width, GLfloat height)
{
    m_tNormalColor = ccc3(color.r, color.g, color.b);
    m_cNormalOpacity = color.a;
    return CCLayerColor::initWithColorWidthHeight(color, width, height);
}

void RkListViewCell::setOpacity(GLubyte opacity)
{
    m_cNormalOpacity = opacity;
    CCLayerColor::setOpacity(opacity);
}

void RkListViewCell::setColor(ccColor3B color)
{
    m_tNormalColor = color;
    CCLayerColor::setColor(color);
}

void RkListViewCell::selected()
{
    // Colour and opacity go through the base class setters, because the overrides here would
    // record the selection colour as the normal one and unselected() would have nothing to go back
    // to.
    m_bSelected = true;
    CCLayerColor::setColor(ccc3(m_tSelectionColor.r, m_tSelectionColor.g, m_tSelectionColor.b));
    CCLayerColor::setOpacity(m_tSelectionColor.a);
}

void RkListViewCell::unselected()
{
    m_bSelected = false;
    CCLayerColor::setColor(m_tNormalColor);
    CCLayerColor::setOpacity(m_cNormalOpacity);
}

RkListView* RkListViewCell::getOwner()
{
    // A cell's parent is the cell layer and the list view is that layer's parent, hence the two
    // steps up. The cast gives null when the grandparent is some other node.
    CCNode* pCellLayer = getParent();
    return pCellLayer ? dynamic_cast<RkListView*>(pCellLayer->getParent()) : nullptr;
}

void RkListViewCell::draw()
{
    CCLayerColor::draw();
    if (m_nSeparatorStyle != RkListViewCellSeparatorStyleSingleLine)
        return;
    if (RkListView* pOwner = getOwner())
        drawSeparator(pOwner);
}

// The line lies half a pixel inside the edge so that it covers the cell's own last row or column of pixels.
void RkListViewCell::drawSeparator(RkListView* pOwner)
{
    const CCSize& size = getContentSize();
    glLineWidth(1);
    glColor4ub(m_tSeparatorLineColor.r, m_tSeparatorLineColor.g, m_tSeparatorLineColor.b, 255);
    // Vertical rows run downwards, so the next cell touches the bottom edge; horizontal ones run
    // to the right. A horizontal cell 80 wide gets its line at x = 79.5.
    if (pOwner->getMode() == RkListViewModeVertical)
        ccDrawLine(CCPoint(0, 0.5f), CCPoint(size.width, 0.5f));
    else
        ccDrawLine(CCPoint(size.width - 0.5f, 0), CCPoint(size.width - 0.5f, size.height));
    // The current colour is global GL state; white keeps the separator's colour from tinting later
    // drawing that relies on it.
    glColor4ub(255, 255, 255, 255);
}

} // namespace RkCxControl
