// Ribbons and motion streaks: points, texture repeat, fading, segments, and trails drawn for real.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "CCMotionStreak.h"
#include "CCRibbon.h"
#include "ImageFixtures.h"
#include "SpriteFixtures.h"
#include "TempDir.h"

namespace engine2d
{
namespace
{

using testing::kBlack;
using testing::kRed;
using testing::pixelNear;
using testing::Rgb;
using testing::SpriteGlTest;

// Feeds points to ribbons and motion streaks and checks the vertex, texture and colour arrays of
// their segments, then the pixels they draw. Each test starts with a white image in its own
// folder, which ribbon() turns into a red band. addPointAt fills segments, update ages the points,
// and the effects of fading are looked at after a draw. RibbonBand runs the same drawing check
// over several fade settings, and the last tests cover streaks and objects that were never
// initialised.
class RibbonTest : public SpriteGlTest
{
  protected:
    void SetUp() override
    {
        // The base set-up runs first because creating a ribbon loads a texture.
        SpriteGlTest::SetUp();
        // 8 x 8 pixels of four bytes, all 0xff, make opaque white, so the ribbon's own colour
        // comes through unchanged.
        const imagefixture::Bytes bytes = imagefixture::rgbaPng(8, 8, imagefixture::Bytes(8 * 8 * 4, 0xff));
        whitePath = dir.writeFile("white.png", std::string(bytes.begin(), bytes.end()));
    }

    // The tests do not release what this returns; only objects they make with new are released by
    // hand. The length is the distance along the band that one repeat of the texture covers.
    CCRibbon* ribbon(float fade, float length = 32)
    {
        return CCRibbon::ribbonWithWidth(10, whitePath.c_str(), length, ccc4(255, 0, 0, 255), fade);
    }

    testing::TempDir dir;
    std::string whitePath;
};

CCRibbonSegment* segmentAt(CCRibbon* ribbon, unsigned int index)
{
    return ribbon->getSegments()->getObjectAtIndex(index);
}

TEST_F(RibbonTest, StartsWithOneEmptySegmentAndFailsWithoutItsImage)
{
    CCRibbon* r = ribbon(1);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->getSegments()->count(), 1u);
    // m_uEnd counts points, not vertices or floats, so 0 means that nothing can be drawn yet.
    EXPECT_EQ(segmentAt(r, 0)->m_uEnd, 0u);
    EXPECT_EQ(r->getBlendFunc().src, static_cast<GLenum>(GL_SRC_ALPHA));
    EXPECT_EQ(CCRibbon::ribbonWithWidth(10, dir.pathOf("missing.png").c_str(), 32, ccc4(0, 0, 0, 0), 1),
              nullptr);
    EXPECT_EQ(CCRibbon::ribbonWithWidth(10, nullptr, 32, ccc4(0, 0, 0, 0), 1), nullptr);
    EXPECT_EQ(CCMotionStreak::streakWithFade(1, 5, nullptr, 10, 32, ccc4(0, 0, 0, 0)), nullptr);
}

TEST_F(RibbonTest, FirstPointOnlyRecordsAndTheSecondMakesTheFirstQuad)
{
    CCRibbon* r = ribbon(1);
    r->addPointAt(CCPoint(0, 0), 10);
    EXPECT_EQ(segmentAt(r, 0)->m_uEnd, 0u);
    r->addPointAt(CCPoint(64, 0), 10);
    CCRibbonSegment* s = segmentAt(r, 0);
    ASSERT_EQ(s->m_uEnd, 2u);
    // Moving along +x each point's vertices lie 5 above and 5 below it.
    const float expected[12] = {0, 5, 0, 0, -5, 0, 64, 5, 0, 64, -5, 0};
    for (int i = 0; i < 12; ++i)
        EXPECT_NEAR(s->m_pVerts[i], expected[i], 1e-4f) << "coordinate " << i;
    // Each point has four texture values, a pair for each vertex: index 1 runs along the band at
    // the first point, 5 does so at the second, and 6 runs across it at the second point's other
    // vertex.
    EXPECT_FLOAT_EQ(s->m_pCoords[1], 0);
    EXPECT_FLOAT_EQ(s->m_pCoords[5], 2) << "64 pixels over a length of 32 repeat the texture twice";
    EXPECT_FLOAT_EQ(s->m_pCoords[6], 1);
}

TEST_F(RibbonTest, PointsFadeOverTheFadeTimeAndGoWhenFaded)
{
    CCRibbon* r = ribbon(1);
    r->addPointAt(CCPoint(0, 0), 10);
    r->addPointAt(CCPoint(10, 0), 10);
    CCRibbonSegment* s = segmentAt(r, 0);
    r->update(0.5f);
    r->draw();
    // Half of the one second fade is over, and 255 * 0.5 = 127.5 is cut to 127. Colours take four
    // bytes a vertex, so 3 and 7 are the alphas of the first point's two vertices, while red at 0
    // stays full.
    EXPECT_EQ(s->m_pColors[3], 127);
    EXPECT_EQ(s->m_pColors[7], 127);
    EXPECT_EQ(s->m_pColors[0], 255);
    EXPECT_EQ(s->m_uBegin, 0u);
    r->update(0.6f);
    r->draw();
    // The age is now 0.5 + 0.6 = 1.1 seconds, past the fade time, so m_uBegin has moved over both
    // points and equals m_uEnd.
    EXPECT_EQ(s->m_uBegin, 2u);
    EXPECT_EQ(s->m_pColors[3], 0);
    testing::expectEngineGlDefaults();
}

TEST_F(RibbonTest, FullSegmentContinuesInAFreshOneWithoutAGap)
{
    // A fade of 0 means the points never fade, so only the number of points decides when a segment
    // ends.
    CCRibbon* r = ribbon(0);
    for (int i = 0; i < 50; ++i)
        r->addPointAt(CCPoint(static_cast<float>(i * 4), 0), 10);
    EXPECT_EQ(r->getSegments()->count(), 1u) << "50 points fill one segment";
    r->addPointAt(CCPoint(200, 0), 10);
    ASSERT_EQ(r->getSegments()->count(), 2u);
    CCRibbonSegment* first = segmentAt(r, 0);
    CCRibbonSegment* second = segmentAt(r, 1);
    EXPECT_EQ(first->m_uEnd, 50u);
    // The new segment holds two points after one call: a copy of the last point of the full one,
    // then the new point. Without the copy, the band would break between x = 196 and x = 200.
    EXPECT_EQ(second->m_uEnd, 2u);
    // Point 49 is the last of the 50 and its six floats start at 49 * 6 = 294. The texture value
    // below is taken from 49 * 4 + 1 = 197, so the pattern runs on as well.
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(second->m_pVerts[i], first->m_pVerts[49 * 6 + i]);
    EXPECT_EQ(second->m_pCoords[1], first->m_pCoords[49 * 4 + 1]);
}

TEST_F(RibbonTest, FinishedSegmentsAreReusedFromThePool)
{
    CCRibbon* r = ribbon(1);
    // These 52 points fill the first segment and leave three in the second: the copy of point 49,
    // then 50 and 51.
    for (int i = 0; i <= 51; ++i)
        r->addPointAt(CCPoint(static_cast<float>(i * 4), 0), 10);
    CCRibbonSegment* first = segmentAt(r, 0);
    // Five seconds is well past the fade time of one, so the points of the first segment are all
    // gone and it can finish.
    r->update(5);
    r->draw();
    r->draw();
    EXPECT_TRUE(first->m_bFinished);
    // The second segment goes on from three points, so 52 to 98 bring it to 50 and point 99 needs
    // another segment. That one has to come from the pool, which is then empty.
    for (int i = 52; i <= 100; ++i)
        r->addPointAt(CCPoint(static_cast<float>(i * 4), 0), 10);
    EXPECT_EQ(r->getSegments()->count(), 2u);
    EXPECT_EQ(segmentAt(r, 1), first) << "the pooled segment continues the band";
    EXPECT_EQ(r->getDeletedSegments()->count(), 0u);
}

// A horizontal band from (100, 300) to (300, 300), 20 wide.
struct BandCase
{
    const char* name;
    float fade;
    // Seconds passed to update before drawing; 0 skips the call, so the band is drawn without any
    // update.
    float updateBy;
    Rgb onBand;
};

class RibbonBand : public RibbonTest, public ::testing::WithParamInterface<BandCase>
{
};

TEST_P(RibbonBand, DrawsTheBandInItsColour)
{
    const BandCase& c = GetParam();
    CCRibbon* r = CCRibbon::ribbonWithWidth(20, whitePath.c_str(), 32, ccc4(255, 0, 0, 255), c.fade);
    r->addPointAt(CCPoint(100, 300), 20);
    r->addPointAt(CCPoint(300, 300), 20);
    if (c.updateBy > 0)
        r->update(c.updateBy);
    r->visit();
    testing::expectEngineGlDefaults();
    EXPECT_TRUE(pixelNear(200, 300, c.onBand)) << c.name;
    // The band is 20 wide and covers y from 290 to 310, so 320 must stay black.
    EXPECT_TRUE(pixelNear(200, 320, kBlack)) << c.name;
}

// The case name becomes part of the test's name, so it must be unique and hold only letters,
// digits and underscores. The last two cases both wait 3 seconds, and only the one with a fade
// time of 1 vanishes.
INSTANTIATE_TEST_SUITE_P(Bands, RibbonBand,
                         ::testing::Values(BandCase{"NeverUpdated", 1, 0, kRed},
                                           BandCase{"NeverFading", 0, 3, kRed},
                                           BandCase{"FadedOut", 1, 3, kBlack}),
                         [](const ::testing::TestParamInfo<BandCase>& info) { return info.param.name; });

TEST_F(RibbonTest, StreakTrailsAMovingNodeAndStandingStillAddsNothing)
{
    // The fade of 1000 seconds keeps the trail practically solid over the few seconds simulated
    // here; 5 is the distance the node must move before a new point is added.
    CCMotionStreak* streak =
        CCMotionStreak::streakWithFade(1000, 5, whitePath.c_str(), 20, 32, ccc4(255, 0, 0, 255));
    ASSERT_NE(streak, nullptr);
    CCRibbon* r = streak->getRibbon();
    ASSERT_EQ(r->getParent(), streak);
    EXPECT_EQ(streak->getTexture(), r->getTexture());

    streak->setPosition(CCPoint(100, 200));
    streak->updateMotion(0.1f);
    streak->updateMotion(0.1f);
    // Three pixels from the recorded point is less than the 5 needed, so this update adds nothing.
    streak->setPosition(CCPoint(103, 200));
    streak->updateMotion(0.1f);
    EXPECT_EQ(segmentAt(r, 0)->m_uEnd, 0u) << "within the threshold only the first point is recorded";
    for (float x = 110; x <= 300; x += 10)
    {
        streak->setPosition(CCPoint(x, 200));
        streak->updateMotion(0.1f);
    }
    // The ribbon is a child of the streak, so it takes the negated position to cancel the parent's
    // movement. Otherwise the whole trail would move along with the node.
    EXPECT_TRUE(CCPoint::CCPointEqualToPoint(r->getPosition(), CCPoint(-300, -200)));
    EXPECT_GT(segmentAt(r, 0)->m_uEnd, 10u);
    streak->visit();
    EXPECT_TRUE(pixelNear(150, 200, kRed)) << "the trail stays where the node was";
    EXPECT_TRUE(pixelNear(250, 200, kRed));
    EXPECT_TRUE(pixelNear(150, 240, kBlack));
}

TEST_F(RibbonTest, StreakWithoutRibbonAndRibbonWithoutInitDoNothing)
{
    // Made with new and no init, the streak has no ribbon, so each call that would pass through to
    // one has to cope with null.
    CCMotionStreak* streak = new CCMotionStreak();
    streak->updateMotion(1);
    streak->setTexture(nullptr);
    streak->setBlendFunc(ccBlendFunc{GL_ONE, GL_ONE});
    EXPECT_EQ(streak->getTexture(), nullptr);
    EXPECT_EQ(streak->getRibbon(), nullptr);
    streak->release();

    CCRibbon* bare = new CCRibbon();
    bare->addPointAt(CCPoint(1, 1), 4);
    bare->draw();
    bare->setTexture(nullptr);
    EXPECT_TRUE(CCSize::CCSizeEqualToSize(bare->getContentSize(), CCSizeZero));
    bare->release();
    testing::expectEngineGlDefaults();
}

TEST_F(RibbonTest, SegmentDescribesItselfAndSideOfLineTellsTheSide)
{
    CCRibbonSegment* segment = new CCRibbonSegment();
    char* text = segment->description();
    EXPECT_STREQ(text, "<CCRibbonSegment | end = 0, begin = 0>");
    // The description is a new[] array owned by the caller.
    delete[] text;
    segment->release();
    CCRibbon* r = ribbon(1);
    // Only the sign matters: looking from the first line point to the second, here towards -x, a
    // point on the right gives a positive value and one on the left a negative value.
    EXPECT_GT(r->sideOfLine(CCPoint(0, 1), CCPoint(1, 0), CCPoint(-1, 0)), 0);
    EXPECT_LT(r->sideOfLine(CCPoint(0, -1), CCPoint(1, 0), CCPoint(-1, 0)), 0);
}

} // namespace
} // namespace engine2d
