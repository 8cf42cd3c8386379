// Drawing primitives: the vertices GL receives (through GL feedback), the pixels they light, the GL state
// after.
#include <gtest/gtest.h>

#include <GL/gl.h>

#include <cmath>
#include <string>
#include <vector>

#include "CCDrawingPrimitives.h"
#include "EngineDoubles.h"
#include "EngineGlState.h"
#include "GlTest.h"
#include "Pixels.h"

using namespace engine2d;
using engine2d::testing::DirectorState;
using engine2d::testing::pixelNear;
using engine2d::testing::Rgb;

namespace
{

const Rgb kWhite{255, 255, 255};
const Rgb kBlack{0, 0, 0};
// Feedback coordinates come back in window pixels; drawings are moved here so that nothing is clipped.
const float kOrigin = 100.0f;

struct Segment
{
    CCPoint from;
    CCPoint to;
};

// What one drawing call sent to GL, in window pixels.
struct Feedback
{
    std::vector<CCPoint> points;
    std::vector<Segment> segments;
};

class DrawingPrimitivesTest : public engine2d::testing::GlTest
{
  protected:
    void SetUp() override
    {
        GlTest::SetUp();
        DirectorState::reset();
        engine2d::testing::useEngineGlDefaults();
        glColor4ub(255, 255, 255, 255);
    }
    void TearDown() override
    {
        DirectorState::reset();
        GlTest::TearDown();
    }

    template <class Draw> Feedback capture(Draw draw)
    {
        std::vector<GLfloat> buffer(1 << 16);
        glFeedbackBuffer(static_cast<GLsizei>(buffer.size()), GL_2D, buffer.data());
        glRenderMode(GL_FEEDBACK);
        glPushMatrix();
        glTranslatef(kOrigin, kOrigin, 0.0f);
        draw();
        glPopMatrix();
        GLint used = glRenderMode(GL_RENDER);
        EXPECT_GE(used, 0) << "feedback buffer overflow";
        Feedback feedback;
        auto at = [&](GLint i) { return CCPoint(buffer[i] - kOrigin, buffer[i + 1] - kOrigin); };
        for (GLint i = 0; i < used;)
        {
            GLint token = static_cast<GLint>(buffer[i]);
            if (token == GL_POINT_TOKEN)
            {
                feedback.points.push_back(at(i + 1));
                i += 3;
            }
            else if (token == GL_LINE_TOKEN || token == GL_LINE_RESET_TOKEN)
            {
                feedback.segments.push_back(Segment{at(i + 1), at(i + 3)});
                i += 5;
            }
            else
            {
                ADD_FAILURE() << "unexpected feedback token " << token;
                break;
            }
        }
        return feedback;
    }
};

::testing::AssertionResult near(CCPoint actual, CCPoint expected)
{
    const float tolerance = 1e-3f;
    if (std::fabs(actual.x - expected.x) <= tolerance && std::fabs(actual.y - expected.y) <= tolerance)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "(" << actual.x << ", " << actual.y << ") instead of ("
                                         << expected.x << ", " << expected.y << ")";
}

// A strip through the points, as feedback reports it: one segment per neighbouring pair.
void expectStrip(const Feedback& feedback, const std::vector<CCPoint>& strip)
{
    ASSERT_EQ(feedback.segments.size(), strip.size() - 1);
    for (size_t i = 0; i + 1 < strip.size(); ++i)
    {
        EXPECT_TRUE(near(feedback.segments[i].from, strip[i])) << "segment " << i;
        EXPECT_TRUE(near(feedback.segments[i].to, strip[i + 1])) << "segment " << i;
    }
}

TEST_F(DrawingPrimitivesTest, CircleIsAClosedStripFromItsStartAngle)
{
    std::vector<CCPoint> rim = {{10, 0}, {0, 10}, {-10, 0}, {0, -10}, {10, 0}};
    expectStrip(capture([] { ccDrawCircle(CCPoint(0, 0), 10, 0, 4, false); }), rim);

    rim.push_back(CCPoint(0, 0));
    expectStrip(capture([] { ccDrawCircle(CCPoint(0, 0), 10, 0, 4, true); }), rim);

    // A quarter turn of start angle moves the first rim point to the top; the centre moves all of it.
    expectStrip(capture([] { ccDrawCircle(CCPoint(5, 5), 10, 1.5707964f, 2, false); }),
                {{5, 15}, {5, -5}, {5, 15}});
}

TEST_F(DrawingPrimitivesTest, BezierCurvesRunFromOriginToDestination)
{
    expectStrip(capture([] { ccDrawQuadBezier(CCPoint(0, 0), CCPoint(50, 80), CCPoint(40, 10), 1); }),
                {{0, 0}, {40, 10}});
    // At t = 1/2: (1/4)·origin + (1/2)·control + (1/4)·destination.
    expectStrip(capture([] { ccDrawQuadBezier(CCPoint(0, 0), CCPoint(20, 40), CCPoint(40, 0), 2); }),
                {{0, 0}, {20, 20}, {40, 0}});
    // At t = 1/2: (1/8)·origin + (3/8)·control1 + (3/8)·control2 + (1/8)·destination.
    expectStrip(
        capture([] { ccDrawCubicBezier(CCPoint(0, 0), CCPoint(0, 40), CCPoint(40, 40), CCPoint(40, 0), 2); }),
        {{0, 0}, {20, 30}, {40, 0}});
}

TEST_F(DrawingPrimitivesTest, PolygonsOpenOrClosed)
{
    const CCPoint triangle[] = {{0, 0}, {30, 0}, {0, 20}};
    expectStrip(capture([&] { ccDrawPoly(triangle, 3, true); }), {{0, 0}, {30, 0}, {0, 20}, {0, 0}});
    expectStrip(capture([&] { ccDrawPoly(triangle, 3, false); }), {{0, 0}, {30, 0}, {0, 20}});
}

TEST_F(DrawingPrimitivesTest, PointsAndLinesAreScaledToPixels)
{
    DirectorState::current().contentScaleFactor = 2.0f;
    CCPoint points[] = {{1, 1}, {2, 3}};

    expectStrip(capture([] { ccDrawLine(CCPoint(1, 1), CCPoint(2, 3)); }), {{2, 2}, {4, 6}});
    Feedback drawn = capture(
        [&]
        {
            ccDrawPoint(CCPoint(5, 6));
            ccDrawPoints(points, 2);
        });
    ASSERT_EQ(drawn.points.size(), 3u);
    EXPECT_TRUE(near(drawn.points[0], CCPoint(10, 12)));
    EXPECT_TRUE(near(drawn.points[1], CCPoint(2, 2)));
    EXPECT_TRUE(near(drawn.points[2], CCPoint(4, 6)));
    expectStrip(capture([&] { ccDrawPoly(points, 2, false); }), {{2, 2}, {4, 6}});
    expectStrip(capture([] { ccDrawCircle(CCPoint(0, 0), 10, 0, 2, false); }), {{20, 0}, {-20, 0}, {20, 0}});
    EXPECT_FLOAT_EQ(points[1].x, 2.0f) << "the caller's points stay as they were";
}

TEST_F(DrawingPrimitivesTest, CountsOutOfRangeDrawNothing)
{
    const CCPoint points[] = {{0, 0}, {10, 10}};
    ::testing::internal::CaptureStdout();
    Feedback drawn = capture(
        [&]
        {
            ccDrawPoints(points, 0);
            ccDrawPoly(points, 0, true);
            ccDrawPoly(points, -3, true);
            ccDrawCircle(CCPoint(0, 0), 10, 0, 0, true);
            ccDrawCircle(CCPoint(0, 0), 10, 0, -1, false);
            ccDrawQuadBezier(CCPoint(0, 0), CCPoint(1, 1), CCPoint(2, 2), 0);
            ccDrawCubicBezier(CCPoint(0, 0), CCPoint(1, 1), CCPoint(2, 2), CCPoint(3, 3), -5);
            // Counts beyond any real drawing are refused before anything is allocated or read.
            ccDrawCircle(CCPoint(0, 0), 10, 0, 0x7fffffff, true);
            ccDrawCubicBezier(CCPoint(0, 0), CCPoint(1, 1), CCPoint(2, 2), CCPoint(3, 3), 0x7fffffff);
            ccDrawPoints(points, 0xffffffffu);
        });
    std::string logged = ::testing::internal::GetCapturedStdout();

    EXPECT_TRUE(drawn.points.empty());
    EXPECT_TRUE(drawn.segments.empty());
    EXPECT_NE(logged.find("kCCDrawMaxVertices"), std::string::npos) << logged;
}

TEST_F(DrawingPrimitivesTest, LeavesTheDefaultStateBehind)
{
    ccDrawLine(CCPoint(0, 0), CCPoint(1, 1));
    engine2d::testing::expectEngineGlDefaults();
}

// Lines through pixel centres light exactly the pixels they cross.
TEST_F(DrawingPrimitivesTest, PrimitivesLightTheirPixels)
{
    const CCPoint corners[] = {{200.5f, 200.5f}, {260.5f, 200.5f}, {260.5f, 240.5f}};
    ccDrawLine(CCPoint(10.5f, 20.5f), CCPoint(60.5f, 20.5f));
    ccDrawPoint(CCPoint(5.5f, 5.5f));
    ccDrawPoly(corners, 3, false);
    ccDrawCircle(CCPoint(400.5f, 300.5f), 40, 0, 64, false);
    ccDrawQuadBezier(CCPoint(500.5f, 100.5f), CCPoint(550.5f, 100.5f), CCPoint(600.5f, 100.5f), 8);

    struct Probe
    {
        int x;
        int y;
        Rgb expected;
    };
    const Probe probes[] = {
        {10, 20, kWhite},   {35, 20, kWhite},   {59, 20, kWhite},   {35, 21, kBlack},   {35, 19, kBlack},
        {5, 5, kWhite},     {6, 5, kBlack},     {230, 200, kWhite}, {260, 220, kWhite}, {230, 220, kBlack},
        {440, 300, kWhite}, {360, 300, kWhite}, {400, 300, kBlack}, {550, 100, kWhite}, {550, 101, kBlack},
    };
    for (const Probe& probe : probes)
        EXPECT_TRUE(pixelNear(probe.x, probe.y, probe.expected)) << probe.x << ", " << probe.y;
}

} // namespace
