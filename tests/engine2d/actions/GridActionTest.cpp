// The grid actions on real grids of the 960x640 view: installing, replacing, reusing and switching grids off,
// the amplitude actions, copies, and the vertex and tile positions of the effects at chosen times.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <functional>
#include <numeric>
#include <vector>

#include "CCActionGrid3D.h"
#include "CCActionPageTurn3D.h"
#include "CCActionTiledGrid.h"
#include "CCAutoreleasePool.h"
#include "CCGrid.h"
#include "CCLayer.h"
#include "Pixels.h"
#include "ViewFixture.h"

namespace engine2d
{
namespace testing
{
namespace
{

// Runs grid effects on a real view and compares single corners and tiles with positions worked out
// in the test. The fixture holds one node; runAt starts an effect on it, which puts a grid on the
// node, and applies one update, after which vertexGrid and tiledGrid read the result. Starting
// another effect usually replaces the grid, so a grid pointer taken before is stale. Random
// effects are checked by seeding again and drawing the same numbers in the same order. The last
// test plays its effects in the director's frame loop and reads pixels back.
const float kPi = 3.1415927f;

::testing::AssertionResult vertexNear(const ccVertex3F& actual, const ccVertex3F& expected,
                                      float tolerance = 1e-3f)
{
    // The tolerance applies to each axis separately. A NaN coordinate fails every <= comparison,
    // so it is reported as a mismatch.
    if (std::fabs(actual.x - expected.x) <= tolerance && std::fabs(actual.y - expected.y) <= tolerance &&
        std::fabs(actual.z - expected.z) <= tolerance)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "(" << actual.x << ", " << actual.y << ", " << actual.z << ") instead of (" << expected.x
           << ", " << expected.y << ", " << expected.z << ")";
}

bool sameQuad(const ccQuad3& a, const ccQuad3& b)
{
    // Steps through the quad as an array, which needs bl to be the first of four adjacent vertices
    // in ccQuad3.
    const ccVertex3F* pa = &a.bl;
    const ccVertex3F* pb = &b.bl;
    for (int k = 0; k < 4; ++k)
        if (!vertexNear(pa[k], pb[k]))
            return false;
    return true;
}

// A tile that is switched off has all four corners at the origin. A tile shrunk to a point
// anywhere else doesn't count as collapsed.
bool collapsed(const ccQuad3& q)
{
    return sameQuad(q, ccQuad3{});
}

class GridActionTest : public ViewTest
{
  protected:
    void SetUp() override
    {
        // The base fixture comes first: it provides the view that the grids of this test belong
        // to.
        ViewTest::SetUp();
        node = CCNode::node();
        node->retain();
    }
    void TearDown() override
    {
        // The order matters: the actions let go of the node, the node lets go of its grid, and the
        // pool pop frees what the factories made, all before the base class takes the view down.
        node->stopAllActions();
        node->release();
        // Grids made in a test are freed while its view's GL context is still current.
        CCPoolManager::getInstance()->pop();
        ViewTest::TearDown();
    }

    // Starts the effect on the node and applies one update.
    template <class Effect> Effect* runAt(Effect* pEffect, float time)
    {
        // The start installs the grid and the update writes to it, so the order is fixed.
        // Returning the concrete type lets a test go on calling the effect's own methods.
        pEffect->startWithTarget(node);
        pEffect->update(time);
        return pEffect;
    }
    // Null when the node has no grid or shows a tiled one, so a test that reads through it also
    // relies on the effect having installed the right kind.
    CCGrid3D* vertexGrid() { return dynamic_cast<CCGrid3D*>(node->getGrid()); }
    CCTiledGrid3D* tiledGrid() { return dynamic_cast<CCTiledGrid3D*>(node->getGrid()); }

    CCNode* node = nullptr;
};

// ---- the grid action base

TEST_F(GridActionTest, AnEffectReplacesAnActiveGridThatIsNotKeptForReuse)
{
    CCWaves3D::actionWithWaves(1, 10, ccg(4, 4), 1)->startWithTarget(node);
    CCGridBase* first = node->getGrid();
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(first->getIsActive());
    // Keeps the first grid alive after the node drops it, so that its state and count can still be
    // read below.
    first->retain();
    const unsigned int held = first->retainCount();

    // Same kind and same size as before, yet the grid is replaced, because its reuse count is 0.
    CCLiquid::actionWithWaves(1, 10, ccg(4, 4), 1)->startWithTarget(node);
    EXPECT_NE(node->getGrid(), first);
    EXPECT_TRUE(node->getGrid()->getIsActive());
    EXPECT_FALSE(first->getIsActive());
    EXPECT_EQ(first->retainCount(), held - 1) << "released by the node";
    first->release();
}

TEST_F(GridActionTest, ReuseCountsLetTheNextEffectsOfTheSameSizeKeepTheGrid)
{
    CCWaves3D* waves = runAt(CCWaves3D::actionWithWaves(2, 20, ccg(10, 10), 1), 0.3f);
    CCGridBase* grid = node->getGrid();
    // Saved before the next start, which makes the deformed positions the new originals.
    const ccVertex3F deformed = vertexGrid()->getVertex(ccg(3, 4));
    CCReuseGrid::actionWithTimes(2)->startWithTarget(node);
    EXPECT_EQ(grid->getReuseCount(), 2);

    // With a reuse count of 2, this start keeps the grid and leaves 1. The twirl below uses up the
    // last one, and the start after that finds 0 and brings a new grid.
    CCWaves3D* second = CCWaves3D::actionWithWaves(2, 0, ccg(10, 10), 1);
    second->startWithTarget(node);
    EXPECT_EQ(node->getGrid(), grid);
    EXPECT_EQ(grid->getReuseCount(), 1);
    EXPECT_TRUE(vertexNear(vertexGrid()->getUndeformedVertex(ccg(3, 4)), deformed))
        << "starts from the picture";
    CCTwirl::actionWithPosition(CCPoint(0, 0), 1, 1, ccg(10, 10), 1)->startWithTarget(node);
    EXPECT_EQ(node->getGrid(), grid);
    EXPECT_EQ(grid->getReuseCount(), 0);
    waves->startWithTarget(node);
    EXPECT_NE(node->getGrid(), grid) << "a third effect installs a fresh grid";
}

TEST_F(GridActionTest, AGridKeptForReuseThatDoesNotFitTheEffectIsReplaced)
{
    struct Case
    {
        const char* what;
        std::function<CCGridAction*()> next;
        bool deactivate;
    } cases[] = {
        {"another size", [] { return CCWaves3D::actionWithWaves(1, 1, ccg(5, 4), 1); }, false},
        {"another kind", [] { return CCWavesTiles3D::actionWithWaves(1, 1, ccg(4, 4), 1); }, false},
        {"inactive", [] { return CCWaves3D::actionWithWaves(1, 1, ccg(4, 4), 1); }, true},
    };
    for (const Case& c : cases)
    {
        CCWaves3D::actionWithWaves(1, 1, ccg(4, 4), 1)->startWithTarget(node);
        CCGridBase* grid = node->getGrid();
        // One reuse is allowed in every case, so a replacement can only come from the mismatch the
        // case describes: size, kind or the inactive state.
        grid->setReuseCount(1);
        if (c.deactivate)
            grid->setIsActive(false);
        c.next()->startWithTarget(node);
        EXPECT_NE(node->getGrid(), grid) << c.what;
        EXPECT_TRUE(node->getGrid()->getIsActive()) << c.what;
    }
}

TEST_F(GridActionTest, StopAndReuseChangeNothingWithoutAnActiveGrid)
{
    // The node has no grid yet, so neither action has anything to change, and neither may create
    // one.
    CCStopGrid::action()->startWithTarget(node);
    CCReuseGrid::actionWithTimes(3)->startWithTarget(node);
    EXPECT_EQ(node->getGrid(), nullptr);

    CCShaky3D::actionWithRange(1, false, ccg(2, 2), 1)->startWithTarget(node);
    CCGridBase* grid = node->getGrid();
    CCStopGrid::action()->startWithTarget(node);
    EXPECT_FALSE(grid->getIsActive());
    // The grid is still on the node but switched off, so the request for three reuses isn't
    // recorded.
    CCReuseGrid::actionWithTimes(3)->startWithTarget(node);
    EXPECT_EQ(grid->getReuseCount(), 0);
    EXPECT_EQ(node->getGrid(), grid) << "stopping leaves the grid on the node";
    CCStopGrid::action()->startWithTarget(nullptr);
}

TEST_F(GridActionTest, APlainGridActionHasNoGridAndInstallsNone)
{
    CCGridAction* plain = CCGridAction::actionWithSize(ccg(3, 3), 1);
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(plain->getGrid(), nullptr);
    plain->startWithTarget(node);
    EXPECT_EQ(node->getGrid(), nullptr);
    EXPECT_EQ(CCGridAction::actionWithSize(ccg(0, 3), 1), nullptr);
    // The limit counts corners, not cells: 256 x 255 cells need 257 x 256 = 65,792 corners,
    // although the cells alone, 65,280, would stay below it.
    EXPECT_EQ(CCGridAction::actionWithSize(ccg(256, 255), 1), nullptr) << "more than 65,536 corners";
}

TEST_F(GridActionTest, FlipsTakeOnlyAOneByOneGrid)
{
    CCFlipX3D* flip = CCFlipX3D::actionWithDuration(2);
    // The refused init carries another duration, 5, so the check below shows that nothing was
    // taken over before the size was turned down.
    EXPECT_FALSE(flip->initWithSize(ccg(2, 2), 5));
    EXPECT_EQ(flip->getDuration(), 2) << "unchanged";
    // Called through the base class pointer, the size check must still be the flip's, so a caller
    // that knows only CCGridAction can't get round it.
    CCGridAction* asGridAction = CCFlipY3D::actionWithDuration(1);
    EXPECT_FALSE(asGridAction->initWithSize(ccg(1, 2), 1)) << "the virtual init of the flip";
    EXPECT_TRUE(asGridAction->initWithSize(ccg(1, 1), 3));
}

TEST_F(GridActionTest, EveryEffectCopiesIntoItsOwnClass)
{
    const ccGridSize size = ccg(4, 3);
    // The lambdas hold size by reference and run within this test only. The split effects take a
    // count of rows or columns instead of a size.
    std::vector<std::function<CCGridAction*()>> makers = {
        [&] { return CCWaves3D::actionWithWaves(2, 5, size, 1); },
        [&] { return CCFlipX3D::actionWithDuration(1); },
        [&] { return CCFlipY3D::actionWithDuration(1); },
        [&] { return CCLens3D::actionWithPosition(CCPoint(1, 2), 30, size, 1); },
        [&] { return CCRipple3D::actionWithPosition(CCPoint(1, 2), 30, 2, 5, size, 1); },
        [&] { return CCShaky3D::actionWithRange(2, true, size, 1); },
        [&] { return CCLiquid::actionWithWaves(2, 5, size, 1); },
        [&] { return CCWaves::actionWithWaves(2, 5, true, false, size, 1); },
        [&] { return CCTwirl::actionWithPosition(CCPoint(1, 2), 2, 5, size, 1); },
        [&] { return CCPageTurn3D::actionWithSize(size, 1); },
        [&] { return CCShakyTiles3D::actionWithRange(2, false, size, 1); },
        [&] { return CCShatteredTiles3D::actionWithRange(2, false, size, 1); },
        [&] { return CCShuffleTiles::actionWithSeed(3, size, 1); },
        [&] { return CCFadeOutTRTiles::actionWithSize(size, 1); },
        [&] { return CCFadeOutBLTiles::actionWithSize(size, 1); },
        [&] { return CCFadeOutUpTiles::actionWithSize(size, 1); },
        [&] { return CCFadeOutDownTiles::actionWithSize(size, 1); },
        [&] { return CCTurnOffTiles::actionWithSeed(3, size, 1); },
        [&] { return CCWavesTiles3D::actionWithWaves(2, 5, size, 1); },
        [&] { return CCJumpTiles3D::actionWithJumps(2, 5, size, 1); },
        [] { return CCSplitRows::actionWithRows(3, 1); },
        [] { return CCSplitCols::actionWithCols(3, 1); },
    };
    for (auto& make : makers)
    {
        CCGridAction* effect = make();
        ASSERT_NE(effect, nullptr);
        CCObject* copy = effect->copy();
        // Compares exact classes: an effect that didn't provide its own copy would show up here as
        // its base class.
        EXPECT_EQ(typeid(*copy), typeid(*effect)) << typeid(*effect).name();
        EXPECT_EQ(static_cast<CCGridAction*>(copy)->getDuration(), 1.0f);
        copy->release();
    }
    // Checked apart from the list, whose elements must be CCGridAction pointers and are asked for
    // a duration.
    CCObject* reuse = CCReuseGrid::actionWithTimes(2)->copy();
    EXPECT_NE(dynamic_cast<CCReuseGrid*>(reuse), nullptr);
    reuse->release();
}

TEST_F(GridActionTest, GridActionsReverseToTheEffectPlayedBackwards)
{
    CCWaves3D* waves = CCWaves3D::actionWithWaves(1, 1, ccg(2, 2), 1);
    // A grid effect is reversed by a wrapper that hands it 1 - t, so it needs no reverse formula
    // of its own.
    CCActionInterval* reversed = waves->reverse();
    ASSERT_NE(dynamic_cast<CCReverseTime*>(reversed), nullptr);
}

// ---- amplitude actions

TEST_F(GridActionTest, AmplitudeActionsDriveTheInnerEffectsRate)
{
    struct Case
    {
        const char* what;
        std::function<CCAmplitudeAction*(CCAction*)> make;
        // The rate is an exponent: accel gives 0.5^3 = 0.125 and deccel (1 - 0.5)^2 = 0.25.
        // Accel-deccel climbs to 1 at the middle and falls again, so 0.25 and 0.75 both give 0.5.
        float rate, time, expected;
    } cases[] = {
        {"accel-deccel", [](CCAction* a) { return CCAccelDeccelAmplitude::actionWithAction(a, 1); }, 1, 0, 0},
        {"accel-deccel", [](CCAction* a) { return CCAccelDeccelAmplitude::actionWithAction(a, 1); }, 1, .25f,
         .5f},
        {"accel-deccel", [](CCAction* a) { return CCAccelDeccelAmplitude::actionWithAction(a, 1); }, 1, .5f,
         1},
        {"accel-deccel", [](CCAction* a) { return CCAccelDeccelAmplitude::actionWithAction(a, 1); }, 1, .75f,
         .5f},
        {"accel-deccel", [](CCAction* a) { return CCAccelDeccelAmplitude::actionWithAction(a, 1); }, 1, 1, 0},
        {"deccel", [](CCAction* a) { return CCDeccelAmplitude::actionWithAction(a, 1); }, 2, .5f, .25f},
        {"accel", [](CCAction* a) { return CCAccelAmplitude::actionWithAction(a, 1); }, 3, .5f, .125f},
    };
    for (const Case& c : cases)
    {
        CCWaves3D* inner = CCWaves3D::actionWithWaves(1, 10, ccg(2, 2), 1);
        CCAmplitudeAction* amplitude = c.make(inner);
        // Set before the update, since the factories take no rate and update computes with the one
        // it finds.
        amplitude->setRate(c.rate);
        amplitude->startWithTarget(node);
        EXPECT_EQ(inner->getTarget(), node) << "the inner effect starts on the same node";
        amplitude->update(c.time);
        EXPECT_NEAR(inner->getAmplitudeRate(), c.expected, 1e-6) << c.what << " at " << c.time;
    }
    // An effect without an amplitude of its own is still updated.
    CCLens3D* lens = CCLens3D::actionWithPosition(CCPoint(480, 320), 200, ccg(4, 4), 1);
    // Corner (2, 1) lies 160 pixels below the lens centre and within its radius of 200, so a
    // raised z proves that the inner update ran. The lens's own amplitude rate stays 0.
    CCAccelAmplitude* onLens = CCAccelAmplitude::actionWithAction(lens, 1);
    onLens->startWithTarget(node);
    onLens->update(.5f);
    EXPECT_GT(vertexGrid()->getVertex(ccg(2, 1)).z, 0) << "the lens was computed";
    EXPECT_EQ(lens->getAmplitudeRate(), 0);
}

TEST_F(GridActionTest, AmplitudeActionsNeedAnIntervalActionAndReverseAtRateOne)
{
    EXPECT_EQ(CCAccelAmplitude::actionWithAction(nullptr, 1), nullptr);
    // Stopping a grid isn't an interval action and has no duration to drive, so no wrapper is
    // made.
    EXPECT_EQ(CCDeccelAmplitude::actionWithAction(CCStopGrid::action(), 1), nullptr);
    // Made with new and so owned by the test, which releases it at the end. After the refused init
    // it has no inner action, and reverse, start and update must all cope with that.
    CCAccelDeccelAmplitude* bare = new CCAccelDeccelAmplitude();
    EXPECT_FALSE(bare->initWithAction(nullptr, 1));
    EXPECT_EQ(bare->reverse(), nullptr);
    bare->startWithTarget(node);
    bare->update(.5f);
    bare->release();

    CCDeccelAmplitude* deccel =
        CCDeccelAmplitude::actionWithAction(CCWaves3D::actionWithWaves(1, 1, ccg(2, 2), 1), 2);
    // A rate other than 1 shows that the reverse doesn't carry it over. The duration of 2 is the
    // wrapper's own, not the 1 second of the waves inside.
    deccel->setRate(3);
    CCDeccelAmplitude* reversed = dynamic_cast<CCDeccelAmplitude*>(deccel->reverse());
    ASSERT_NE(reversed, nullptr);
    EXPECT_EQ(reversed->getRate(), 1.0f);
    EXPECT_EQ(reversed->getDuration(), 2.0f);
}

// ---- vertex effects

TEST_F(GridActionTest, EffectsThatLeaveTheMeshAsItIs)
{
    // Each row leaves the mesh alone for its own reason. With one cell, every corner is on the
    // border, which liquid doesn't move. The twirl's angle at 0 contains cos(pi / 2), which is 0.
    // Waves without a direction have no axis to move along.
    struct Case
    {
        const char* what;
        std::function<CCGrid3DAction*()> make;
        float time;
    } cases[] = {
        {"waves 3-D at amplitude rate 0",
         []
         {
             CCWaves3D* w = CCWaves3D::actionWithWaves(3, 40, ccg(6, 4), 1);
             w->setAmplitudeRate(0);
             return w;
         },
         .3f},
        {"liquid on one cell", [] { return CCLiquid::actionWithWaves(3, 40, ccg(1, 1), 1); }, .3f},
        {"waves without a direction",
         [] { return CCWaves::actionWithWaves(3, 40, false, false, ccg(6, 4), 1); }, .3f},
        {"twirl at 0", [] { return CCTwirl::actionWithPosition(CCPoint(480, 320), 2, 30, ccg(6, 4), 1); }, 0},
        {"flip at 0", [] { return CCFlipX3D::actionWithDuration(1); }, 0},
        {"shaky with range 0", [] { return CCShaky3D::actionWithRange(0, true, ccg(6, 4), 1); }, .5f},
    };
    for (const Case& c : cases)
    {
        CCGrid3DAction* effect = runAt(c.make(), c.time);
        CCGrid3D* grid = vertexGrid();
        const ccGridSize size = grid->getGridSize();
        // Both bounds are inclusive because corners outnumber cells by one each way: 6 x 4 cells
        // have 7 x 5 corners.
        for (int i = 0; i <= size.x; ++i)
            for (int j = 0; j <= size.y; ++j)
                EXPECT_TRUE(
                    vertexNear(grid->getVertex(ccg(i, j)), grid->getUndeformedVertex(ccg(i, j)), 1e-2f))
                    << c.what << " corner " << i << ", " << j;
        effect->stop();
    }
}

TEST_F(GridActionTest, VertexEffectsAtChosenTimes)
{
    // Corners of a 4 x 4 grid are 240 x 160 pixels apart.
    runAt(CCWaves3D::actionWithWaves(2, 10, ccg(4, 4), 1), .25f);
    // The phase adds x and y: 240 + 160 = 400, times 0.01 is 4. The time part is pi * 0.25 * 2 * 2
    // = pi, so z = sin(pi + 4) * 10, about 7.57.
    EXPECT_TRUE(vertexNear(vertexGrid()->getVertex(ccg(1, 1)),
                           vertex3(240, 160, std::sin(kPi * .25f * 2 * 2 + 400 * .01f) * 10)));

    runAt(CCWaves::actionWithWaves(1, 10, false, true, ccg(4, 4), 1), .5f);
    // The height of 160 gives the phase 1.6, so x moves by sin(pi + 1.6) * 10, about -10, while y
    // and z keep their values.
    EXPECT_TRUE(
        vertexNear(vertexGrid()->getVertex(ccg(2, 1)), vertex3(480 + std::sin(kPi + 1.6f) * 10, 160, 0)))
        << "the vertical flag sways x only";

    runAt(CCLiquid::actionWithWaves(1, 10, ccg(4, 4), 1), .5f);
    EXPECT_TRUE(vertexNear(vertexGrid()->getVertex(ccg(0, 2)), vertex3(0, 320, 0))) << "the border stays";
    // An inner corner moves on both axes, each with its own coordinate as phase: 240 gives 2.4 for
    // x and 320 gives 3.2 for y. The corner becomes about (233.2, 320.6).
    EXPECT_TRUE(vertexNear(vertexGrid()->getVertex(ccg(1, 2)),
                           vertex3(240 + std::sin(kPi + 2.4f) * 10, 320 + std::sin(kPi + 3.2f) * 10, 0)));

    runAt(CCRipple3D::actionWithPosition(CCPoint(480, 320), 300, 1, 20, ccg(4, 4), 1), .5f);
    // The corner at the centre has the full radius of 300 to the rim, which enters the phase as
    // 30. Corner (0, 0) is about 577 pixels away, so the ripple doesn't reach it.
    EXPECT_TRUE(
        vertexNear(vertexGrid()->getVertex(ccg(2, 2)), vertex3(480, 320, std::sin(kPi + 30.0f) * 20)));
    EXPECT_TRUE(vertexNear(vertexGrid()->getVertex(ccg(0, 0)), vertex3(0, 0, 0))) << "outside the radius";

    runAt(CCTwirl::actionWithPosition(CCPoint(0, 0), 1, 10, ccg(2, 2), 1), .25f);
    // Corner (2, 2) is one cell diagonal from the middle: a = sqrt(2) * cos(pi / 2 + pi / 2) * 0.1 * 10.
    const float a = std::sqrt(2.0f) * std::cos(kPi / 2 + kPi / 2) * 1.0f;
    // The angle comes from the distance in cells, but the rotation is applied to pixels: a is
    // about -1.41, which takes (960, 640) to about (-482, 1048).
    EXPECT_TRUE(
        vertexNear(vertexGrid()->getVertex(ccg(2, 2)),
                   vertex3(std::sin(a) * 640 + std::cos(a) * 960, std::cos(a) * 640 - std::sin(a) * 960, 0)));
}

TEST_F(GridActionTest, FlipsMirrorThePictureAtTheEnd)
{
    runAt(CCFlipX3D::actionWithDuration(1), 1);
    CCGrid3D* grid = vertexGrid();
    // cos(pi / 2) is 0 up to float rounding, so the left corners end at x = 960 and the right ones
    // at 0: the two sides have changed places.
    for (int j = 0; j <= 1; ++j)
    {
        EXPECT_NEAR(grid->getVertex(ccg(0, j)).x, 960 * (1 - std::cos(kPi / 2)), 1e-3);
        EXPECT_NEAR(grid->getVertex(ccg(1, j)).x, 960 * std::cos(kPi / 2), 1e-3);
    }
    runAt(CCFlipY3D::actionWithDuration(1), 1);
    // Read again, because starting the second flip has put another grid on the node.
    grid = vertexGrid();
    for (int i = 0; i <= 1; ++i)
    {
        EXPECT_NEAR(grid->getVertex(ccg(i, 0)).y, 640 * (1 - std::cos(kPi / 2)), 1e-3);
        EXPECT_NEAR(grid->getVertex(ccg(i, 1)).y, 640 * std::cos(kPi / 2), 1e-3);
    }
    // Halfway the raised side comes forward by |floor(x * sin(pi / 2) / 4)|.
    runAt(CCFlipX3D::actionWithDuration(1), .5f);
    // floor(960 * 1 / 4) = 240. The two sides move in depth by the same amount in opposite
    // directions.
    EXPECT_NEAR(vertexGrid()->getVertex(ccg(0, 0)).z, 240, 1e-3);
    EXPECT_NEAR(vertexGrid()->getVertex(ccg(1, 0)).z, -240, 1e-3);
}

TEST_F(GridActionTest, TheLensIsComputedOnceForEachCentre)
{
    CCLens3D* lens = runAt(CCLens3D::actionWithPosition(CCPoint(480, 320), 250, ccg(4, 4), 1), .1f);
    CCGrid3D* grid = vertexGrid();
    EXPECT_TRUE(vertexNear(grid->getVertex(ccg(2, 2)), vertex3(480, 320, 0))) << "the corner at the centre";
    EXPECT_TRUE(vertexNear(grid->getVertex(ccg(0, 0)), vertex3(0, 0, 0))) << "outside the radius";
    // Corner (1, 2) is 240 pixels from the centre.
    const float newR = std::exp(std::log(10.0f / 250) * 0.7f) * 250;
    EXPECT_TRUE(vertexNear(grid->getVertex(ccg(1, 2)), vertex3(240, 320, newR * 0.7f)));

    // A marker no lens would produce: it survives for as long as the lens skips its computation
    // and vanishes when the lens writes the mesh again.
    grid->setVertex(ccg(1, 2), vertex3(1, 1, 1));
    lens->update(.5f);
    EXPECT_TRUE(vertexNear(grid->getVertex(ccg(1, 2)), vertex3(1, 1, 1))) << "not recomputed";
    lens->setPosition(CCPoint(480, 320));
    lens->update(.5f);
    EXPECT_TRUE(vertexNear(grid->getVertex(ccg(1, 2)), vertex3(1, 1, 1))) << "the same centre";
    // A different centre makes the next update compute again. The corner is now 400 pixels away,
    // beyond the radius of 250, and still gets its original position back, so corners outside are
    // written too.
    lens->setPosition(CCPoint(0, 0));
    lens->update(.5f);
    EXPECT_TRUE(vertexNear(grid->getVertex(ccg(1, 2)), vertex3(240, 320, 0))) << "outside the new radius";
}

TEST_F(GridActionTest, ThePageTurnStartsFlatAndRaisedAndCurlsFromTheRight)
{
    runAt(CCPageTurn3D::actionWithSize(ccg(4, 4), 1), 0);
    CCGrid3D* grid = vertexGrid();
    for (int i = 0; i <= 4; ++i)
        for (int j = 0; j <= 4; ++j)
        {
            // At 0 the page isn't curled at all: x and y are the originals, and each corner is
            // lifted to a depth of 0.5.
            const ccVertex3F original = grid->getUndeformedVertex(ccg(i, j));
            EXPECT_TRUE(vertexNear(grid->getVertex(ccg(i, j)), vertex3(original.x, original.y, 0.5f), 1e-2f));
        }
    runAt(CCPageTurn3D::actionWithSize(ccg(4, 4), 1), .25f);
    grid = vertexGrid();
    // The turn begins on the right: at a quarter of the time the right edge has moved in by more
    // than a pixel, while the left edge keeps its flat position.
    EXPECT_LT(grid->getVertex(ccg(4, 0)).x, 960 - 1) << "the right edge has curled";
    EXPECT_TRUE(vertexNear(grid->getVertex(ccg(0, 0)), vertex3(0, 0, 0.5f), 1e-2f)) << "the left edge stays";
}

// The first frame of a backwards page turn is the end of the curl: a page turned flat onto its left edge,
// the limit of the frames just before it.
TEST_F(GridActionTest, TheEndOfThePageTurnIsFlatAndFinite)
{
    const ccGridSize size = ccg(16, 12);
    runAt(CCPageTurn3D::actionWithSize(size, 1), 0.9999f);
    // Copied out of the grid, because the next effect installs another one and the two meshes are
    // compared afterwards.
    std::vector<ccVertex3F> nearTheEnd;
    for (int i = 0; i <= size.x; ++i)
        for (int j = 0; j <= size.y; ++j)
            nearTheEnd.push_back(vertexGrid()->getVertex(ccg(i, j)));

    // The wrapper turns 0 into 1, so the page turn gets its exact end time, which the run above
    // only comes close to.
    runAt(CCReverseTime::actionWithAction(CCPageTurn3D::actionWithSize(size, 1)), 0);
    // Advances once for each corner in the same nested order that filled the vector, so k always
    // points at the corner being read.
    size_t k = 0;
    for (int i = 0; i <= size.x; ++i)
        for (int j = 0; j <= size.y; ++j)
        {
            const ccVertex3F v = vertexGrid()->getVertex(ccg(i, j));
            // Stops at the first bad corner, since the comparisons below would say little about a
            // NaN or infinite coordinate.
            ASSERT_TRUE(std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z)) << i << ", " << j;
            EXPECT_EQ(v.x, 0) << i << ", " << j;
            EXPECT_EQ(v.z, 0.5f) << i << ", " << j;
            // The tolerance is wide because the saved mesh was taken at 0.9999 and hasn't quite
            // reached the end.
            EXPECT_TRUE(vertexNear(v, nearTheEnd[k++], 0.5f)) << i << ", " << j;
        }
}

TEST_F(GridActionTest, ShakingDrawsOffsetsWithinTheRangeInTheOrderXYZ)
{
    srand(11);
    runAt(CCShaky3D::actionWithRange(3, true, ccg(1, 1), 1), .5f);
    // Seeding again rewinds the sequence, so the loop below draws the numbers the effect has used.
    // It only matches if the loop visits corners in the effect's order, with j running fastest.
    srand(11);
    CCGrid3D* grid = vertexGrid();
    for (int i = 0; i <= 1; ++i)
        for (int j = 0; j <= 1; ++j)
        {
            const ccVertex3F original = grid->getUndeformedVertex(ccg(i, j));
            // Initialisers in one declaration run from left to right, so x is drawn first, then y,
            // then z; as function arguments their order would be open. With range 3, rand() % 6 -
            // 3 lies between -3 and 2, so +3 never occurs.
            const float dx = rand() % 6 - 3, dy = rand() % 6 - 3, dz = rand() % 6 - 3;
            EXPECT_TRUE(
                vertexNear(grid->getVertex(ccg(i, j)), vertex3(original.x + dx, original.y + dy, dz)));
        }
}

TEST_F(GridActionTest, EffectsWithoutATargetOrGridChangeNothing)
{
    CCWaves3D* waves = CCWaves3D::actionWithWaves(1, 10, ccg(2, 2), 1);
    // The effect has no target yet, and the null start below gives it none either. Both updates
    // must do nothing, and reading a corner then gives zeros.
    waves->update(.5f);
    waves->startWithTarget(nullptr);
    waves->update(.5f);
    EXPECT_TRUE(vertexNear(waves->getVertex(ccg(1, 1)), vertex3(0, 0, 0)));
    CCFadeOutTRTiles* fade = CCFadeOutTRTiles::actionWithSize(ccg(2, 2), 1);
    fade->update(.5f);
    fade->turnOffTile(ccg(0, 0));
    // A tile effect on a node that shows a vertex grid.
    runAt(CCWaves3D::actionWithWaves(1, 10, ccg(2, 2), 1), .5f);
    // Sets the target without a start, so no tiled grid is installed and the fade meets the vertex
    // grid the waves left on the node.
    fade->setTarget(node);
    fade->turnOffTile(ccg(0, 0));
    fade->update(.5f);
    EXPECT_NE(vertexGrid(), nullptr);
}

// ---- tile effects

TEST_F(GridActionTest, ShuffleWalksDownWithModuliOfTheIndexPlusOne)
{
    CCShuffleTiles* shuffle = CCShuffleTiles::actionWithSeed(5, ccg(2, 2), 1);
    srand(21);
    int values[3] = {0, 1, 2};
    shuffle->shuffle(values, 3);
    // The next number after the shuffle marks how far the sequence has moved. The hand-made
    // shuffle must arrive at the same number.
    const int after = rand();
    srand(21);
    int expected[3] = {0, 1, 2};
    // The moduli are 3, 2 and 1. The last draw always gives 0 and swaps element 0 with itself, but
    // it still uses up a number, which makes three draws.
    for (int i = 2; i >= 0; --i)
        std::swap(expected[i], expected[rand() % (i + 1)]);
    EXPECT_EQ(std::vector<int>(values, values + 3), std::vector<int>(expected, expected + 3));
    EXPECT_EQ(rand(), after) << "three numbers drawn";
}

TEST_F(GridActionTest, ShuffledTilesTravelToTheCellsOfTheirOrder)
{
    CCShuffleTiles* shuffle = CCShuffleTiles::actionWithSeed(7, ccg(3, 2), 1);
    EXPECT_EQ(shuffle->getDelta(ccg(1, 1)).x, 0) << "before a start";
    runAt(shuffle, 1);
    // The order the start built, drawn again from the same seed.
    srand(7);
    // The order counts tiles column by column, two to a column: place i * 2 + j belongs to cell
    // (i, j), and number k to cell (k / 2, k % 2).
    std::vector<int> order(6);
    std::iota(order.begin(), order.end(), 0);
    shuffle->shuffle(order.data(), 6);
    CCTiledGrid3D* grid = tiledGrid();
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 2; ++j)
        {
            // If tile (0, 0) drew the number 5, its destination would be cell (5 / 2, 5 % 2) = (2,
            // 1) and its delta (2, 1). At time 1 it covers that cell's original place exactly.
            const int k = order[i * 2 + j];
            const ccGridSize delta = shuffle->getDelta(ccg(i, j));
            EXPECT_EQ(delta.x, k / 2 - i);
            EXPECT_EQ(delta.y, k % 2 - j);
            EXPECT_TRUE(sameQuad(grid->getTile(ccg(i, j)), grid->getUndeformedTile(ccg(k / 2, k % 2))));
        }
    EXPECT_EQ(shuffle->getDelta(ccg(3, 0)).x, 0) << "off the grid";
    EXPECT_EQ(shuffle->getDelta(ccg(0, -1)).y, 0) << "off the grid";

    // Copies of the tiles, since the second run replaces the grid. The effect seeds the generator
    // at its start, so both runs must give the same picture.
    std::vector<ccQuad3> first;
    for (int k = 0; k < 6; ++k)
        first.push_back(grid->getTile(ccg(k / 2, k % 2)));
    runAt(shuffle, 1);
    for (int k = 0; k < 6; ++k)
        EXPECT_TRUE(sameQuad(tiledGrid()->getTile(ccg(k / 2, k % 2)), first[k])) << "the same seed again";
    shuffle->placeTile(ccg(0, 0), nullptr);
}

TEST_F(GridActionTest, TurnOffTilesHidesTheFirstTilesOfItsOrder)
{
    CCTurnOffTiles* turnOff = CCTurnOffTiles::actionWithSeed(3, ccg(5, 2), 1);
    runAt(turnOff, 0);
    CCTiledGrid3D* grid = tiledGrid();
    // The same seed and the same shuffle rebuild the order that the start made, which tells the
    // loops below which tiles go first.
    srand(3);
    std::vector<int> order(10);
    std::iota(order.begin(), order.end(), 0);
    turnOff->shuffle(order.data(), 10);
    for (int k = 0; k < 10; ++k)
        EXPECT_FALSE(collapsed(grid->getTile(ccg(k / 2, k % 2)))) << "on at 0";
    // Half of the 10 tiles are off now: those in places 0 to 4 of the order, wherever they lie on
    // the grid.
    turnOff->update(.5f);
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(collapsed(grid->getTile(ccg(order[i] / 2, order[i] % 2))), i < 5) << "order place " << i;
    turnOff->update(1);
    for (int k = 0; k < 10; ++k)
        EXPECT_TRUE(collapsed(grid->getTile(ccg(k / 2, k % 2)))) << "off at 1";
}

TEST_F(GridActionTest, FadingTilesTurnOffShrinkOrStay)
{
    CCFadeOutTRTiles* tr = runAt(CCFadeOutTRTiles::actionWithSize(ccg(4, 4), 1), 0);
    EXPECT_FALSE(collapsed(tiledGrid()->getTile(ccg(0, 0)))) << "everything on at 0";
    tr->update(.1f);
    EXPECT_TRUE(collapsed(tiledGrid()->getTile(ccg(0, 0))));
    // At time 0 the diagonal the tiles are measured against has no length. The result is then 1,
    // full size, even for the corner tile that goes first.
    EXPECT_EQ(tr->testFunc(ccg(0, 0), 0), 1.0f);

    runAt(CCFadeOutUpTiles::actionWithSize(ccg(4, 4), 1), .5f);
    CCTiledGrid3D* grid = tiledGrid();
    EXPECT_TRUE(collapsed(grid->getTile(ccg(1, 0)))) << "row 0";
    // Row 1 at 1/64: shrunk in y by half a step (80 pixels) times 63/64 from each side.
    const ccQuad3 row1 = grid->getTile(ccg(1, 1));
    // The result for row 1 is (1 / 2)^6 = 1/64. Each side moves in by 80 * 63/64 = 78.75 pixels,
    // which leaves 2.5 of the tile's 160. The x values stay, since this fade shrinks in y only.
    const float shrink = 80 * (1 - 1.0f / 64);
    EXPECT_TRUE(vertexNear(row1.bl, vertex3(240, 160 + shrink, 0)));
    EXPECT_TRUE(vertexNear(row1.tr, vertex3(480, 320 - shrink, 0)));
    EXPECT_TRUE(sameQuad(grid->getTile(ccg(1, 2)), grid->getUndeformedTile(ccg(1, 2)))) << "row 2";
    EXPECT_TRUE(sameQuad(grid->getTile(ccg(1, 3)), grid->getUndeformedTile(ccg(1, 3)))) << "row 3";

    CCFadeOutTRTiles* trBoth = runAt(CCFadeOutTRTiles::actionWithSize(ccg(4, 4), 1), 0);
    // This fade shrinks on both axes: half of the half steps 120 and 80 is 60 and 40, taken off
    // each side of the 240 x 160 tile.
    trBoth->transformTile(ccg(1, 1), .5f);
    const ccQuad3 shrunk = tiledGrid()->getTile(ccg(1, 1));
    EXPECT_TRUE(vertexNear(shrunk.bl, vertex3(240 + 60, 160 + 40, 0)));
    EXPECT_TRUE(vertexNear(shrunk.tr, vertex3(480 - 60, 320 - 40, 0)));

    // For the bottom left fade at 0.5 on 4 x 4, the limit is (2, 2): tile (3, 3) gives (4 / 6)^6,
    // about 0.088, while (2, 2) gives (4 / 4)^6 = 1. Downwards, row 3 gives (2 / 3)^6, and row 0
    // stays at 1.
    struct Threshold
    {
        CCFadeOutTRTiles* effect;
        ccGridSize pos;
        float time, expected;
    } thresholds[] = {
        {CCFadeOutTRTiles::actionWithSize(ccg(16, 12), 1), ccg(8, 6), .5f, 1},
        {CCFadeOutTRTiles::actionWithSize(ccg(16, 12), 1), ccg(0, 0), .5f, 0},
        {CCFadeOutBLTiles::actionWithSize(ccg(4, 4), 1), ccg(0, 0), .5f, 1},
        {CCFadeOutBLTiles::actionWithSize(ccg(4, 4), 1), ccg(2, 2), .5f, 1},
        {CCFadeOutBLTiles::actionWithSize(ccg(4, 4), 1), ccg(3, 3), .5f, std::pow(4.0f / 6, 6)},
        {CCFadeOutDownTiles::actionWithSize(ccg(4, 4), 1), ccg(0, 3), .5f, std::pow(2.0f / 3, 6)},
        {CCFadeOutDownTiles::actionWithSize(ccg(4, 4), 1), ccg(3, 0), .9f, 1},
    };
    // testFunc is called without a start: it needs only the grid size the effect was made with,
    // the position and the time.
    for (const Threshold& t : thresholds)
        EXPECT_NEAR(t.effect->testFunc(t.pos, t.time), t.expected, 1e-6) << t.pos.x << ", " << t.pos.y;
}

TEST_F(GridActionTest, SplitsSlideAlternateRowsAndColumnsByTheWindowSize)
{
    CCSplitCols* cols = CCSplitCols::actionWithCols(3, 1);
    EXPECT_EQ(cols->getGrid()->getGridSize().x, 3);
    runAt(cols, 1);
    for (int i = 0; i < 3; ++i)
    {
        // Even columns go down and odd ones up, each by the full window height of 640 at time 1,
        // so at the end no column is left in view.
        const float dy = i % 2 ? 640 : -640;
        EXPECT_NEAR(tiledGrid()->getTile(ccg(i, 0)).bl.y, dy, 1e-3) << "column " << i;
    }
    CCSplitRows* rows = CCSplitRows::actionWithRows(3, 1);
    EXPECT_EQ(rows->getGrid()->getGridSize().y, 3);
    runAt(rows, .5f);
    // Halfway, each row has covered half of the 960 pixels, with neighbouring rows going opposite
    // ways.
    EXPECT_NEAR(tiledGrid()->getTile(ccg(0, 0)).bl.x, -480, 1e-3);
    EXPECT_NEAR(tiledGrid()->getTile(ccg(0, 1)).bl.x, 480, 1e-3);
}

TEST_F(GridActionTest, DepthOfWavingAndJumpingTiles)
{
    runAt(CCWavesTiles3D::actionWithWaves(1, 10, ccg(4, 4), 1), .25f);
    const ccQuad3 waved = tiledGrid()->getTile(ccg(1, 1));
    // The phase comes from the tile's bottom left corner, (240, 160), and holds for the whole
    // tile, so the tile stays flat as it moves. Here z = sin(pi / 2 + 4) * 10, about -6.5.
    const float z = std::sin(kPi * .25f * 2 + 400 * .01f) * 10;
    EXPECT_NEAR(waved.bl.z, z, 1e-3);
    EXPECT_NEAR(waved.tr.z, z, 1e-3) << "every corner the same";

    runAt(CCJumpTiles3D::actionWithJumps(1, 10, ccg(2, 2), 1), .25f);
    // Neighbouring tiles are half a turn apart: sin(pi / 2) lifts this one to 10 while sin(3 pi /
    // 2) takes the next to -10.
    EXPECT_NEAR(tiledGrid()->getTile(ccg(0, 0)).tl.z, std::sin(kPi * .5f) * 10, 1e-3);
    EXPECT_NEAR(tiledGrid()->getTile(ccg(1, 0)).tl.z, std::sin(kPi * 1.5f) * 10, 1e-3);
}

TEST_F(GridActionTest, RandomTilesMoveWithinTheRangeAndShatteredOnesOnlyOnce)
{
    CCShakyTiles3D* shaky = runAt(CCShakyTiles3D::actionWithRange(2, false, ccg(3, 3), 1), .5f);
    for (int k = 0; k < 9; ++k)
    {
        const ccQuad3 q = tiledGrid()->getTile(ccg(k / 3, k % 3));
        const ccQuad3 o = tiledGrid()->getUndeformedTile(ccg(k / 3, k % 3));
        // The offsets are not symmetric: with range 2 they run from -2 to 1, as a remainder of 4
        // less 2 does.
        EXPECT_GE(q.br.x - o.br.x, -2);
        EXPECT_LE(q.br.x - o.br.x, 1);
        EXPECT_EQ(q.tl.z, 0) << "no depth without the flag";
    }
    shaky->stop();

    CCShatteredTiles3D* shattered = runAt(CCShatteredTiles3D::actionWithRange(0, true, ccg(2, 2), 1), .5f);
    EXPECT_TRUE(sameQuad(tiledGrid()->getTile(ccg(1, 1)), tiledGrid()->getUndeformedTile(ccg(1, 1))))
        << "range 0";
    shattered->startWithTarget(node);
    // Written after the restart, which has installed a new grid. The blank tile survives the
    // update only if the effect remembers that it has shattered once.
    tiledGrid()->setTile(ccg(1, 1), ccQuad3{});
    shattered->update(.7f);
    EXPECT_TRUE(collapsed(tiledGrid()->getTile(ccg(1, 1)))) << "a restart writes no tile";
}

// ---- every effect through the grabber and the mesh

const Rgb kBlue{0, 0, 255};

// Collects pixels of the last drawn frame. read has the plain form a callback needs and finds its
// object through the void pointer, so that pointer must be the Samples registered with it.
struct Samples
{
    std::vector<Rgb> pixels;
    static void read(void* p)
    {
        Samples* samples = static_cast<Samples*>(p);
        // Emptied for every frame, so the vector holds the nine points of the latest frame and no
        // older ones.
        samples->pixels.clear();
        for (int x : {200, 480, 760})
            for (int y : {150, 320, 490})
                samples->pixels.push_back(readPixel(x, y));
    }
};

TEST_F(GridActionTest, EveryEffectDrawsItsNodeInTheFrameLoop)
{
    const ccGridSize size = ccg(8, 6);
    // The effects last 10 seconds, so three frames at 1/30 s barely begin them and most of the
    // picture is still in place.
    std::vector<std::function<CCActionInterval*()>> makers = {
        [&] { return CCWaves3D::actionWithWaves(2, 5, size, 10); },
        [&] { return CCFlipX3D::actionWithDuration(10); },
        [&] { return CCFlipY3D::actionWithDuration(10); },
        [&] { return CCLens3D::actionWithPosition(CCPoint(480, 320), 200, size, 10); },
        [&] { return CCRipple3D::actionWithPosition(CCPoint(480, 320), 200, 2, 5, size, 10); },
        [&] { return CCShaky3D::actionWithRange(3, false, size, 10); },
        [&] { return CCLiquid::actionWithWaves(2, 5, size, 10); },
        [&] { return CCWaves::actionWithWaves(2, 5, true, true, size, 10); },
        [&] { return CCTwirl::actionWithPosition(CCPoint(480, 320), 1, 2, size, 10); },
        [&] { return CCPageTurn3D::actionWithSize(size, 10); },
        [&] { return CCShakyTiles3D::actionWithRange(3, false, size, 10); },
        [&] { return CCShatteredTiles3D::actionWithRange(3, false, size, 10); },
        [&] { return CCShuffleTiles::actionWithSeed(3, size, 10); },
        [&] { return CCFadeOutTRTiles::actionWithSize(size, 10); },
        [&] { return CCFadeOutBLTiles::actionWithSize(size, 10); },
        [&] { return CCFadeOutUpTiles::actionWithSize(size, 10); },
        [&] { return CCFadeOutDownTiles::actionWithSize(size, 10); },
        [&] { return CCTurnOffTiles::actionWithSeed(3, size, 10); },
        [&] { return CCWavesTiles3D::actionWithWaves(2, 5, size, 10); },
        [&] { return CCJumpTiles3D::actionWithJumps(2, 5, size, 10); },
        [] { return CCSplitRows::actionWithRows(6, 10); },
        [] { return CCSplitCols::actionWithCols(8, 10); },
        [&]
        { return CCAccelDeccelAmplitude::actionWithAction(CCLiquid::actionWithWaves(2, 5, size, 10), 10); },
    };
    CCScene* scene = CCScene::node();
    CCLayerColor* layer = CCLayerColor::layerWithColorWidthHeight(ccc4(0, 0, 255, 255), 960, 640);
    scene->addChild(layer);
    Samples samples;
    director->setAfterDrawCallback(Samples::read, &samples);
    director->setAnimationInterval(1.0 / 30);
    // The first frame then advances no time, however long the setup before it took.
    director->setNextDeltaTimeZero(true);
    director->runWithScene(scene);
    ASSERT_TRUE(step());
    for (size_t k = 0; k < makers.size(); ++k)
    {
        layer->runAction(makers[k]());
        for (int frame = 0; frame < 3; ++frame)
            ASSERT_TRUE(step());
        // Checked with ASSERT because the next line dereferences the grid.
        ASSERT_NE(layer->getGrid(), nullptr);
        EXPECT_TRUE(layer->getGrid()->getIsActive()) << "effect " << k;
        int blue = 0;
        for (Rgb pixel : samples.pixels)
            blue += colorNear(pixel, kBlue, 8) ? 1 : 0;
        // Six of nine points are enough, because an effect may open gaps or move an edge over a
        // sample point.
        EXPECT_GE(blue, 6) << "effect " << k << ": most of the picture still shows";
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR)) << "effect " << k;
        // Ends this effect so that it doesn't go on writing next to the following one. The grid
        // stays on the layer until the next start replaces it.
        layer->stopAllActions();
    }
    // The last grid stays on the layer but is switched off, so the layer is drawn directly again
    // and all nine points must be blue.
    layer->runAction(CCStopGrid::action());
    ASSERT_TRUE(step());
    EXPECT_FALSE(layer->getGrid()->getIsActive());
    for (Rgb pixel : samples.pixels)
        EXPECT_TRUE(colorNear(pixel, kBlue)) << pixel;
    // The callback points at the local samples, so it is removed before they go out of scope.
    director->setAfterDrawCallback(nullptr, nullptr);
}

} // namespace
} // namespace testing
} // namespace engine2d
