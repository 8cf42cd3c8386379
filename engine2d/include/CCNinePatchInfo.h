// The nine-patch layout of an image: fixed and stretch bands read from its marker border, drawn at any size.
#ifndef ENGINE2D_CCNINEPATCHINFO_H
#define ENGINE2D_CCNINEPATCHINFO_H

#include <GL/gl.h>

#include <vector>

#include "CCGeometry.h"

namespace engine2d
{

class CCImage;

// The half-open pixel range [begin, end) of one run of marker pixels.
struct G_PairInfo
{
    float begin;
    float end;
};

// The bands of one direction, from its marker pixels.
struct G_MarkerRuns
{
    std::vector<G_PairInfo> fixed;
    std::vector<G_PairInfo> stretch;
    bool firstStretches = false;
};

// Rects are in image pixels (x from the left, y from the top row), each list rows from the top, then
// columns from the left.
class G_NinePatchInfo
{
  public:
    // Reads the top row and left column of an 8-bit RGBA image and clears them to transparent black; null
    // (image untouched) for an image in another pixel layout.
    static G_NinePatchInfo* fromImage(CCImage* image);
    // Runs of a marker line: pixels 1 .. n-2, opaque black (0x000000FF as R G B A) marking stretch lines.
    static G_MarkerRuns scanMarkers(const std::vector<unsigned int>& markers);

    G_NinePatchInfo(const G_MarkerRuns& columns, const G_MarkerRuns& rows, float imageWidth,
                    float imageHeight);

    void setTexture(GLuint name, unsigned int pixelsWide, unsigned int pixelsHigh);
    // Recomputes the stretch sources and targets for a draw size (truncated to whole pixels).
    void layout(int width, int height);
    // Draws over the rectangle whose lower-left corner is (x, y), in the current GL coordinates (pixels),
    // opaque white whatever the node's colour. Nothing for a side <= 1 or an image without centre rects.
    void draw(float x, float y, float width, float height);

    const std::vector<CCRect>& cornerRects() const { return m_cornerRects; }
    const std::vector<CCRect>& centreRects() const { return m_centreRects; }
    const std::vector<CCRect>& edgeRowRects() const { return m_edgeRowRects; }
    const std::vector<CCRect>& edgeColumnRects() const { return m_edgeColumnRects; }
    bool firstRowStretches() const { return m_bFirstRowStretches; }
    bool firstColumnStretches() const { return m_bFirstColumnStretches; }
    int stretchWidthSource() const { return m_nStretchWidthSource; }
    int stretchHeightSource() const { return m_nStretchHeightSource; }
    int stretchWidthTarget() const { return m_nStretchWidthTarget; }
    int stretchHeightTarget() const { return m_nStretchHeightTarget; }

  private:
    void drawBand(float x, float top, float width, bool rowStretches, float& remainingStretchHeight,
                  float& remainingHeightFraction, std::size_t cursors[4], float& bandHeight);
    void drawRect(const CCRect& source, float x, float y, float width, float height);

    std::vector<CCRect> m_cornerRects;
    std::vector<CCRect> m_centreRects;
    std::vector<CCRect> m_edgeRowRects;
    std::vector<CCRect> m_edgeColumnRects;
    bool m_bFirstRowStretches;
    bool m_bFirstColumnStretches;
    int m_nStretchHeightSource;
    int m_nStretchWidthSource;
    int m_nStretchHeightTarget;
    int m_nStretchWidthTarget;
    unsigned int m_uTexturePixelsWide;
    unsigned int m_uTexturePixelsHigh;
    GLuint m_uTextureName;
};

} // namespace engine2d

#endif
