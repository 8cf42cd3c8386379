// The menu's column, row and grid layouts of its items.
#include "CCMenu.h"

#include <cmath>

#include "CCDirector.h"
#include "CCMenuItem.h"

namespace engine2d
{

namespace
{

const float kDefaultPadding = 5;

// The grid layouts keep whole-number row heights and column widths; a value that is not larger (or not a
// number) leaves the old one.
unsigned int wholeMax(unsigned int current, float candidate)
{
    // The fraction is dropped: a current 20 and a candidate 31.9 give 31.
    return candidate > static_cast<float>(current) ? static_cast<unsigned int>(candidate) : current;
}

// Collects counts up to a 0, which the caller must pass last: 3, 2, 0 gives {3, 2}. A first value
// of 0 gives an empty list. The caller keeps charge of va_start and va_end.
std::vector<unsigned int> zeroTerminated(unsigned int first, va_list args)
{
    std::vector<unsigned int> counts;
    for (unsigned int count = first; count; count = va_arg(args, unsigned int))
        counts.push_back(count);
    return counts;
}

} // namespace

void CCMenu::alignItemsVertically()
{
    alignItemsVerticallyWithPadding(kDefaultPadding);
}

void CCMenu::alignItemsVerticallyWithPadding(float padding)
{
    const std::vector<CCMenuItem*> children = items();
    // Starting at minus one padding leaves gaps only between items. Scaled heights 40 and 20 with
    // padding 5 give -5 + 45 + 25 = 65.
    float height = -padding;
    for (CCMenuItem* item : children)
        height += item->getContentSize().height * item->getScaleY() + padding;
    // y is the top edge of the next item, starting half the total above the menu's origin. For a
    // total of 65 it starts at 32.5: the item of height 40 is placed at 12.5, the one of height 20
    // at -22.5.
    float y = height * 0.5f;
    for (CCMenuItem* item : children)
    {
        const float h = item->getContentSize().height * item->getScaleY();
        item->setPosition(CCPoint(0, y - h * 0.5f));
        y -= h + padding;
    }
}

void CCMenu::alignItemsHorizontally()
{
    alignItemsHorizontallyWithPadding(kDefaultPadding);
}

void CCMenu::alignItemsHorizontallyWithPadding(float padding)
{
    const std::vector<CCMenuItem*> children = items();
    // Same scheme as the vertical layout, from left to right: scaled widths 60 and 40 with padding
    // 5 total 105, x starts at -52.5, and the items land at -22.5 and 32.5.
    float width = -padding;
    for (CCMenuItem* item : children)
        width += item->getContentSize().width * item->getScaleX() + padding;
    float x = width * -0.5f;
    for (CCMenuItem* item : children)
    {
        const float w = item->getContentSize().width * item->getScaleX();
        item->setPosition(CCPoint(x + w * 0.5f, 0));
        x += w + padding;
    }
}

void CCMenu::alignItemsInColumns(unsigned int columns, ...)
{
    va_list args;
    va_start(args, columns);
    // The named argument is itself the first row's count, so it goes in ahead of the variable
    // ones.
    const std::vector<unsigned int> rows = zeroTerminated(columns, args);
    va_end(args);
    alignItemsInColumnsWithCounts(rows);
}

void CCMenu::alignItemsInRows(unsigned int rows, ...)
{
    va_list args;
    va_start(args, rows);
    const std::vector<unsigned int> columns = zeroTerminated(rows, args);
    va_end(args);
    alignItemsInRowsWithCounts(columns);
}

// Each entry of rows is the number of items in one row, from the top. A first pass checks the
// counts and sums the height, a second places the items, so counts that do not fit leave every
// item where it was. Item scale is not considered.
void CCMenu::alignItemsInColumnsWithCounts(const std::vector<unsigned int>& rows)
{
    const std::vector<CCMenuItem*> children = items();
    int height = -5;
    size_t row = 0;
    unsigned int rowHeight = 0;
    unsigned int occupied = 0;
    for (CCMenuItem* item : children)
    {
        // Items are left over but no row can take them, so the layout is given up.
        if (row >= rows.size() || rows[row] == 0)
            return;
        rowHeight = wholeMax(rowHeight, item->getContentSize().height);
        if (++occupied >= rows[row])
        {
            height += static_cast<int>(rowHeight + 5);
            ++row;
            rowHeight = 0;
            occupied = 0;
        }
    }
    // The last row was not filled. Past this test occupied and rowHeight are both 0, which the
    // second pass relies on when it uses them again.
    if (occupied != 0)
        return;

    const float winWidth = CCDirector::sharedDirector()->getWinSize().width;
    // Whole-number half of the total: rows of 20 and 30 give -5 + 25 + 35 = 55, so y starts at 27.
    float y = static_cast<float>(height / 2);
    float x = 0;
    float cellWidth = 0;
    unsigned int count = 0;
    row = 0;
    for (CCMenuItem* item : children)
    {
        if (count == 0)
        {
            count = rows[row];
            // Dividing by one more than the count leaves a margin at both sides: 3 items in a
            // width of 480 give cells of 120, and the first item goes to 120 - 240 = -120.
            cellWidth = winWidth / static_cast<float>(count + 1);
            x = cellWidth;
        }
        const float h = item->getContentSize().height;
        rowHeight = wholeMax(rowHeight, h);
        // x is counted from the window's left edge and shifted to count from its middle; y is the
        // top edge of the row.
        item->setPosition(CCPoint(x - winWidth / 2, y - h / 2));
        x += cellWidth + 10;
        if (++occupied >= count)
        {
            y -= static_cast<float>(rowHeight + 5);
            ++row;
            // A count of 0 makes the next item start a new row.
            count = 0;
            rowHeight = 0;
            occupied = 0;
        }
    }
}

// Each entry of columns is the number of items in one column, from the left. As in the column
// layout, a first pass checks and measures before anything moves. It also stores each column's
// width and height, since the second pass needs them from the column's first item on.
void CCMenu::alignItemsInRowsWithCounts(const std::vector<unsigned int>& columns)
{
    const std::vector<CCMenuItem*> children = items();
    std::vector<unsigned int> columnWidths;
    std::vector<int> columnHeights;
    int width = -10;
    int columnHeight = -5;
    size_t column = 0;
    unsigned int columnWidth = 0;
    unsigned int occupied = 0;
    for (CCMenuItem* item : children)
    {
        if (column >= columns.size() || columns[column] == 0)
            return;
        const CCSize& size = item->getContentSize();
        columnWidth = wholeMax(columnWidth, size.width);
        columnHeight += static_cast<int>(size.height + 5);
        if (++occupied >= columns[column])
        {
            columnWidths.push_back(columnWidth);
            columnHeights.push_back(columnHeight);
            width += static_cast<int>(columnWidth + 10);
            ++column;
            columnWidth = 0;
            columnHeight = -5;
            occupied = 0;
        }
    }
    // An unfilled last column also cancels the layout; otherwise columnWidth and occupied are 0
    // again for the second pass.
    if (occupied != 0)
        return;

    const float winHeight = CCDirector::sharedDirector()->getWinSize().height;
    // Half the total width to the left of the origin: columns of 100 and 60 give -10 + 110 + 70 =
    // 170, so x starts at -85.
    float x = static_cast<float>(-(width / 2));
    float y = 0;
    unsigned int count = 0;
    column = 0;
    for (CCMenuItem* item : children)
    {
        if (count == 0)
        {
            count = columns[column];
            y = static_cast<float>(columnHeights[column]);
        }
        const CCSize& size = item->getContentSize();
        // Measured again item by item; at the column's last item it equals the stored columnWidths
        // entry.
        columnWidth = wholeMax(columnWidth, size.width);
        // Items share the middle of their column: with x at -85 and a width of 100 they go to -35.
        item->setPosition(CCPoint(x + static_cast<float>(columnWidths[column] / 2), y - winHeight / 2));
        y -= size.height + 10;
        if (++occupied >= count)
        {
            x += static_cast<float>(columnWidth + 5);
            ++column;
            count = 0;
            columnWidth = 0;
            occupied = 0;
        }
    }
}

} // namespace engine2d
