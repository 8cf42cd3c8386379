// The rotation, position and scale actions: the value each writes at a fraction t, their reverses and copies.
#include <gtest/gtest.h>

#include <cfloat>
#include <functional>
#include <vector>

#include "CCActionInterval.h"
#include "CCActionTransform.h"
#include "CCNode.h"
#include "Held.h"

namespace engine2d
{
namespace
{

using testing::Held;

// Checks the transform actions against a shared table of cases, each pairing a prepared node and
// an action factory with the values expected at given fractions t. The tests prepare a node, start
// the action on it and call update directly, so no frame loop or clock is involved. The same table
// serves plain runs, copies and starts without a target. Separate tests cover reverses, repeated
// starts and zero durations, where a start must derive its values afresh from the node it is
// given.
struct Sample
{
    float t;
    std::vector<float> expected;
};

// One action on a fresh node: how the node starts, the action, what to read and what it reads at each t.
struct TransformCase
{
    const char* name;
    // Must run before startWithTarget, since the start reads the node's current values.
    std::function<void(CCNode*)> setUp;
    // A factory rather than a stored action, because starting an action changes its state and
    // several tests walk the same table.
    std::function<CCActionInterval*()> make;
    std::function<std::vector<float>(CCNode*)> read;
    std::vector<Sample> samples;
};

std::vector<float> positionOf(CCNode* pNode)
{
    return {pNode->getPosition().x, pNode->getPosition().y};
}

// One value in a vector, so that rotation, position and scale readers share a signature.
std::vector<float> rotationOf(CCNode* pNode)
{
    return {pNode->getRotation()};
}

std::vector<float> scaleOf(CCNode* pNode)
{
    return {pNode->getScaleX(), pNode->getScaleY()};
}

// The lambda captures by value because it outlives this call's parameters.
std::function<void(CCNode*)> at(float x, float y)
{
    return [=](CCNode* pNode) { pNode->setPosition(CCPoint(x, y)); };
}

std::function<void(CCNode*)> turnedTo(float degrees)
{
    return [=](CCNode* pNode) { pNode->setRotation(degrees); };
}

std::function<void(CCNode*)> scaledTo(float s)
{
    return [=](CCNode* pNode) { pNode->setScale(s); };
}

// The end point comes first, before the control points. CCBezierBy takes all three as offsets from
// the start, CCBezierTo as absolute positions.
ccBezierConfig bezier(CCPoint end, CCPoint control1, CCPoint control2)
{
    ccBezierConfig config;
    config.endPosition = end;
    config.controlPoint_1 = control1;
    config.controlPoint_2 = control2;
    return config;
}

// The action must already be started on pNode. A size mismatch returns from this helper alone, so
// the calling test carries on with its next case.
void expectSamples(CCNode* pNode, CCActionInterval* pAction, const TransformCase& c, const char* what)
{
    for (const Sample& sample : c.samples)
    {
        pAction->update(sample.t);
        const std::vector<float> actual = c.read(pNode);
        ASSERT_EQ(actual.size(), sample.expected.size());
        for (size_t i = 0; i < actual.size(); ++i)
            EXPECT_NEAR(actual[i], sample.expected[i], 1e-3)
                << c.name << " (" << what << ") at t = " << sample.t;
    }
}

const std::vector<TransformCase>& transformCases()
{
    // Rotate-to takes the shorter way round and does not normalise the result: from 350 to 10 the
    // difference of -340 becomes +20, so the node ends at 370. The start is first reduced by whole
    // turns, which makes 750 start from 30. In the jump case two hops share one run, so the peaks
    // of 50 fall at t = 0.25 and 0.75 and the node touches the path at 0.5.
    static const std::vector<TransformCase> cases = {
        {"rotate to 10 from 350 turns +20",
         turnedTo(350),
         [] { return CCRotateTo::actionWithDuration(1, 10); },
         rotationOf,
         {{0, {350}}, {0.5f, {360}}, {1, {370}}}},
        {"rotate to 0 from -190 turns -170",
         turnedTo(-190),
         [] { return CCRotateTo::actionWithDuration(1, 0); },
         rotationOf,
         {{0, {-190}}, {1, {-360}}}},
        {"rotate to 90 from 750 starts from 30",
         turnedTo(750),
         [] { return CCRotateTo::actionWithDuration(1, 90); },
         rotationOf,
         {{0, {30}}, {0.5f, {60}}, {1, {90}}}},
        {"rotate to -170 from 170 crosses 180",
         turnedTo(170),
         [] { return CCRotateTo::actionWithDuration(1, -170); },
         rotationOf,
         {{0.5f, {180}}, {1, {190}}}},
        {"rotate by 90 from 10",
         turnedTo(10),
         [] { return CCRotateBy::actionWithDuration(1, 90); },
         rotationOf,
         {{0.5f, {55}}, {1, {100}}}},
        {"move to",
         at(20, 10),
         [] { return CCMoveTo::actionWithDuration(1, CCPoint(100, 50)); },
         positionOf,
         {{0, {20, 10}}, {0.25f, {40, 20}}, {1, {100, 50}}}},
        {"move by",
         at(10, 10),
         [] { return CCMoveBy::actionWithDuration(2, CCPoint(100, -20)); },
         positionOf,
         {{0.5f, {60, 0}}, {1, {110, -10}}}},
        {"jump by: two hops of 50",
         at(0, 0),
         [] { return CCJumpBy::actionWithDuration(1, CCPoint(100, 0), 50, 2); },
         positionOf,
         {{0.25f, {25, 50}}, {0.5f, {50, 0}}, {0.75f, {75, 50}}, {1, {100, 0}}}},
        {"jump to: the hop rides on the straight path",
         at(40, 0),
         [] { return CCJumpTo::actionWithDuration(1, CCPoint(100, 20), 10, 1); },
         positionOf,
         {{0.5f, {70, 20}}, {1, {100, 20}}}},
        {"bezier by",
         at(10, 10),
         [] {
             // At t = 0.5 the cubic weights are 1/8, 3/8, 3/8 and 1/8. The offset is x = 37.5 +
             // 12.5 = 50 and y = 37.5 + 37.5 = 75, which added to the start (10, 10) gives (60,
             // 85).
             return CCBezierBy::actionWithDuration(1, bezier({100, 0}, {0, 100}, {100, 100}));
         },
         positionOf,
         {{0, {10, 10}}, {0.5f, {60, 85}}, {1, {110, 10}}}},
        {"bezier to",
         at(10, 10),
         [] {
             // These are the points of the previous case with the start (10, 10) added, so both
             // cases expect the same samples.
             return CCBezierTo::actionWithDuration(1, bezier({110, 10}, {10, 110}, {110, 110}));
         },
         positionOf,
         {{0, {10, 10}}, {0.5f, {60, 85}}, {1, {110, 10}}}},
        {"scale to one factor",
         scaledTo(1),
         [] { return CCScaleTo::actionWithDuration(1, 2); },
         scaleOf,
         {{0.5f, {1.5f, 1.5f}}, {1, {2, 2}}}},
        {"scale to two factors",
         scaledTo(1),
         [] { return CCScaleTo::actionWithDuration(1, 2, 3); },
         scaleOf,
         {{0.5f, {1.5f, 2}}, {1, {2, 3}}}},
        {"scale by 2 from 1.5",
         scaledTo(1.5f),
         [] { return CCScaleBy::actionWithDuration(1, 2); },
         scaleOf,
         {{0.5f, {2.25f, 2.25f}}, {1, {3, 3}}}},
        {"scale by two factors",
         scaledTo(2),
         [] { return CCScaleBy::actionWithDuration(1, 2, 0.5f); },
         scaleOf,
         {{1, {4, 1}}}},
    };
    return cases;
}

TEST(TransformAction, EachWritesItsFormulaAtTheSamplePoints)
{
    for (const TransformCase& c : transformCases())
    {
        Held<CCNode> node;
        c.setUp(node.get());
        CCActionInterval* action = c.make();
        action->startWithTarget(node.get());
        expectSamples(node.get(), action, c, "run");
    }
}

// A copy made before and one made after a run write the same values as the original on a fresh node: the
// configured values are copied, never what a start derived from its target.
TEST(TransformAction, CopiesMadeBeforeAndAfterARunWriteTheSameValues)
{
    for (const TransformCase& c : transformCases())
    {
        CCActionInterval* action = c.make();
        // Set before either copy is made, so both have to carry it.
        action->setTag(9);
        CCActionInterval* before = static_cast<CCActionInterval*>(action->copy());
        Held<CCNode> first;
        // Values far from those the cases set up, so a start value leaking into the later copy
        // would show in its samples.
        first->setPosition(CCPoint(-300, 400));
        first->setRotation(45);
        first->setScale(7);
        action->startWithTarget(first.get());
        action->update(1);
        // By now the action has a target and values derived from it. The copy must have no target
        // and must derive its own values when started.
        CCActionInterval* after = static_cast<CCActionInterval*>(action->copy());
        for (CCActionInterval* copy : {before, after})
        {
            EXPECT_EQ(copy->getTag(), 9) << c.name;
            EXPECT_EQ(copy->getDuration(), action->getDuration()) << c.name;
            EXPECT_EQ(copy->getTarget(), nullptr) << c.name;
            Held<CCNode> node;
            c.setUp(node.get());
            copy->startWithTarget(node.get());
            expectSamples(node.get(), copy, c, copy == before ? "copy before a run" : "copy after a run");
            // Each copy came with a reference owned here, so it is released once, after its last
            // use.
            copy->release();
        }
    }
}

TEST(TransformAction, ReversesRetraceTheMoveAndToFormsHaveNone)
{
    // Each By action and its reverse: the reverse at t stands where the action stood at 1 - t.
    const std::vector<std::function<CCActionInterval*()>> reversible = {
        [] { return CCRotateBy::actionWithDuration(1, 90); },
        [] { return CCMoveBy::actionWithDuration(1, CCPoint(100, -20)); },
        [] { return CCJumpBy::actionWithDuration(1, CCPoint(100, 30), 50, 3); },
        [] {
            return CCBezierBy::actionWithDuration(1, bezier({100, 0}, {0, 100}, {100, 100}));
        },
        [] {
            // A To form that does have a reverse. With the node starting at (10, 10) it follows
            // the same curve as the By form above.
            return CCBezierTo::actionWithDuration(1, bezier({110, 10}, {10, 110}, {110, 110}));
        },
        [] { return CCScaleBy::actionWithDuration(1, 2, 0.5f); },
    };
    for (size_t i = 0; i < reversible.size(); ++i)
    {
        Held<CCNode> node;
        node->setPosition(CCPoint(10, 10));
        CCActionInterval* forward = reversible[i]();
        forward->startWithTarget(node.get());
        forward->update(1);
        // Taken after the forward run, when node stands at the end of the path, so the reverse
        // starts from there.
        CCActionInterval* back = forward->reverse();
        ASSERT_NE(back, nullptr) << i;
        EXPECT_EQ(back->getDuration(), forward->getDuration()) << i;
        back->startWithTarget(node.get());
        Held<CCNode> probe;
        probe->setPosition(CCPoint(10, 10));
        // Restarting forward moves it from node to probe, which lets both actions be compared at
        // matching times on separate nodes.
        forward->startWithTarget(probe.get());
        // For the move by (100, -20), the reverse at t = 0.3 has x = 110 - 30 = 80, and the
        // forward action at 0.7 has x = 10 + 70 = 80.
        for (float t : {0.0f, 0.3f, 0.5f, 1.0f})
        {
            back->update(t);
            forward->update(1 - t);
            EXPECT_NEAR(node->getPosition().x, probe->getPosition().x, 1e-3) << i << " at " << t;
            EXPECT_NEAR(node->getPosition().y, probe->getPosition().y, 1e-3) << i << " at " << t;
            EXPECT_NEAR(node->getRotation(), probe->getRotation(), 1e-3) << i << " at " << t;
            EXPECT_NEAR(node->getScaleX(), probe->getScaleX(), 1e-5) << i << " at " << t;
            EXPECT_NEAR(node->getScaleY(), probe->getScaleY(), 1e-5) << i << " at " << t;
        }
    }
    EXPECT_EQ(CCMoveTo::actionWithDuration(1, CCPoint(1, 1))->reverse(), nullptr);
    EXPECT_EQ(CCRotateTo::actionWithDuration(1, 10)->reverse(), nullptr);
    EXPECT_EQ(CCScaleTo::actionWithDuration(1, 2)->reverse(), nullptr);
}

TEST(TransformAction, AnUnstartedJumpToReversesByItsEndPosition)
{
    Held<CCNode> node;
    // With no start there is no offset from a target yet, so the reverse negates the configured
    // end (100, 20) itself. From the new node's (0, 0) it lands on (-100, -20).
    CCActionInterval* back = CCJumpTo::actionWithDuration(1, CCPoint(100, 20), 10, 1)->reverse();
    back->startWithTarget(node.get());
    back->update(1);
    EXPECT_FLOAT_EQ(node->getPosition().x, -100);
    EXPECT_FLOAT_EQ(node->getPosition().y, -20);
}

TEST(TransformAction, ToFormsRunAgainStillAimAtTheirEnd)
{
    const std::vector<std::function<CCActionInterval*()>> toForms = {
        [] { return CCJumpTo::actionWithDuration(1, CCPoint(100, 20), 10, 2); },
        [] {
            return CCBezierTo::actionWithDuration(1, bezier({100, 20}, {0, 50}, {50, 80}));
        },
        [] { return CCMoveTo::actionWithDuration(1, CCPoint(100, 20)); },
    };
    for (size_t i = 0; i < toForms.size(); ++i)
    {
        Held<CCNode> node;
        CCActionInterval* action = toForms[i]();
        // The same action is restarted without being rebuilt. If a start overwrote the configured
        // end with its offset, the second run would leave (140, 13) there, and the third, from
        // (100, 20), would land on (140, 13) instead of (100, 20).
        for (CCPoint start : {CCPoint(0, 0), CCPoint(-40, 7), CCPoint(100, 20)})
        {
            node->setPosition(start);
            action->startWithTarget(node.get());
            action->update(1);
            EXPECT_NEAR(node->getPosition().x, 100, 1e-3) << i;
            EXPECT_NEAR(node->getPosition().y, 20, 1e-3) << i;
        }
    }
}

TEST(TransformAction, AJumpToRepeatedLandsOnItsEndOnEveryRun)
{
    Held<CCNode> node;
    CCRepeat* repeat =
        CCRepeat::actionWithAction(CCJumpTo::actionWithDuration(1, CCPoint(100, 20), 10, 2), 3);
    repeat->startWithTarget(node.get());
    // 0.34 * 3 = 1.02, so the first run is finished and the second started from the end point. At
    // 0.5 the second run is half-way, and its offset has to be zero for x to stay at 100.
    repeat->update(0.34f);
    repeat->update(0.5f);
    EXPECT_FLOAT_EQ(node->getPosition().x, 100) << "the second run starts and stays at the end";
    repeat->update(1);
    EXPECT_FLOAT_EQ(node->getPosition().x, 100);
    EXPECT_FLOAT_EQ(node->getPosition().y, 20);
}

TEST(TransformAction, AZeroDurationIsTheSmallestStepAndTheSecondStepEndsIt)
{
    Held<CCNode> node;
    CCScaleTo* scale = CCScaleTo::actionWithDuration(0, 3);
    EXPECT_EQ(scale->getDuration(), FLT_EPSILON);
    // The first step counts as time 0 whatever its argument, so the scale stays 1 and the action
    // is not done. The second adds 0.1, which exceeds FLT_EPSILON and takes t to 1.
    scale->startWithTarget(node.get());
    scale->step(0.1f);
    EXPECT_FLOAT_EQ(node->getScaleX(), 1);
    EXPECT_FALSE(scale->isDone());
    scale->step(0.1f);
    EXPECT_FLOAT_EQ(node->getScaleX(), 3);
    EXPECT_TRUE(scale->isDone());
}

TEST(TransformAction, WithoutATargetNothingIsWritten)
{
    for (const TransformCase& c : transformCases())
    {
        CCActionInterval* action = c.make();
        // A null target must be accepted by the start, and both update and step must then run
        // without touching a node.
        action->startWithTarget(nullptr);
        action->update(0.5f);
        action->step(0.5f);
        EXPECT_EQ(action->getTarget(), nullptr) << c.name;
    }
}

} // namespace
} // namespace engine2d
