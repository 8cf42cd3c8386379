// The grid meshes on the real 960x640 view: layouts, texture coordinates, size limits, reuse, and a node
// drawn into the grid's texture and through its mesh, read back from the window.
#include <gtest/gtest.h>

#include <vector>

#include "CCAutoreleasePool.h"
#include "CCGrid.h"
#include "CCLayer.h"
#include "CCTexture2D.h"
#include "Pixels.h"
#include "ViewFixture.h"

namespace engine2d
{
namespace testing
{
namespace
{

// The arrays that blit hands to GL.
template <class Grid> class MeshProbe : public Grid
{
  public:
    // The explicit this-> is needed because the base class is a template parameter, so its members
    // are not found by bare name. The arrays stay the grid's own.
    const GLushort* indices() const { return this->m_pIndices; }
    const GLfloat* texCoords() const { return static_cast<const GLfloat*>(this->m_pTexCoordinates); }
    const ccVertex3F* vertices() const { return static_cast<const ccVertex3F*>(this->m_pVertices); }
    CCTexture2D* texture() const { return this->m_pTexture; }
};

// Makes the probe by hand because the grid's own factory would return a plain grid without the
// accessors. The pool owns the result, and the pop in TearDown frees it.
template <class Grid> MeshProbe<Grid>* newProbe(ccGridSize size)
{
    auto* pProbe = new MeshProbe<Grid>();
    EXPECT_TRUE(pProbe->initWithGridSize(size));
    pProbe->autorelease();
    return pProbe;
}

// Compares exactly: the coordinates tested are whole numbers that a float holds without rounding.
bool sameVertex(const ccVertex3F& a, const ccVertex3F& b)
{
    return a.x == b.x && a.y == b.y && a.z == b.z;
}

// Grids made in a test are freed while its view's GL context is still current: each test has a context of its
// own, whose texture names the next one would reuse.
class GridTest : public ViewTest
{
  protected:
    void TearDown() override
    {
        CCPoolManager::getInstance()->pop();
        ViewTest::TearDown();
    }
};

TEST_F(GridTest, VertexGridCornersRunColumnByColumnAndCellsRowByRow)
{
    MeshProbe<CCGrid3D>* single = newProbe<CCGrid3D>(ccg(1, 1));
    // The corners are numbered up the columns: (0, 0) is 0, (0, 1) is 1, (1, 0) is 2 and (1, 1) is
    // 3. The cell becomes the triangles 0 2 1 and 2 3 1.
    EXPECT_EQ(std::vector<GLushort>(single->indices(), single->indices() + 6),
              (std::vector<GLushort>{0, 2, 1, 2, 3, 1}));

    MeshProbe<CCGrid3D>* grid = newProbe<CCGrid3D>(ccg(2, 2));
    // The step is the view divided by the cells: 960 / 2 and 640 / 2.
    EXPECT_EQ(grid->getStep().x, 480);
    EXPECT_EQ(grid->getStep().y, 320);
    // A column has one corner more than the grid has rows, so the element is 1 * 3 + 2 = 5.
    EXPECT_TRUE(sameVertex(grid->vertices()[5], vertex3(480, 640, 0))) << "corner (1, 2) is element 5";
    EXPECT_TRUE(sameVertex(grid->getVertex(ccg(1, 2)), vertex3(480, 640, 0)));
    // Cells run along the rows, so cell (1, 0) owns indices 6 to 11. Its corners are 3 and 6
    // below, 4 and 7 above.
    EXPECT_EQ(std::vector<GLushort>(grid->indices() + 6, grid->indices() + 12),
              (std::vector<GLushort>{3, 6, 4, 6, 7, 4}))
        << "cell (1, 0) is element 1";
}

TEST_F(GridTest, TiledGridKeepsOneQuadPerCellColumnByColumn)
{
    MeshProbe<CCTiledGrid3D>* grid = newProbe<CCTiledGrid3D>(ccg(3, 2));
    const ccQuad3 tile = grid->getTile(ccg(2, 1));
    // Three by two cells on 960x640 are 320 square, so cell (2, 1) starts at (640, 320) and ends
    // at (960, 640).
    EXPECT_TRUE(sameVertex(tile.bl, vertex3(640, 320, 0)));
    EXPECT_TRUE(sameVertex(tile.tr, vertex3(960, 640, 0)));
    // Cells run up the columns here, unlike the index order of the vertex grid: 2 * 2 + 1 = 5.
    // Four vertices per cell put its first one at 20.
    EXPECT_TRUE(sameVertex(grid->vertices()[5 * 4], tile.bl)) << "cell (2, 1) is element 5";
    // Six indices per cell, so cell 5 begins at index 30. Neighbours share no vertices, which lets
    // a tile move on its own.
    EXPECT_EQ(std::vector<GLushort>(grid->indices() + 30, grid->indices() + 36),
              (std::vector<GLushort>{20, 21, 22, 21, 22, 23}));
}

TEST_F(GridTest, TheWindowTextureIsRaisedToPowersOfTwoAndFlippingMirrorsV)
{
    MeshProbe<CCGrid3D>* grid = newProbe<CCGrid3D>(ccg(1, 1));
    EXPECT_EQ(grid->texture()->getPixelsWide(), 1024u);
    EXPECT_EQ(grid->texture()->getPixelsHigh(), 1024u);
    // Corner (1, 1), the far one, is element 3.
    EXPECT_FLOAT_EQ(grid->texCoords()[3 * 2], 960.0f / 1024);
    // The coordinates end where the window's picture ends, at 0.9375 and 0.625, not at 1, because
    // the rest of the raised texture is unused.
    EXPECT_FLOAT_EQ(grid->texCoords()[3 * 2 + 1], 640.0f / 1024);

    grid->setIsTextureFlipped(true);
    // Two floats per corner, the second being v. Flipping mirrors inside the used part: the bottom
    // gets 0.625 and the top 0.
    EXPECT_FLOAT_EQ(grid->texCoords()[0 * 2 + 1], 640.0f / 1024) << "bottom row";
    EXPECT_FLOAT_EQ(grid->texCoords()[3 * 2 + 1], 0.0f) << "top row";

    MeshProbe<CCTiledGrid3D>* tiled = newProbe<CCTiledGrid3D>(ccg(1, 1));
    tiled->setIsTextureFlipped(true);
    EXPECT_FLOAT_EQ(tiled->texCoords()[1], 640.0f / 1024) << "bl";
    EXPECT_FLOAT_EQ(tiled->texCoords()[7], 0.0f) << "tr";
}

TEST_F(GridTest, GridsOutsideOneCellAnd65536VerticesAreRefused)
{
    // A vertex grid needs (x + 1) * (y + 1) vertices, a tiled one 4 * x * y, and 65536 is the most
    // a GLushort index can address. 255x255 gives exactly 65536 for the first but 260100 for the
    // second; 128x128 gives 16641 and exactly 65536; 129x128 takes the tiled one to 66048.
    struct Case
    {
        ccGridSize size;
        bool vertexGrid, tiledGrid;
    } cases[] = {
        {{0, 1}, false, false},    {{1, 0}, false, false},     {{-3, 4}, false, false},
        {{255, 255}, true, false}, {{256, 255}, false, false}, {{128, 128}, true, true},
        {{129, 128}, true, false}, {{65536, 1}, false, false}, {{2147483647, 2}, false, false},
    };
    for (const Case& c : cases)
    {
        // A refused size shows as a null from the factory. The last case would overflow a 32-bit
        // int as soon as 1 is added to x, so the limit must hold without relying on such a sum.
        EXPECT_EQ(CCGrid3D::gridWithGridSize(c.size) != nullptr, c.vertexGrid) << c.size.x << "x" << c.size.y;
        EXPECT_EQ(CCTiledGrid3D::gridWithGridSize(c.size) != nullptr, c.tiledGrid)
            << c.size.x << "x" << c.size.y;
    }
}

TEST_F(GridTest, EachReuseUnitCopiesTheCurrentMeshOnce)
{
    CCGrid3D* grid = CCGrid3D::gridWithGridSize(ccg(1, 1));
    grid->setVertex(ccg(1, 1), vertex3(1, 2, 3));
    grid->reuse();
    // With a count of 0 reuse() copies nothing, so the far corner is still at its undeformed
    // place, 960 by 640.
    EXPECT_TRUE(sameVertex(grid->getUndeformedVertex(ccg(1, 1)), vertex3(480 * 2, 640, 0))) << "count 0";

    grid->setReuseCount(1);
    grid->reuse();
    // The deformed mesh has become the new starting point, and the one unit is used up.
    EXPECT_TRUE(sameVertex(grid->getUndeformedVertex(ccg(1, 1)), vertex3(1, 2, 3)));
    EXPECT_EQ(grid->getReuseCount(), 0);

    CCTiledGrid3D* tiled = CCTiledGrid3D::gridWithGridSize(ccg(2, 1));
    tiled->setTile(ccg(1, 0), ccQuad3{});
    tiled->setReuseCount(2);
    tiled->reuse();
    EXPECT_TRUE(sameVertex(tiled->getUndeformedTile(ccg(1, 0)).tr, vertex3(0, 0, 0)));
    // One call uses one unit, whatever the count: 2 becomes 1.
    EXPECT_EQ(tiled->getReuseCount(), 1);
}

TEST_F(GridTest, PositionsOffTheGridReadZeroAndWriteNothing)
{
    CCGrid3D* grid = CCGrid3D::gridWithGridSize(ccg(1, 1));
    // A one-cell grid has corners 0 and 1 on each axis, so -1 and 2 are the nearest positions off
    // it on either side.
    for (ccGridSize pos : {ccg(-1, 0), ccg(2, 0), ccg(0, 2), ccg(0, -1)})
    {
        grid->setVertex(pos, vertex3(7, 7, 7));
        EXPECT_TRUE(sameVertex(grid->getVertex(pos), vertex3(0, 0, 0)));
    }
    CCTiledGrid3D* tiled = CCTiledGrid3D::gridWithGridSize(ccg(1, 1));
    tiled->setTile(ccg(1, 0), ccQuad3{});
    // The zero quad written off the grid must not have landed in the one real tile, whose far
    // corner is unchanged.
    EXPECT_TRUE(sameVertex(tiled->getTile(ccg(0, 0)).tr, vertex3(960, 640, 0)));
    EXPECT_TRUE(sameVertex(tiled->getTile(ccg(1, 0)).tr, vertex3(0, 0, 0)));
}

TEST_F(GridTest, SwitchingOffReappliesTheDirectorsProjection)
{
    CCGrid3D* grid = CCGrid3D::gridWithGridSize(ccg(1, 1));
    grid->set3DProjection();
    GLfloat perspective[16];
    glGetFloatv(GL_PROJECTION_MATRIX, perspective);
    grid->setIsActive(false);
    GLfloat projection[16];
    glGetFloatv(GL_PROJECTION_MATRIX, projection);
    // The director's 2-D projection is orthographic: its last row is (0, 0, 0, 1).
    EXPECT_NE(perspective[11], 0.0f);
    // GL stores matrices by column, so elements 3, 7, 11 and 15 form the last row. A perspective
    // matrix has a nonzero element 11, which makes it divide by depth.
    EXPECT_EQ(projection[11], 0.0f);
    EXPECT_EQ(projection[15], 1.0f);
}

const Rgb kRed{255, 0, 0}, kGreen{0, 255, 0}, kBlack{0, 0, 0};

// Pixels left and right of the window's middle, after every frame.
struct Halves
{
    std::vector<Rgb> left, right;
    // Static with a void pointer to fit the director's callback. It appends a sample per frame, so
    // back() is the latest. 240 and 720 are the middles of the two halves.
    static void read(void* p)
    {
        Halves* halves = static_cast<Halves*>(p);
        halves->left.push_back(readPixel(240, 320));
        halves->right.push_back(readPixel(720, 320));
    }
};

// A node whose left half is red and right half green.
CCNode* halvesNode()
{
    CCNode* node = CCNode::node();
    node->addChild(CCLayerColor::layerWithColorWidthHeight(ccc4(255, 0, 0, 255), 480, 640));
    CCLayerColor* right = CCLayerColor::layerWithColorWidthHeight(ccc4(0, 255, 0, 255), 480, 640);
    // Both layers are half the view wide, so moving this one by 480 makes them meet in the middle.
    right->setPosition(CCPoint(480, 0));
    node->addChild(right);
    return node;
}

TEST_F(GridTest, ANodeIsDrawnIntoTheTextureAndThroughTheMesh)
{
    CCScene* scene = CCScene::node();
    CCNode* node = halvesNode();
    scene->addChild(node);
    CCGrid3D* grid = CCGrid3D::gridWithGridSize(ccg(1, 1));
    node->setGrid(grid);
    grid->setIsActive(true);
    // Kept over the frames, which drain the autorelease pool.
    CCTiledGrid3D* tiled = CCTiledGrid3D::gridWithGridSize(ccg(2, 1));
    tiled->retain();
    Halves halves;
    director->setAfterDrawCallback(Halves::read, &halves);
    director->runWithScene(scene);
    ASSERT_TRUE(step());
    // The mesh is still undeformed, so the detour through the texture must look the same as
    // drawing the node directly.
    EXPECT_TRUE(colorNear(halves.left.back(), kRed)) << halves.left.back();
    EXPECT_TRUE(colorNear(halves.right.back(), kGreen)) << halves.right.back();

    // The mesh mirrored: the left corners moved to the right edge and the right ones to the left.
    for (int j = 0; j <= 1; ++j)
    {
        // Only the positions change. The corners keep their texture coordinates, so the picture is
        // carried along and appears mirrored.
        grid->setVertex(ccg(0, j), vertex3(960, 640.0f * j, 0));
        grid->setVertex(ccg(1, j), vertex3(0, 640.0f * j, 0));
    }
    ASSERT_TRUE(step());
    EXPECT_TRUE(colorNear(halves.left.back(), kGreen)) << halves.left.back();
    EXPECT_TRUE(colorNear(halves.right.back(), kRed)) << halves.right.back();

    // A tiled grid in its place, its right tile collapsed to a point.
    node->setGrid(tiled);
    tiled->setIsActive(true);
    // A zero quad puts the four corners on one point and covers no pixels, so the right half shows
    // the black background, while the left tile still draws red.
    tiled->setTile(ccg(1, 0), ccQuad3{});
    ASSERT_TRUE(step());
    EXPECT_TRUE(colorNear(halves.left.back(), kRed)) << halves.left.back();
    EXPECT_TRUE(colorNear(halves.right.back(), kBlack)) << halves.right.back();
    // The callback holds a pointer to the local samples, so it is taken off before they go out of
    // scope.
    director->setAfterDrawCallback(nullptr, nullptr);
    tiled->release();
}

} // namespace
} // namespace testing
} // namespace engine2d
