// Nine-patch layouts: marker scans, the bands of loaded images and stretched draws read back.
#include <gtest/gtest.h>

#include "CCAutoreleasePool.h"
#include "CCNinePatchInfo.h"
#include "CCTexture2D.h"
#include "CCTextureCache.h"
#include "EngineGlState.h"
#include "GlTest.h"
#include "Pixels.h"
#include "TextureFixtures.h"

namespace engine2d
{
namespace
{

using testing::GlTest;
using testing::Rgb;
using testing::Rgba;
using testing::TempDir;

// Follows nine-patch images from their marker pixels to the screen. Marker lines are first scanned
// as plain arrays, without GL. The fixture's tests then write a small PNG, load it through the
// texture cache, take the layout from the texture, draw it at a chosen size and read the
// framebuffer back. Distinct colours for the bands show where each one landed, and black around
// the target shows that nothing spilled over.
const unsigned kBlack = 0x000000FF;
const unsigned kClear = 0x00000000;
// Packed with red in the top byte and alpha in the lowest. Red stands for a pixel that is neither
// black nor clear.
const unsigned kRed = 0xFF0000FF;

// Pairs can be compared and printed by EXPECT_EQ. Each is half-open: {1, 3} covers pixels 1 and 2.
std::vector<std::pair<float, float>> ranges(const std::vector<G_PairInfo>& runs)
{
    std::vector<std::pair<float, float>> out;
    for (const G_PairInfo& run : runs)
        out.push_back({run.begin, run.end});
    return out;
}

TEST(NinePatchMarkers, RunsOfEachMarkerLine)
{
    typedef std::vector<std::pair<float, float>> Ranges;
    struct Case
    {
        // The whole line with both end pixels, which belong to no run: six markers give runs from
        // 1 to 5.
        std::vector<unsigned> markers;
        Ranges fixed, stretch;
        bool firstStretches;
    };
    // A run ends where the value changes, not just where black begins or ends: in the second row
    // red at 2 and clear at 3 are both fixed, yet form two runs, {2, 3} and {3, 4}.
    const Case cases[] = {
        {{kClear, kClear, kBlack, kBlack, kClear, kClear}, {{1, 2}, {4, 5}}, {{2, 4}}, false},
        {{kClear, kBlack, kRed, kClear, kBlack, kClear}, {{2, 3}, {3, 4}}, {{1, 2}, {4, 5}}, true},
        {{kClear, kClear, kRed, kClear}, {}, {{1, 3}}, true},   // no black: the whole interior stretches
        {{kClear, kBlack, kBlack, kClear}, {}, {{1, 3}}, true}, // only black
        {{kClear, kBlack}, {}, {}, false},                      // too short for runs
    };
    for (const Case& c : cases)
    {
        const G_MarkerRuns runs = G_NinePatchInfo::scanMarkers(c.markers);
        EXPECT_EQ(ranges(runs.fixed), c.fixed);
        EXPECT_EQ(ranges(runs.stretch), c.stretch);
        EXPECT_EQ(runs.firstStretches, c.firstStretches);
    }
}

class NinePatchTest : public GlTest
{
  protected:
    void SetUp() override
    {
        GlTest::SetUp();
        CCPoolManager::getInstance()->push();
        testing::useEngineGlDefaults();
    }
    void TearDown() override
    {
        // Textures are released while the GL context still exists, then the pool opened in SetUp
        // is popped, and the base class closes last.
        CCTextureCache::purgeSharedTextureCache();
        CCPoolManager::getInstance()->pop();
        GlTest::TearDown();
    }

    // Loads a nine-patch image whose top row and left column carry the markers (true = black) and whose
    // interior pixels come from `inside`.
    CCTexture2D* load(const std::vector<bool>& columns, const std::vector<bool>& rows,
                      const testing::PixelAt& inside)
    {
        // One border pixel on each side: four markers make an image 6 wide. `inside` gets image
        // coordinates, so its first pixel is 1, not 0.
        const unsigned width = static_cast<unsigned>(columns.size()) + 2;
        const unsigned height = static_cast<unsigned>(rows.size()) + 2;
        const std::string path =
            testing::writePng(m_dir, "patch.9.png", width, height,
                              [&](unsigned x, unsigned y)
                              {
                                  if (y == 0 && x > 0 && x < width - 1)
                                      return columns[x - 1] ? Rgba{0, 0, 0, 255} : Rgba{0, 0, 0, 0};
                                  if (x == 0 && y > 0 && y < height - 1)
                                      return rows[y - 1] ? Rgba{0, 0, 0, 255} : Rgba{0, 0, 0, 0};
                                  if (x == 0 || y == 0 || x == width - 1 || y == height - 1)
                                      return Rgba{255, 255, 0, 255}; // never drawn
                                  return inside(x, y);
                              });
        CCTexture2D* texture = CCTextureCache::sharedTextureCache()->addImage(path.c_str());
        // Not fatal, since GoogleTest's ASSERT macros need a function returning void; the caller
        // must check for null before using the texture.
        EXPECT_NE(texture, nullptr);
        // Nearest sampling keeps the stretched bands sharp. Linear filtering would blend
        // neighbouring colours at the seams and spoil the pixel checks.
        if (texture)
            texture->setAliasTexParameters();
        return texture;
    }

    TempDir m_dir;
};

const Rgba kCorner = {255, 0, 0, 255};
const Rgba kEdge = {0, 255, 0, 255};
const Rgba kCentre = {0, 0, 255, 255};

TEST_F(NinePatchTest, SixBySixImageDrawnAtTwentyByTwenty)
{
    // Image columns 1 and 4 are fixed and 2 to 3 stretch, and the rows are the same.
    const std::vector<bool> markers = {false, true, true, false};
    CCTexture2D* texture =
        load(markers, markers,
             [](unsigned x, unsigned y)
             {
                 const bool fixedColumn = x == 1 || x == 4, fixedRow = y == 1 || y == 4;
                 return fixedColumn && fixedRow ? kCorner : fixedColumn || fixedRow ? kEdge : kCentre;
             });
    ASSERT_NE(texture, nullptr);
    G_NinePatchInfo* info = texture->getNinePatchInfo();
    ASSERT_NE(info, nullptr);
    // Two fixed columns by two fixed rows make 4 corners, fixed by stretching makes 2 edges each
    // way, and stretching by stretching 1 centre.
    EXPECT_EQ(info->cornerRects().size(), 4u);
    EXPECT_EQ(info->edgeRowRects().size(), 2u);
    EXPECT_EQ(info->edgeColumnRects().size(), 2u);
    ASSERT_EQ(info->centreRects().size(), 1u);
    EXPECT_EQ(info->centreRects()[0], CCRect(2, 2, 2, 2));
    EXPECT_FALSE(info->firstRowStretches());
    EXPECT_FALSE(info->firstColumnStretches());

    // The markers and the unused border are cleared before the upload.
    const std::vector<std::uint8_t> texels = testing::readTexels(texture->getName());
    for (unsigned i = 0; i < 6; ++i)
    {
        // The 8 is the width of a texel row: the image 6 wide sits in a texture 8 wide, so
        // indexing by 6 would read the wrong texels.
        EXPECT_EQ(testing::texelAt(texels, 8, i, 0), (Rgba{0, 0, 0, 0})) << i;
        EXPECT_EQ(testing::texelAt(texels, 8, 0, i), (Rgba{0, 0, 0, 0})) << i;
    }

    info->draw(100, 100, 20, 20);
    info->layout(20, 20);
    // 20 less the two fixed pixels leaves 18 to fill from 2 source pixels.
    EXPECT_EQ(info->stretchWidthTarget(), 18);
    EXPECT_EQ(info->stretchHeightTarget(), 18);
    EXPECT_EQ(info->stretchWidthSource(), 2);
    EXPECT_EQ(info->stretchHeightSource(), 2);

    const Rgb corner{255, 0, 0}, edge{0, 255, 0}, centre{0, 0, 255};
    for (int x : {100, 119})
        for (int y : {100, 119})
            EXPECT_TRUE(testing::pixelNear(x, y, corner)) << x << "," << y;
    EXPECT_TRUE(testing::regionNear(101, 119, 18, 1, edge));
    EXPECT_TRUE(testing::regionNear(101, 100, 18, 1, edge));
    EXPECT_TRUE(testing::regionNear(100, 101, 1, 18, edge));
    EXPECT_TRUE(testing::regionNear(119, 101, 1, 18, edge));
    EXPECT_TRUE(testing::regionNear(101, 101, 18, 18, centre));
    // The strips just past x 119 and y 119 must still be black, so the draw ends exactly at its
    // size.
    EXPECT_TRUE(testing::regionNear(120, 100, 5, 20, Rgb{0, 0, 0}));
    EXPECT_TRUE(testing::regionNear(100, 120, 20, 5, Rgb{0, 0, 0}));
    testing::expectEngineGlDefaults();
}

// Stretch columns of 2 and 6 pixels share a target of 10 as 2 and 8; the fixed columns keep 1 pixel.
TEST_F(NinePatchTest, StretchColumnsShareTheTargetInProportion)
{
    const std::vector<bool> columns = {false, true, true, false, true, true, true, true, true, true, false};
    const std::vector<bool> rows = {false, true, false};
    const Rgba palette[] = {
        {255, 0, 0, 255}, {0, 255, 0, 255}, {0, 0, 255, 255}, {255, 255, 255, 255}, {255, 0, 255, 255}};
    // Indexed by image column, so the border columns 0 and 12 are included; they take the colour
    // of their neighbour.
    const int bandOfColumn[] = {0, 0, 1, 1, 2, 3, 3, 3, 3, 3, 3, 4, 4};
    CCTexture2D* texture =
        load(columns, rows, [&](unsigned x, unsigned) { return palette[bandOfColumn[x]]; });
    ASSERT_NE(texture, nullptr);
    // Of 13 pixels, 3 go to the fixed columns. The exact shares of the other 10 would be 2.5 and
    // 7.5; the whole widths 2 and 8 still add up to 10, leaving neither gap nor overlap.
    texture->getNinePatchInfo()->draw(50, 50, 13, 5);

    const int expectedWidths[] = {1, 2, 1, 8, 1};
    int x = 50;
    for (int band = 0; band < 5; ++band)
    {
        const Rgb color{palette[band][0], palette[band][1], palette[band][2]};
        EXPECT_TRUE(testing::regionNear(x, 50, expectedWidths[band], 5, color)) << "band " << band;
        x += expectedWidths[band];
    }
    EXPECT_TRUE(testing::regionNear(x, 50, 3, 5, Rgb{0, 0, 0}));
}

TEST_F(NinePatchTest, OnlyBlackMarkersStretchTheWholeImage)
{
    CCTexture2D* texture = load({true, true}, {true, true}, [](unsigned, unsigned) { return kCentre; });
    ASSERT_NE(texture, nullptr);
    G_NinePatchInfo* info = texture->getNinePatchInfo();
    EXPECT_TRUE(info->cornerRects().empty());
    // Without fixed runs the centre is the whole interior, 2 by 2 from (1, 1), and it alone has to
    // fill the target.
    ASSERT_EQ(info->centreRects().size(), 1u);
    EXPECT_EQ(info->centreRects()[0], CCRect(1, 1, 2, 2));
    info->draw(10, 10, 30, 12);
    EXPECT_TRUE(testing::regionNear(10, 10, 30, 12, Rgb{0, 0, 255}));
    EXPECT_TRUE(testing::regionNear(40, 10, 3, 12, Rgb{0, 0, 0}));

    info->draw(200, 200, 1, 30); // a side of 1 or less draws nothing
    // The area checked is wider than the refused draw by 2 pixels or more on each side, so a
    // misplaced line would show as well.
    EXPECT_TRUE(testing::regionNear(198, 198, 6, 34, Rgb{0, 0, 0}));
}

// Fixed columns without fixed rows: no corners; the fixed columns still keep their width.
TEST_F(NinePatchTest, FixedColumnsWithoutFixedRowsKeepTheirWidth)
{
    const Rgba fixedColour = {255, 0, 0, 255};
    CCTexture2D* texture = load({false, true, false}, {true, true},
                                [&](unsigned x, unsigned) { return x == 2 ? kCentre : fixedColour; });
    ASSERT_NE(texture, nullptr);
    G_NinePatchInfo* info = texture->getNinePatchInfo();
    EXPECT_TRUE(info->cornerRects().empty());
    // Two fixed columns meet the single stretching row, which makes two edge pieces and, with no
    // fixed row, no corners.
    EXPECT_EQ(info->edgeColumnRects().size(), 2u);
    info->draw(10, 10, 12, 6);
    // 12 less the two fixed columns leaves 10 for the middle, from x 11 to 20. The fixed columns
    // stretch in height alone, over all 6 rows.
    EXPECT_TRUE(testing::regionNear(10, 10, 1, 6, Rgb{255, 0, 0}));
    EXPECT_TRUE(testing::regionNear(11, 10, 10, 6, Rgb{0, 0, 255}));
    EXPECT_TRUE(testing::regionNear(21, 10, 1, 6, Rgb{255, 0, 0}));
}

} // namespace
} // namespace engine2d
