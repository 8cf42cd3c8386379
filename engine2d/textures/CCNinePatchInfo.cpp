// Nine-patch layout: the marker scan at load time and the stretched draw.
#include "CCNinePatchInfo.h"

#include "CCImage.h"
#include "ccTypes.h"
#include "support/FrameDraws.h"

#include <algorithm>
#include <cmath>

namespace engine2d
{

namespace
{

// Markers carry red in the high byte and alpha in the low one, so black with full alpha is
// 0x000000FF.
const unsigned int kOpaqueBlack = 0x000000FFu;

// Takes the marker value of one pixel (R in the high byte) and clears the pixel.
unsigned int takeMarker(unsigned char* pixel)
{
    const unsigned int value = static_cast<unsigned int>(pixel[0]) << 24 |
                               static_cast<unsigned int>(pixel[1]) << 16 |
                               static_cast<unsigned int>(pixel[2]) << 8 | pixel[3];
    pixel[0] = pixel[1] = pixel[2] = pixel[3] = 0;
    return value;
}

// For each row run, for each column run: (column begin, row begin, column length, row length).
std::vector<CCRect> crossRects(const std::vector<G_PairInfo>& rows, const std::vector<G_PairInfo>& columns)
{
    // The order, row by row and left to right within a row, is a contract: fixedSize detects new
    // rows by it, and drawBand takes the rectangles in sequence through its cursors.
    std::vector<CCRect> rects;
    for (const G_PairInfo& row : rows)
        for (const G_PairInfo& column : columns)
            rects.push_back(CCRect(column.begin, row.begin, column.end - column.begin, row.end - row.begin));
    return rects;
}

// Width of the first row of rects, and the heights of each row of rects once.
void fixedSize(const std::vector<CCRect>& rects, int& width, int& height)
{
    // Relies on the row order of crossRects. Rectangles 4 and 2 wide in a first row 3 high,
    // followed by a second row 2 high, give width 6 and height 5. Rows begin at 1 or later, so the
    // start value -1 makes the first rectangle open a row.
    width = height = 0;
    float rowY = -1;
    bool firstRow = true;
    for (const CCRect& rect : rects)
    {
        if (rect.origin.y > rowY)
        {
            firstRow = rowY < 0;
            rowY = rect.origin.y;
            height += static_cast<int>(rect.size.height);
        }
        if (firstRow)
            width += static_cast<int>(rect.size.width);
    }
}

// Sum of the sizes along one axis of the rects that begin beyond every rect seen before (each band once).
int bandSum(const std::vector<CCRect>& rects, bool horizontal)
{
    // The same bands come back for each row of a cross product. With begins 5, 20, 5, 20 and
    // widths 3, 4, 3, 4 only the first two count, and the sum is 7.
    int sum = 0;
    float furthest = -1;
    for (const CCRect& rect : rects)
    {
        const float begin = horizontal ? rect.origin.x : rect.origin.y;
        if (begin > furthest)
        {
            furthest = begin;
            sum += static_cast<int>(horizontal ? rect.size.width : rect.size.height);
        }
    }
    return sum;
}

// A stretch band's share of what is left, truncated; never more than what is left, never negative.
float stretchShare(float share, float remaining, float remainingFraction)
{
    // Stops a division by zero once the earlier bands have used up the whole fraction.
    if (remainingFraction <= 0 || remaining <= 0)
        return 0;
    // Sharing out the remainder hands rounding losses on to later bands. For 101 pixels and shares
    // 0.25 and 0.75, the first band gets floor(25.25) = 25 and the second 0.75 * 76 / 0.75 = 76,
    // so nothing is lost.
    return std::floor(std::min(std::max(share * remaining / remainingFraction, 0.0f), remaining));
}

} // namespace

// Splits markers 1 to n-2 into runs of equal value, each stored as begin and one past its end; the
// first and last markers are left out. Opaque black makes a run stretch, and another value makes
// it fixed. For eight markers with black at 3 to 5, the result is fixed 1-3, stretch 3-6 and fixed
// 6-7.
G_MarkerRuns G_NinePatchInfo::scanMarkers(const std::vector<unsigned int>& markers)
{
    G_MarkerRuns runs;
    const std::size_t n = markers.size();
    if (n <= 2)
        return runs;
    std::size_t begin = 1;
    for (std::size_t i = 2; i <= n - 1; ++i)
    {
        // The last index always closes the open run, whatever its marker, so the final run is
        // stored too.
        if (i < n - 1 && markers[i] == markers[begin])
            continue;
        const bool stretch = markers[begin] == kOpaqueBlack;
        const G_PairInfo run = {static_cast<float>(begin), static_cast<float>(i)};
        (stretch ? runs.stretch : runs.fixed).push_back(run);
        if (begin == 1)
            runs.firstStretches = stretch;
        begin = i;
    }
    if (runs.stretch.empty())
    {
        // Without a black marker the whole inside stretches as one run; the fixed runs are
        // dropped, as they would cover the same pixels.
        runs.fixed.clear();
        runs.stretch.push_back({1.0f, static_cast<float>(n - 1)});
        runs.firstStretches = true;
    }
    return runs;
}

// Reads the markers from the top row and the left column of a 4-byte-per-pixel image and clears
// them in the image's own data. Returns null for an unsuitable image; otherwise the caller owns
// the new object.
G_NinePatchInfo* G_NinePatchInfo::fromImage(CCImage* image)
{
    if (!image || !image->getData() || image->getBytesPerPixel() != 4)
        return nullptr;
    const int width = image->getWidth(), height = image->getHeight();
    unsigned char* pixels = image->getData();
    std::vector<unsigned int> columnMarkers(width), rowMarkers(height);
    for (int x = 0; x < width; ++x)
        columnMarkers[x] = takeMarker(pixels + 4 * x);
    // The pixel at 0,0 was already cleared by the column loop, so rowMarkers[0] is 0. This does no
    // harm, since scanMarkers ignores index 0.
    for (int y = 0; y < height; ++y)
        rowMarkers[y] = takeMarker(pixels + 4 * static_cast<std::size_t>(y) * width);
    return new G_NinePatchInfo(scanMarkers(columnMarkers), scanMarkers(rowMarkers), static_cast<float>(width),
                               static_cast<float>(height));
}

// Corners exist only when both axes have fixed runs; then the four lists are the cross products of
// fixed and stretch runs. If only one axis has fixed runs, its bands span the inner image along
// the other axis. With none, the centre alone is left.
G_NinePatchInfo::G_NinePatchInfo(const G_MarkerRuns& columns, const G_MarkerRuns& rows, float imageWidth,
                                 float imageHeight)
    : m_cornerRects(crossRects(rows.fixed, columns.fixed)),
      m_centreRects(crossRects(rows.stretch, columns.stretch)), m_bFirstRowStretches(rows.firstStretches),
      m_bFirstColumnStretches(columns.firstStretches), m_nStretchHeightSource(0), m_nStretchWidthSource(0),
      m_nStretchHeightTarget(0), m_nStretchWidthTarget(0), m_uTexturePixelsWide(0), m_uTexturePixelsHigh(0),
      m_uTextureName(0)
{
    if (!m_cornerRects.empty())
    {
        m_edgeRowRects = crossRects(rows.fixed, columns.stretch);
        m_edgeColumnRects = crossRects(rows.stretch, columns.fixed);
    }
    else if (!columns.fixed.empty())
    {
        for (const G_PairInfo& column : columns.fixed)
            m_edgeColumnRects.push_back(CCRect(column.begin, 1, column.end - column.begin, imageHeight - 2));
    }
    else
    {
        for (const G_PairInfo& row : rows.fixed)
            m_edgeRowRects.push_back(CCRect(1, row.begin, imageWidth - 2, row.end - row.begin));
    }
}

// Has to be called before drawing, and again when the texture changes: while the size is 0,
// drawRect draws nothing.
void G_NinePatchInfo::setTexture(GLuint name, unsigned int pixelsWide, unsigned int pixelsHigh)
{
    m_uTextureName = name;
    m_uTexturePixelsWide = pixelsWide;
    m_uTexturePixelsHigh = pixelsHigh;
}

void G_NinePatchInfo::layout(int width, int height)
{
    int fixedWidth = 0, fixedHeight = 0;
    if (!m_cornerRects.empty())
        fixedSize(m_cornerRects, fixedWidth, fixedHeight);
    else
    {
        // Without corners the fixed size comes from the edge bands, so the last fixed band is drawn too.
        int unused = 0;
        fixedSize(m_edgeColumnRects, fixedWidth, unused);
        fixedSize(m_edgeRowRects, unused, fixedHeight);
    }
    // A target smaller than the fixed parts leaves 0 to stretch, not a negative size. With a width
    // of 100 and 6 fixed pixels, 94 are shared out.
    m_nStretchWidthTarget = std::max(width - fixedWidth, 0);
    m_nStretchHeightTarget = std::max(height - fixedHeight, 0);
    // The edge rows hold the stretching columns and the edge columns the stretching rows; the
    // centre rectangles stand in when such a list is empty.
    m_nStretchWidthSource = bandSum(m_edgeRowRects.empty() ? m_centreRects : m_edgeRowRects, true);
    m_nStretchHeightSource = bandSum(m_edgeColumnRects.empty() ? m_centreRects : m_edgeColumnRects, false);
}

void G_NinePatchInfo::draw(float x, float y, float width, float height)
{
    if (width <= 1 || height <= 1 || m_centreRects.empty())
        return;
    layout(static_cast<int>(width), static_cast<int>(height));

    // One cursor per rectangle list, kept over all bands of this draw, so each band goes on where
    // the previous one of its kind stopped.
    std::size_t cursors[4] = {0, 0, 0, 0};
    float usedHeight = 0;
    bool rowStretches = m_bFirstRowStretches;
    float remainingStretchHeight = static_cast<float>(m_nStretchHeightTarget);
    float remainingHeightFraction = 1.0f;
    // Bands run until the whole height is covered: stopping one pixel short would leave the last fixed row
    // (and, below, the last fixed column) undrawn.
    while (usedHeight < height)
    {
        // Stays negative if drawBand finds no rectangle, which tells this apart from a band
        // squeezed to height 0.
        float bandHeight = -1;
        drawBand(x, y + height - usedHeight, width, rowStretches, remainingStretchHeight,
                 remainingHeightFraction, cursors, bandHeight);
        if (bandHeight < 0)
            break; // the band's lists are used up
        usedHeight += bandHeight;
        rowStretches = !rowStretches;
    }
}

void G_NinePatchInfo::drawBand(float x, float top, float width, bool rowStretches,
                               float& remainingStretchHeight, float& remainingHeightFraction,
                               std::size_t cursors[4], float& bandHeight)
{
    // The order matches the index computed below: 0 fixed row and column, 1 fixed row with
    // stretching column, 2 stretching row with fixed column, 3 both stretching.
    const std::vector<CCRect>* lists[4] = {&m_cornerRects, &m_edgeRowRects, &m_edgeColumnRects,
                                           &m_centreRects};
    float usedWidth = 0;
    bool columnStretches = m_bFirstColumnStretches;
    // The width is shared out anew in each band, while the height left over is carried from band
    // to band through the reference parameters.
    float remainingStretchWidth = static_cast<float>(m_nStretchWidthTarget);
    float remainingWidthFraction = 1.0f;
    float rowShare = 0;
    while (usedWidth < width)
    {
        const int which = (rowStretches ? 2 : 0) + (columnStretches ? 1 : 0);
        if (cursors[which] >= lists[which]->size())
            break;
        const CCRect& rect = (*lists[which])[cursors[which]++];
        float destHeight = rect.size.height;
        if (rowStretches)
        {
            rowShare = m_nStretchHeightSource > 0 ? rect.size.height / m_nStretchHeightSource : 0;
            destHeight = stretchShare(rowShare, remainingStretchHeight, remainingHeightFraction);
        }
        float destWidth = rect.size.width;
        if (columnStretches)
        {
            const float columnShare = m_nStretchWidthSource > 0 ? rect.size.width / m_nStretchWidthSource : 0;
            destWidth = stretchShare(columnShare, remainingStretchWidth, remainingWidthFraction);
            remainingWidthFraction -= columnShare;
            remainingStretchWidth -= destWidth;
        }
        // Bands are placed from the top down, but drawRect takes the lower edge, hence top -
        // destHeight.
        drawRect(rect, x + usedWidth, top - destHeight, destWidth, destHeight);
        usedWidth += destWidth;
        bandHeight = destHeight;
        columnStretches = !columnStretches;
    }
    if (rowStretches && bandHeight >= 0)
    {
        // Taken off once per band and not per rectangle, because all rectangles of a band share
        // the same height.
        remainingHeightFraction -= rowShare;
        remainingStretchHeight -= bandHeight;
    }
}

void G_NinePatchInfo::drawRect(const CCRect& source, float x, float y, float width, float height)
{
    const float wide = static_cast<float>(m_uTexturePixelsWide),
                high = static_cast<float>(m_uTexturePixelsHigh);
    // Guards the divisions below.
    if (wide <= 0 || high <= 0)
        return;
    // Source rectangles are in image pixels; dividing by the texture's size, which may be larger
    // than the image, gives texture coordinates.
    const float left = source.origin.x / wide, right = (source.origin.x + source.size.width) / wide;
    const float vTop = source.origin.y / high, vBottom = (source.origin.y + source.size.height) / high;
    const ccColor4B white = {255, 255, 255, 255};
    // The top corners take the smaller v, since rows are counted from the top of the image. The
    // order top left, bottom left, top right, bottom right forms the two triangles of the strip.
    const ccV3F_C4B_T2F corners[4] = {
        {{x, y + height, 0}, white, {left, vTop}},
        {{x, y, 0}, white, {left, vBottom}},
        {{x + width, y + height, 0}, white, {right, vTop}},
        {{x + width, y, 0}, white, {right, vBottom}},
    };
    const GLsizei stride = sizeof(ccV3F_C4B_T2F);
    glBindTexture(GL_TEXTURE_2D, m_uTextureName);
    // The pointers lead into the local corners array, so the draw has to happen before this method
    // returns.
    glVertexPointer(3, GL_FLOAT, stride, &corners[0].vertices);
    glColorPointer(4, GL_UNSIGNED_BYTE, stride, &corners[0].colors);
    glTexCoordPointer(2, GL_FLOAT, stride, &corners[0].texCoords);
    FrameDraws::drawArrays(GL_TRIANGLE_STRIP, 0, 4);
}

} // namespace engine2d
