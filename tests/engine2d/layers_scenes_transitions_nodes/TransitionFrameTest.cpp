// Transitions between a blue and a green scene on the 960x640 view, read back from the window at chosen
// times: which scene is drawn on top, the colour of a fade at its middle, a page turn half-way, the still
// pictures of the cross fade and the radial wipe, slides and flips in motion, the scenes' colour layers drawn
// as clears or as quads alike, and screens left while a fade still runs.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

#include "CCActionInstant.h"
#include "CCActionInterval.h"
#include "CCActionTransform.h"
#include "CCAutoreleasePool.h"
#include "CCCamera.h"
#include "CCGrid.h"
#include "CCLayer.h"
#include "CCTouchDispatcher.h"
#include "CCTransitionFade.h"
#include "CCTransitionFlip.h"
#include "CCTransitionMove.h"
#include "CCTransitionPageTurn.h"
#include "CCTransitionRadial.h"
#include "CCTransitionTiles.h"
#include "Pixels.h"
#include "ViewFixture.h"
#include "layers_scenes_transitions_nodes/ColorFillClear.h"

namespace engine2d
{
namespace testing
{
namespace
{

// Runs transitions between two full-window colour scenes and checks pixels, positions, cameras and
// grids at chosen moments. Time advances in quarter-second frames: start replaces the scene and
// draws two frames, which leaves the transition at time 0, and advance steps on from there. A
// finished transition hands over to the incoming scene, which then is the director's running
// scene. The fixture holds its own references to both scenes, so loops can put them back on stage
// after the director has let them go.
const Rgb kBlue{0, 0, 255}, kGreen{0, 255, 0}, kRed{255, 0, 0};

// Window pixels on a 12 x 8 lattice, read after a frame's drawing.
std::vector<Rgb> lattice()
{
    // Twelve columns (x 40 to 920) by eight rows (y 40 to 600) give 96 samples, the total that the
    // page turn's thresholds are measured against.
    std::vector<Rgb> pixels;
    for (int y = 40; y < 640; y += 80)
        for (int x = 40; x < 960; x += 80)
            pixels.push_back(readPixel(x, y));
    return pixels;
}

int countNear(const std::vector<Rgb>& pixels, Rgb color)
{
    int count = 0;
    for (Rgb pixel : pixels)
        count += colorNear(pixel, color, 8) ? 1 : 0;
    return count;
}

// A node that counts the live ones, so a test sees which scenes were freed.
class CountedNode : public CCNode
{
  public:
    CountedNode() { ++live; }
    ~CountedNode() override { --live; }
    static int live;
};
int CountedNode::live = 0;

class TransitionFrameTest : public ViewTest
{
  protected:
    // A quarter is exact in binary floating point, so sums of frames meet the transitions' halves
    // and ends without rounding.
    static constexpr ccTime kFrame = 0.25f;

    void SetUp() override
    {
        ViewTest::SetUp();
        director->setAnimationInterval(kFrame);
        blueLayer = CCLayerColor::layerWithColor(ccc4(0, 0, 255, 255));
        greenLayer = CCLayerColor::layerWithColor(ccc4(0, 255, 0, 255));
        blue = sceneWith(blueLayer);
        green = sceneWith(greenLayer);
        // A scene from node() is autoreleased; these references keep both alive until TearDown,
        // whatever the director replaces.
        blue->retain();
        green->retain();
        director->runWithScene(blue);
        step();
    }
    void TearDown() override
    {
        // Releases what still waits in the autorelease pool before the base fixture takes the view
        // down; the two scenes are let go last.
        CCPoolManager::getInstance()->pop();
        ViewTest::TearDown();
        blue->release();
        green->release();
    }
    static CCScene* sceneWith(CCLayerColor* pLayer)
    {
        CCScene* pScene = CCScene::node();
        pScene->addChild(pLayer);
        return pScene;
    }
    // Runs the transition: the frame it enters in, then the frame of its actions' first step (time 0).
    void start(CCTransitionScene* pTransition)
    {
        // A fatal check returns from this helper only, so the calling test would carry on after
        // the failure.
        ASSERT_NE(pTransition, nullptr);
        director->replaceScene(pTransition);
        step();
        step();
    }
    // Steps on by that much time.
    void advance(ccTime seconds)
    {
        // The cast drops any part of a frame: 0.5 s gives two steps and 1.25 s gives five. Times
        // should be multiples of kFrame.
        for (int frames = static_cast<int>(seconds / kFrame); frames > 0; --frames)
            step();
    }
    // Hidden soon after the scene enters: a live scene would show it, a still picture would not.
    static void hideSoon(CCNode* pNode)
    {
        // The delay of 0.1 s is shorter than one frame, so the layer is hidden well before the
        // readings half-way through.
        pNode->runAction(CCSequence::actionOneTwo(CCDelayTime::actionWithDuration(0.1f), CCHide::action()));
    }

    // A screen of one colour with a counted node turning for ever.
    static CCScene* screen(Rgb color, CountedNode** ppTurning = nullptr)
    {
        CCScene* pScene = sceneWith(CCLayerColor::layerWithColor(ccc4(color.r, color.g, color.b, 255)));
        CountedNode* pTurning = new CountedNode();
        // After the pool lets go, the scene's child list is what keeps the node, so the live count
        // follows the scene's life.
        pTurning->autorelease();
        // The endless turn changes the node's rotation as long as its scene runs, which tells a
        // live screen from a stalled one.
        pTurning->runAction(CCRepeatForever::actionWithAction(CCRotateBy::actionWithDuration(1, 90)));
        pScene->addChild(pTurning);
        if (ppTurning)
            *ppTurning = pTurning;
        return pScene;
    }

    CCLayerColor* blueLayer = nullptr;
    CCLayerColor* greenLayer = nullptr;
    CCScene* blue = nullptr;
    CCScene* green = nullptr;
};

TEST_F(TransitionFrameTest, TheBaseDrawsTheIncomingSceneOnTop)
{
    // The base transition moves nothing, so the drawing order alone decides what is seen, and
    // green covers the window at once.
    start(CCTransitionScene::transitionWithDuration(1, green));
    EXPECT_TRUE(regionNear(0, 0, 960, 640, kGreen));
}

TEST_F(TransitionFrameTest, TheTilesTurnOffOverTheIncomingScene)
{
    start(CCTransitionTurnOffTiles::transitionWithDuration(1, green));
    // Here the outgoing scene has to be drawn on top, the reverse of the base transition, or green
    // would hide the tiles.
    EXPECT_TRUE(regionNear(0, 0, 960, 640, kBlue)) << "no tile is off yet";
    advance(1.0f);
    EXPECT_TRUE(regionNear(0, 0, 960, 640, kGreen)) << "every tile is off";
}

TEST_F(TransitionFrameTest, AFadeThroughRedIsOpaqueRedAtItsMiddle)
{
    start(CCTransitionFade::transitionWithDuration(2, green, ccc3(255, 0, 0)));
    EXPECT_TRUE(pixelNear(480, 320, kBlue)) << "transparent at the start";
    advance(0.5f);
    // The colour becomes opaque over the first of the two seconds. After 0.5 s it is half opaque,
    // so red over blue mixes to about 128 red and 127 blue.
    const Rgb quarter = readPixel(480, 320);
    EXPECT_NEAR(quarter.r, 128, 3);
    EXPECT_NEAR(quarter.b, 127, 3);
    advance(0.5f);
    EXPECT_TRUE(regionNear(0, 0, 960, 640, kRed));
    EXPECT_FALSE(blue->getIsVisible()) << "the scenes swap under the colour";
    EXPECT_TRUE(green->getIsVisible());
    advance(1.0f);
    EXPECT_TRUE(pixelNear(480, 320, kGreen)) << "transparent again";
    EXPECT_EQ(director->getRunningScene(), green);
}

TEST_F(TransitionFrameTest, APageTurnShowsBothScenesHalfWay)
{
    for (bool backwards : {false, true})
    {
        SCOPED_TRACE(backwards ? "backwards" : "forwards");
        // The previous pass ended on green, so blue is put back before each turn.
        director->replaceScene(blue);
        step();
        start(CCTransitionPageTurn::transitionWithDuration(2, green, backwards));
        // Backwards the incoming page starts curled all the way, nearly out of sight.
        EXPECT_GE(countNear(lattice(), kBlue), 80);
        // One of two seconds: both the turning page and the scene beneath it must cover at least
        // 10 of the 96 samples.
        advance(1.0f);
        const std::vector<Rgb> middle = lattice();
        EXPECT_GE(countNear(middle, kBlue), 10);
        EXPECT_GE(countNear(middle, kGreen), 10);
        // Makes 2.25 s in all, one frame past the end, so the incoming scene runs alone and fills
        // all 96 samples.
        advance(1.25f);
        EXPECT_EQ(director->getRunningScene(), green);
        EXPECT_EQ(countNear(lattice(), kGreen), 96);
    }
}

TEST_F(TransitionFrameTest, TheCrossFadeMixesStillPicturesOfBothScenes)
{
    hideSoon(greenLayer);
    start(CCTransitionCrossFade::transitionWithDuration(1, green));
    advance(0.5f);
    ASSERT_FALSE(greenLayer->getIsVisible()) << "the live scene changed";
    const Rgb middle = readPixel(480, 320);
    EXPECT_LE(middle.r, 2);
    // The live layer is hidden by now, so green can come only from the picture taken earlier; the
    // wide tolerance leaves room for how the two pictures blend.
    EXPECT_NEAR(middle.g, 128, 30) << "the incoming picture still shows the layer";
    EXPECT_GE(middle.b, 40);
    advance(0.75f);
    EXPECT_EQ(director->getRunningScene(), green);
}

TEST_F(TransitionFrameTest, TheRadialWipesEatAStillPictureInOppositeDirections)
{
    std::vector<Rgb> sides[2];
    for (int clockwise = 0; clockwise < 2; ++clockwise)
    {
        director->replaceScene(blue);
        step();
        // The previous pass left the layer hidden, and the wipe's picture has to be taken with it
        // showing.
        blueLayer->setIsVisible(true);
        hideSoon(blueLayer);
        CCTransitionScene* pWipe = clockwise ? CCTransitionRadialCW::transitionWithDuration(1, green)
                                             : CCTransitionRadialCCW::transitionWithDuration(1, green);
        start(pWipe);
        EXPECT_TRUE(regionNear(0, 0, 960, 640, kBlue)) << "the whole picture at first";
        advance(0.5f);
        ASSERT_FALSE(blueLayer->getIsVisible());
        // The points lie 240 pixels left and right of the centre, at x 480. Half-way round, the
        // wipe has cleared one side only, so exactly one of them is still blue.
        sides[clockwise] = {readPixel(240, 320), readPixel(720, 320)};
        EXPECT_TRUE(colorNear(sides[clockwise][0], kBlue) != colorNear(sides[clockwise][1], kBlue))
            << sides[clockwise][0] << " " << sides[clockwise][1];
        advance(0.75f);
        EXPECT_EQ(director->getRunningScene(), green);
    }
    // Reversing the direction mirrors the result: the left sample of one wipe equals the right
    // sample of the other.
    EXPECT_EQ(sides[0][0], sides[1][1]);
    EXPECT_EQ(sides[0][1], sides[1][0]);
}

TEST_F(TransitionFrameTest, WithoutARenderTextureTheWipesFinishAtOnce)
{
    // No texture of the window's size in pixels can be made at this scale.
    director->setContentScaleFactor(64);
    for (bool bCrossFade : {true, false})
    {
        // Each pass ends on the other scene, so the cross fade goes from blue to green and the
        // radial wipe from green back to blue.
        CCScene* pOther = director->getRunningScene() == blue ? green : blue;
        CCTransitionScene* pTransition =
            bCrossFade
                ? static_cast<CCTransitionScene*>(CCTransitionCrossFade::transitionWithDuration(5, pOther))
                : CCTransitionRadialCW::transitionWithDuration(5, pOther);
        director->replaceScene(pTransition);
        step();
        step();
        // Two frames are far short of the 5 s duration, so the incoming scene can be running only
        // if the transition ended itself early.
        EXPECT_EQ(director->getRunningScene(), pOther);
        // Touch dispatch is off during a transition, so the early end has to switch it on again.
        EXPECT_TRUE(CCTouchDispatcher::sharedDispatcher()->isDispatchEvents());
    }
}

TEST_F(TransitionFrameTest, SlideInRightPushesTheOutgoingSceneOutWithAnEasedMove)
{
    start(CCTransitionSlideInR::transitionWithDuration(1, green));
    // The incoming scene starts half a point short of the window's width: 960 - 0.5.
    EXPECT_EQ(green->getPosition(), CCPoint(959.5f, 0));
    EXPECT_EQ(blue->getPosition(), CCPointZero);
    advance(0.5f);
    // Eased out with rate 2: the square root of the time.
    const float moved = 959.5f * std::sqrt(0.5f);
    // The distance moved is 959.5 * 0.7071, about 678.5. Green therefore stands near x 281 and
    // blue near -678.5, which puts the seam between the pixels read at 200 and 400.
    EXPECT_NEAR(green->getPosition().x, 959.5f - moved, 0.05f);
    EXPECT_NEAR(blue->getPosition().x, -moved, 0.05f);
    EXPECT_TRUE(pixelNear(200, 320, kBlue));
    EXPECT_TRUE(pixelNear(400, 320, kGreen));
}

TEST_F(TransitionFrameTest, AFlipTurnsTheOutgoingSceneTheWayItsOrientationSays)
{
    for (int orientation : {kOrientationLeftOver, kOrientationRightOver})
    {
        SCOPED_TRACE(orientation);
        director->replaceScene(blue);
        step();
        // The earlier pass turned this camera, so it is set back before its eye position is
        // compared again.
        blue->getCamera()->restore();
        start(CCTransitionFlipX::transitionWithDuration(2, green, orientation));
        advance(0.5f);
        // A quarter of the way: the outgoing camera has turned by 45 degrees about z, one way or the other.
        float eyeX, eyeY, eyeZ, centreX, centreY, centreZ;
        blue->getCamera()->getEyeXYZ(&eyeX, &eyeY, &eyeZ);
        blue->getCamera()->getCenterXYZ(&centreX, &centreY, &centreZ);
        EXPECT_EQ(eyeX > centreX, orientation == kOrientationRightOver) << eyeX << " " << centreX;
        // The incoming scene stays hidden during the first half, while the outgoing one turns
        // away.
        EXPECT_FALSE(green->getIsVisible());
        advance(2.0f);
        EXPECT_EQ(director->getRunningScene(), green);
    }
}

TEST_F(TransitionFrameTest, TheGridsFollowTheWindowsShape)
{
    // Tile grids have 12 rows and 12 times the width-to-height ratio in columns: 960/640 gives 18,
    // 1024/768 gives 16 and a square 12. Page turns use 16 by 12 for a wide window and 12 by 16
    // otherwise.
    struct Case
    {
        int width, height;
        bool pageTurn;
        ccGridSize grid;
    };
    // A square window turns the page as a tall one does.
    const Case cases[] = {
        {960, 640, true, ccg(16, 12)},   {720, 720, true, ccg(12, 16)},  {960, 640, false, ccg(18, 12)},
        {1024, 768, false, ccg(16, 12)}, {720, 720, false, ccg(12, 12)},
    };
    // The window in points is the window itself.
    static_cast<CCDirectorMac*>(director)->setResizeMode(kCCDirectorResize_NoScale);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(::testing::Message()
                     << c.width << "x" << c.height << (c.pageTurn ? " page turn" : " tiles"));
        reopenView(c.width, c.height);
        ASSERT_EQ(director->getWinSize(), CCSize(c.width, c.height));
        // Each case ends on the scene it brought in, so the roles swap from case to case.
        CCScene* pOther = director->getRunningScene() == blue ? green : blue;
        CCScene* pOut = director->getRunningScene();
        start(c.pageTurn ? static_cast<CCTransitionScene*>(
                               CCTransitionPageTurn::transitionWithDuration(0.5f, pOther, false))
                         : CCTransitionFadeDown::transitionWithDuration(0.5f, pOther));
        ASSERT_NE(pOut->getGrid(), nullptr);
        EXPECT_EQ(pOut->getGrid()->getGridSize().x, c.grid.x);
        EXPECT_EQ(pOut->getGrid()->getGridSize().y, c.grid.y);
        advance(0.5f);
        ASSERT_EQ(director->getRunningScene(), pOther);
        // The fixture's reference keeps the outgoing scene readable after it has left. Either no
        // grid or an inactive one counts as stopped.
        EXPECT_FALSE(pOut->getGrid() && pOut->getGrid()->getIsActive()) << "the grid stopped at the end";
    }
}

TEST_F(TransitionFrameTest, TheJumpZoomJumpsEachSceneByTheWindowsWidthInItsOwnQuarter)
{
    // The one second falls into quarters: the outgoing scene shrinks, then jumps away; the
    // incoming one jumps in, then grows.
    start(CCTransitionJumpZoom::transitionWithDuration(1, green));
    EXPECT_EQ(green->getPosition(), CCPoint(960, 0));
    EXPECT_FLOAT_EQ(green->getScale(), 0.5f);
    advance(0.5f);
    EXPECT_EQ(blue->getPosition(), CCPoint(-960, 0)) << "the outgoing jump ends half-way";
    EXPECT_FLOAT_EQ(blue->getScale(), 0.5f);
    EXPECT_EQ(green->getPosition(), CCPoint(960, 0)) << "the incoming jump begins";
    // At 0.75 s the third quarter is over, so green has landed at the origin.
    advance(0.25f);
    EXPECT_EQ(green->getPosition(), CCPointZero);
    EXPECT_EQ(blue->getPosition(), CCPoint(-960, 0)) << "the outgoing scene's jump is not run again";
}

TEST_F(TransitionFrameTest, ScreensLeftDuringAFadeAreFreedAndTheLastOneRunsAndDraws)
{
    using Leave = void (*)(CCDirector*, CCScene*, std::function<void()>);
    // Each entry cuts a running fade short in its own way; the callback draws a single frame and
    // is used only between the push and the pop.
    const std::pair<const char*, Leave> leaves[] = {
        {"by another fade", [](CCDirector* d, CCScene* p, std::function<void()>)
         { d->replaceScene(CCTransitionFade::transitionWithDuration(1, p)); }},
        {"by a plain scene", [](CCDirector* d, CCScene* p, std::function<void()>) { d->replaceScene(p); }},
        {"by a pushed scene, popped again",
         [](CCDirector* d, CCScene* p, std::function<void()> frame)
         {
             d->pushScene(p);
             // The frame brings the pushed scene on stage, so the pop has to return to the
             // interrupted fade.
             frame();
             d->popScene();
         }},
        {"by a page turn", [](CCDirector* d, CCScene* p, std::function<void()>)
         { d->replaceScene(CCTransitionPageTurn::transitionWithDuration(1, p, false)); }},
    };
    for (const auto& [name, leave] : leaves)
    {
        SCOPED_TRACE(name);
        for (int i = 0; i < 5; ++i)
        {
            director->replaceScene(CCTransitionFade::transitionWithDuration(1, screen(kBlue)));
            // Three frames: one to enter, one at time 0 and one at 0.25 s. The fade is thus left
            // in its first half, before its scenes swap.
            advance(0.75f);
            leave(director, screen(kGreen), [this] { step(); });
            // Two frames let the replacement enter and start but not finish, so a replacement that
            // is itself a transition is cut short by the next round.
            advance(0.5f);
        }
        CountedNode* pTurning = nullptr;
        CCScene* pLast = screen(kRed, &pTurning);
        director->replaceScene(CCTransitionFade::transitionWithDuration(1, pLast));
        // Eight frames, two of them spent on entering and time 0, give 1.5 s of running time,
        // enough for the 1 s fade to end.
        advance(2.0f);
        ASSERT_EQ(director->getRunningScene(), pLast);
        // The five rounds made ten screens, each with a counted node; all ten must be gone,
        // leaving the one just shown.
        EXPECT_EQ(CountedNode::live, 1) << "only the last screen's node is alive";
        const float rotation = pTurning->getRotation();
        step();
        // At 90 degrees a second, one frame turns the node by 22.5 degrees.
        EXPECT_NE(pTurning->getRotation(), rotation) << "the last screen runs";
        EXPECT_TRUE(regionNear(0, 0, 960, 640, kRed));
        EXPECT_TRUE(CCTouchDispatcher::sharedDispatcher()->isDispatchEvents());
        // Replacing the last screen must free its node too, so the next way of leaving starts from
        // a count of zero.
        director->replaceScene(blue);
        step();
        EXPECT_EQ(CountedNode::live, 0);
    }
}

TEST_F(TransitionFrameTest, ColourLayersDrawnAsClearsGiveTheFramesOfTheirQuads)
{
    using Make = CCTransitionScene* (*)(CCScene*);
    const std::pair<const char*, Make> transitions[] = {
        {"slide in",
         [](CCScene* p) -> CCTransitionScene* { return CCTransitionSlideInL::transitionWithDuration(1, p); }},
        {"fade",
         [](CCScene* p) -> CCTransitionScene*
         { return CCTransitionFade::transitionWithDuration(1, p, ccc3(255, 0, 0)); }},
        {"flip",
         [](CCScene* p) -> CCTransitionScene*
         { return CCTransitionFlipX::transitionWithDuration(1, p, kOrientationLeftOver); }},
        {"page turn",
         [](CCScene* p) -> CCTransitionScene*
         { return CCTransitionPageTurn::transitionWithDuration(1, p, false); }},
        {"cross fade",
         [](CCScene* p) -> CCTransitionScene*
         { return CCTransitionCrossFade::transitionWithDuration(1, p); }},
    };
    for (const auto& [name, make] : transitions)
    {
        SCOPED_TRACE(name);
        std::vector<std::uint8_t> middles[2];
        // The quads are drawn first into slot 0 and the clears into slot 1, under otherwise equal
        // conditions.
        for (bool bClears : {false, true})
        {
            ColorFillClear::setEnabled(bClears);
            director->replaceScene(blue);
            step();
            // The flip turns the scenes' cameras; both are set back so that each run starts from
            // the same view.
            blue->getCamera()->restore();
            green->getCamera()->restore();
            start(make(green));
            advance(0.25f);
            middles[bClears] = readRgba(0, 0, 960, 640);
            // Carries the 1 s transition past its end, so the next run does not start in the
            // middle of this one.
            advance(1.0f);
        }
        // Compares every byte of the window, 960 * 640 * 4 = 2,457,600, with no tolerance.
        EXPECT_TRUE(middles[0] == middles[1]);
    }
    // The setting is static and outlives the test, so clears are left on for whatever runs next.
    ColorFillClear::setEnabled(true);
}

} // namespace
} // namespace testing
} // namespace engine2d
