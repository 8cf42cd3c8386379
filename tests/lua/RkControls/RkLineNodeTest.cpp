// The line node drawn by the real director: width, colour, smoothing and the GL state it leaves behind.
#include <gtest/gtest.h>

#include <GL/gl.h>

#include "RkLineNode.h"
#include "WidgetFixture.h"

using namespace engine2d;

namespace RkCxControl
{
namespace testing
{
namespace
{

// Blends by alpha while its children draw, so a smoothed line's partial coverage shows in the colour.
class AlphaBlended : public CCNode
{
  public:
    void visit() override
    {
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        CCNode::visit();
        glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    }
};

// Reads the line width, colour and smoothing that the node before it left.
class StateProbe : public CCNode
{
  public:
    void draw() override
    {
        glGetFloatv(GL_LINE_WIDTH, &lineWidth);
        glGetFloatv(GL_CURRENT_COLOR, color);
        smooth = glIsEnabled(GL_LINE_SMOOTH);
        ++draws;
    }
    GLfloat lineWidth = 0;
    GLfloat color[4] = {};
    GLboolean smooth = GL_TRUE;
    int draws = 0;
};

using RkLineNodeTest = WidgetTest;

TEST_F(RkLineNodeTest, DrawsItsWidthInItsColourThroughTheNodeTransform)
{
    RkLineNode* line = RkLineNode::lineWithPoint(CCPoint(0, 0), CCPoint(200, 0), 3, ccc4(255, 128, 0, 255));
    line->setPosition(CCPoint(100, 100.5f));
    scene->addChild(line);
    drawFrame();
    for (int y : {99, 100, 101})
        EXPECT_TRUE(colorNear(pixel(150, y), Rgb{255, 128, 0})) << "row " << y << ": " << pixel(150, y);
    for (int y : {97, 103})
        EXPECT_EQ(pixel(150, y), (Rgb{0, 0, 0})) << "row " << y;
    EXPECT_EQ(pixel(310, 100), (Rgb{0, 0, 0})) << "past the end";
}

TEST_F(RkLineNodeTest, WidthOneIsSmoothedAndOneAndAHalfIsNot)
{
    // A line on a pixel edge: smoothed, it covers the rows on both sides by half.
    AlphaBlended* parent = new AlphaBlended();
    parent->autorelease();
    scene->addChild(parent);
    parent->addChild(
        RkLineNode::lineWithPoint(CCPoint(100, 100), CCPoint(300, 100), 1, ccc4(255, 255, 255, 255)));
    parent->addChild(
        RkLineNode::lineWithPoint(CCPoint(100, 200), CCPoint(300, 200), 1.5f, ccc4(255, 255, 255, 255)));
    drawFrame();
    const Rgb smoothed = pixel(200, 100);
    EXPECT_GT(smoothed.r, 20);
    EXPECT_LT(smoothed.r, 235) << "partial coverage";
    const Rgb sharp = pixel(200, 200).r > 0 ? pixel(200, 200) : pixel(200, 199);
    EXPECT_EQ(sharp, (Rgb{255, 255, 255})) << "full coverage on the rows it hits";
}

TEST_F(RkLineNodeTest, LeavesWidthOneWhiteAndNoSmoothingBehind)
{
    for (float width : {1.0f, 4.0f})
    {
        CCNode* holder = CCNode::node();
        scene->addChild(holder);
        holder->addChild(
            RkLineNode::lineWithPoint(CCPoint(0, 0), CCPoint(50, 50), width, ccc4(10, 20, 30, 40)), 0);
        StateProbe* probe = new StateProbe();
        holder->addChild(probe, 1);
        probe->release();
        drawFrame();
        ASSERT_EQ(probe->draws, 1);
        EXPECT_FLOAT_EQ(probe->lineWidth, 1) << "width " << width;
        EXPECT_FALSE(probe->smooth) << "width " << width;
        for (GLfloat channel : probe->color)
            EXPECT_FLOAT_EQ(channel, 1) << "width " << width;
        scene->removeChild(holder, true);
    }
}

} // namespace
} // namespace testing
} // namespace RkCxControl
