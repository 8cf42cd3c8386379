// The ease actions: the time each curve hands its inner action, their reverses, copies and null inner
// actions.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <typeinfo>
#include <vector>

#include "CCActionEase.h"
#include "CCActionTransform.h"
#include "CCNode.h"
#include "Held.h"
#include "ProbeAction.h"

namespace engine2d
{
namespace
{

using testing::Held;

using testing::Log;
using testing::ProbeAction;

// A 2-second probe for an ease to wrap.
ProbeAction* probe(Log* log)
{
    // The name is a single letter, so a log entry reads like "p 0.25" and easedAt can drop two
    // characters to reach the number.
    return ProbeAction::probe("p", 2, log);
}

// A 2-second inner action without a reverse.
CCActionInterval* irreversible()
{
    // A move to a fixed point has no reverse of its own, which is what the null-reverse test needs
    // from an inner action.
    return CCMoveTo::actionWithDuration(2, CCPoint(1, 1));
}

using EaseFactory = std::function<CCActionInterval*(CCActionInterval*)>;

// The time the ease, started on a node, gives its inner action at t.
float easedAt(const EaseFactory& make, float t)
{
    Log log;
    Held<CCNode> node;
    CCActionInterval* pEase = make(probe(&log));
    pEase->startWithTarget(node.get());
    pEase->update(t);
    // Only the last entry counts, because it is the one written by the update just made. Its text
    // after "p " is parsed back into a number.
    return std::stof(log.back().substr(2));
}

TEST(EaseAction, EachCurveAtItsSamplePoints)
{
    // Worked rows: rate 2 gives 0.5^2 = 0.25 going in and 0.25^(1/2) = 0.5 going out. In-out at
    // 0.75 with rate 3 is in its second half: 1 - 0.5 * (2 - 1.5)^3 = 0.9375. The exponential in
    // curve at 0.5 is 2^-5 - 0.001 = 0.03025, and that same 0.001 is why it ends at 0.999 and not
    // at 1.
    const struct
    {
        const char* name;
        EaseFactory make;
        float t;
        double expected;
    } cases[] = {
        {"plain ease", [](CCActionInterval* a) { return CCActionEase::actionWithAction(a); }, 0.3f, 0.3},
        {"rate base", [](CCActionInterval* a) { return CCEaseRateAction::actionWithAction(a, 3); }, 0.3f,
         0.3},
        {"in, rate 2", [](CCActionInterval* a) { return CCEaseIn::actionWithAction(a, 2); }, 0.5f, 0.25},
        {"out, rate 2", [](CCActionInterval* a) { return CCEaseOut::actionWithAction(a, 2); }, 0.25f, 0.5},
        {"in-out, rate 2", [](CCActionInterval* a) { return CCEaseInOut::actionWithAction(a, 2); }, 0.75f,
         0.875},
        {"in-out, rate 3", [](CCActionInterval* a) { return CCEaseInOut::actionWithAction(a, 3); }, 0.75f,
         0.9375},
        {"in-out, rate 2 first half", [](CCActionInterval* a) { return CCEaseInOut::actionWithAction(a, 2); },
         0.25f, 0.125},
        // A fractional rate: 1 - 0.5 * 0.5^2.5, a number rather than what a negative base would give.
        {"in-out, rate 2.5", [](CCActionInterval* a) { return CCEaseInOut::actionWithAction(a, 2.5f); },
         0.75f, 0.9116117},
        {"exponential in at 0", [](CCActionInterval* a) { return CCEaseExponentialIn::actionWithAction(a); },
         0, 0},
        {"exponential in at 0.5",
         [](CCActionInterval* a) { return CCEaseExponentialIn::actionWithAction(a); }, 0.5f, 0.03025},
        {"exponential in at 1", [](CCActionInterval* a) { return CCEaseExponentialIn::actionWithAction(a); },
         1, 0.999},
        {"exponential out at 0.5",
         [](CCActionInterval* a) { return CCEaseExponentialOut::actionWithAction(a); }, 0.5f, 0.96875},
        {"exponential out at 1",
         [](CCActionInterval* a) { return CCEaseExponentialOut::actionWithAction(a); }, 1, 1},
        {"exponential in-out at 0",
         [](CCActionInterval* a) { return CCEaseExponentialInOut::actionWithAction(a); }, 0, 0.00048828125},
        {"exponential in-out at 1",
         [](CCActionInterval* a) { return CCEaseExponentialInOut::actionWithAction(a); }, 1, 0.99951171875},
        {"sine in", [](CCActionInterval* a) { return CCEaseSineIn::actionWithAction(a); }, 0.5f, 0.29289322},
        {"sine out", [](CCActionInterval* a) { return CCEaseSineOut::actionWithAction(a); }, 0.5f,
         0.70710678},
        {"sine in-out", [](CCActionInterval* a) { return CCEaseSineInOut::actionWithAction(a); }, 0.25f,
         0.14644661},
        {"elastic in at 0.5", [](CCActionInterval* a) { return CCEaseElasticIn::actionWithAction(a); }, 0.5f,
         -0.015625},
        {"elastic in at 1", [](CCActionInterval* a) { return CCEaseElasticIn::actionWithAction(a); }, 1, 1},
        {"elastic out at 0.5", [](CCActionInterval* a) { return CCEaseElasticOut::actionWithAction(a); },
         0.5f, 1.015625},
        {"elastic out at 0", [](CCActionInterval* a) { return CCEaseElasticOut::actionWithAction(a); }, 0, 0},
        // u = 0.5, p = 0.45: 2^-5 sin((0.5 - 0.1125) 2 pi / 0.45) / 2 + 1.
        {"elastic in-out at 0.75, period 0",
         [](CCActionInterval* a) { return CCEaseElasticInOut::actionWithAction(a, 0); }, 0.75f, 0.98803},
        {"elastic in-out at 0.25",
         [](CCActionInterval* a) { return CCEaseElasticInOut::actionWithAction(a); }, 0.25f, -0.0078125},
        {"bounce base", [](CCActionInterval* a) { return CCEaseBounce::actionWithAction(a); }, 0.5f, 0.5},
        {"bounce out at 0.5", [](CCActionInterval* a) { return CCEaseBounceOut::actionWithAction(a); }, 0.5f,
         0.765625},
        {"bounce out at 1", [](CCActionInterval* a) { return CCEaseBounceOut::actionWithAction(a); }, 1, 1},
        {"bounce in at 0.5", [](CCActionInterval* a) { return CCEaseBounceIn::actionWithAction(a); }, 0.5f,
         0.234375},
        {"bounce in-out at 0.25", [](CCActionInterval* a) { return CCEaseBounceInOut::actionWithAction(a); },
         0.25f, 0.1171875},
        {"bounce in-out at 0.75", [](CCActionInterval* a) { return CCEaseBounceInOut::actionWithAction(a); },
         0.75f, 0.8828125},
        {"back in dips near 0.42", [](CCActionInterval* a) { return CCEaseBackIn::actionWithAction(a); },
         0.42f, -0.1000},
        {"back out at 0.5", [](CCActionInterval* a) { return CCEaseBackOut::actionWithAction(a); }, 0.5f,
         1.0876975},
        {"back in-out at 0.5", [](CCActionInterval* a) { return CCEaseBackInOut::actionWithAction(a); }, 0.5f,
         0.5},
        {"back in-out at 1", [](CCActionInterval* a) { return CCEaseBackInOut::actionWithAction(a); }, 1, 1},
    };
    // Every row gets its own log and node from easedAt, so no row sees another's entries. The
    // tolerance leaves room for expected values written with few digits, such as 0.98803, and for
    // the trip through text.
    for (const auto& c : cases)
        EXPECT_NEAR(easedAt(c.make, c.t), c.expected, 2e-5) << c.name;
}

TEST(EaseAction, BounceTimeAtItsBreakpoints)
{
    // bounceTime is a plain function of its argument, so the object gets neither an inner action
    // nor a target here.
    Held<CCEaseBounce> bounce;
    // The first arc is 7.5625 * t^2, which at 0.25 gives 0.47265625. At 1.5 / 2.75 the second arc
    // is at its lowest point, where the squared term is 0 and 0.75 remains.
    const struct
    {
        float t;
        float expected;
    } samples[] = {{0, 0}, {0.25f, 0.47265625f}, {0.5f, 0.765625f}, {1.5f / 2.75f, 0.75f}, {1, 1}};
    for (const auto& s : samples)
        EXPECT_NEAR(bounce->bounceTime(s.t), s.expected, 1e-6) << s.t;
}

TEST(EaseAction, AZeroPeriodBecomes045AtTheFirstUpdateBetweenTheEnds)
{
    Log log;
    Held<CCNode> node;
    CCEaseElasticInOut* ease = CCEaseElasticInOut::actionWithAction(probe(&log), 0);
    ease->startWithTarget(node.get());
    // At the ends the time passes through without the period being used, so the 0 is still there
    // afterwards. Only an update strictly between 0 and 1 replaces it.
    ease->update(0);
    EXPECT_EQ(ease->getPeriod(), 0);
    ease->update(0.5f);
    EXPECT_EQ(ease->getPeriod(), 0.3f * 1.5f);
}

TEST(EaseAction, ReversesWrapTheInnerReverseInTheirClass)
{
    Log log;
    const struct
    {
        const char* name;
        std::function<CCActionInterval*()> make;
        // A type_info can't be copied, so the row keeps a reference. The object that typeid yields
        // lives until the program ends.
        const std::type_info& reversed;
    } cases[] = {
        {"plain", [&] { return CCActionEase::actionWithAction(probe(&log)); }, typeid(CCActionEase)},
        {"in", [&] { return CCEaseIn::actionWithAction(probe(&log), 2); }, typeid(CCEaseRateAction)},
        {"in-out", [&] { return CCEaseInOut::actionWithAction(probe(&log), 2); }, typeid(CCEaseInOut)},
        {"exponential in", [&] { return CCEaseExponentialIn::actionWithAction(probe(&log)); },
         typeid(CCEaseExponentialOut)},
        {"exponential in-out", [&] { return CCEaseExponentialInOut::actionWithAction(probe(&log)); },
         typeid(CCActionEase)},
        {"sine out", [&] { return CCEaseSineOut::actionWithAction(probe(&log)); }, typeid(CCEaseSineIn)},
        {"sine in-out", [&] { return CCEaseSineInOut::actionWithAction(probe(&log)); }, typeid(CCActionEase)},
        {"elastic in", [&] { return CCEaseElasticIn::actionWithAction(probe(&log), 0.45f); },
         typeid(CCEaseElasticOut)},
        {"elastic in-out", [&] { return CCEaseElasticInOut::actionWithAction(probe(&log), 0.45f); },
         typeid(CCEaseElasticInOut)},
        {"bounce", [&] { return CCEaseBounce::actionWithAction(probe(&log)); }, typeid(CCActionEase)},
        {"bounce in", [&] { return CCEaseBounceIn::actionWithAction(probe(&log)); }, typeid(CCEaseBounceOut)},
        {"bounce in-out", [&] { return CCEaseBounceInOut::actionWithAction(probe(&log)); },
         typeid(CCActionEase)},
        {"back out", [&] { return CCEaseBackOut::actionWithAction(probe(&log)); }, typeid(CCEaseBackIn)},
        {"back in-out", [&] { return CCEaseBackInOut::actionWithAction(probe(&log)); }, typeid(CCActionEase)},
    };
    for (const auto& c : cases)
    {
        CCActionInterval* back = c.make()->reverse();
        // An ASSERT rather than an EXPECT, because typeid on a dereferenced null pointer throws.
        ASSERT_NE(back, nullptr) << c.name;
        // typeid compares the exact class, while a dynamic_cast would also accept a subclass. That
        // matters for rows such as "in", where the reverse is a CCEaseRateAction and not another
        // CCEaseIn.
        EXPECT_EQ(typeid(*back), c.reversed) << c.name;
        EXPECT_EQ(back->getDuration(), 2) << c.name;
    }

    // The reverse takes the reciprocal of the rate: 1 / 2 = 0.5.
    auto* rate = dynamic_cast<CCEaseRateAction*>(CCEaseIn::actionWithAction(probe(&log), 2)->reverse());
    EXPECT_EQ(rate->getRate(), 0.5f);
    // With rate 4 a power curve would turn 0.25 into about 0.004. The log shows 0.25, so the rate
    // is stored but not applied by this class.
    rate = CCEaseRateAction::actionWithAction(probe(&log), 4);
    Held<CCNode> node;
    rate->startWithTarget(node.get());
    rate->update(0.25f);
    EXPECT_EQ(log.back(), "p 0.25") << "the rate base has no curve";
    auto* elastic =
        dynamic_cast<CCEaseElastic*>(CCEaseElasticOut::actionWithAction(probe(&log), 0.45f)->reverse());
    EXPECT_EQ(elastic->getPeriod(), 0.45f);
}

TEST(EaseAction, WithoutAReverseTheResultIsNull)
{
    Log log;
    // The probe can be reversed, so this null comes from the elastic base class itself. In the
    // three checks below it comes from the inner action, whose missing reverse leaves nothing to
    // wrap.
    EXPECT_EQ(CCEaseElastic::actionWithAction(probe(&log))->reverse(), nullptr);
    EXPECT_EQ(CCEaseIn::actionWithAction(irreversible(), 2)->reverse(), nullptr);
    EXPECT_EQ(CCEaseElasticIn::actionWithAction(irreversible())->reverse(), nullptr);
    EXPECT_EQ(CCEaseSineInOut::actionWithAction(irreversible())->reverse(), nullptr);
}

TEST(EaseAction, ANullInnerActionGivesNoEase)
{
    EXPECT_EQ(CCActionEase::actionWithAction(nullptr), nullptr);
    EXPECT_EQ(CCEaseRateAction::actionWithAction(nullptr, 2), nullptr);
    EXPECT_EQ(CCEaseInOut::actionWithAction(nullptr, 2), nullptr);
    EXPECT_EQ(CCEaseBackIn::actionWithAction(nullptr), nullptr);
    EXPECT_EQ(CCEaseBounce::actionWithAction(nullptr), nullptr);
    EXPECT_EQ(CCEaseElastic::actionWithAction(nullptr, 1), nullptr);
    EXPECT_EQ(CCEaseElasticOut::actionWithAction(nullptr), nullptr);

    // A failed init leaves the ease as it was.
    Log log;
    // The period of 1 differs from the default, so the checks can tell an untouched object from
    // one that was set again. The refused init keeps 1, and the accepted one without a period
    // argument sets 0.3.
    CCEaseElastic* elastic = CCEaseElastic::actionWithAction(probe(&log), 1);
    EXPECT_FALSE(elastic->initWithAction(nullptr));
    EXPECT_EQ(elastic->getPeriod(), 1);
    EXPECT_TRUE(elastic->initWithAction(probe(&log)));
    EXPECT_EQ(elastic->getPeriod(), 0.3f);
}

TEST(EaseAction, ACopyKeepsTagAndParameterAndCopiesTheInnerAction)
{
    // The parameters 3 and 0.45 differ from what a default would give, so a copy that lost its
    // parameter would show. The bounce row has neither rate nor period and passes both casts below
    // without a check.
    const std::vector<std::function<CCActionEase*(CCActionInterval*)>> eases = {
        [](CCActionInterval* p) { return CCEaseInOut::actionWithAction(p, 3); },
        [](CCActionInterval* p) { return CCEaseElasticIn::actionWithAction(p, 0.45f); },
        [](CCActionInterval* p) { return CCEaseBounceOut::actionWithAction(p); },
        [](CCActionInterval* p) { return CCEaseRateAction::actionWithAction(p, 3); },
        [](CCActionInterval* p) { return CCEaseElastic::actionWithAction(p, 0.45f); },
    };
    for (size_t i = 0; i < eases.size(); ++i)
    {
        Log log;
        ProbeAction* inner = probe(&log);
        CCActionEase* ease = eases[i](inner);
        ease->setTag(4);
        // Taken before the copy: if the copy shared the inner action instead of copying it, this
        // count would go up by one.
        const unsigned int innerReferences = inner->retainCount();
        CCActionEase* copy = static_cast<CCActionEase*>(ease->copy());
        EXPECT_EQ(inner->retainCount(), innerReferences) << i << ": the copy holds a copy of its own";
        EXPECT_EQ(typeid(*copy), typeid(*ease)) << i;
        EXPECT_EQ(copy->getTag(), 4) << i;
        EXPECT_EQ(copy->getDuration(), 2) << i;
        if (auto* rate = dynamic_cast<CCEaseRateAction*>(copy))
        {
            EXPECT_EQ(rate->getRate(), 3) << i;
        }
        if (auto* elastic = dynamic_cast<CCEaseElastic*>(copy))
        {
            EXPECT_EQ(elastic->getPeriod(), 0.45f) << i;
        }
        Held<CCNode> node;
        copy->startWithTarget(node.get());
        // Each of these five eases maps 0 to 0, so one expected entry serves all rows. The entry
        // reaches this log because the copied probe keeps writing to it.
        copy->update(0);
        EXPECT_EQ(log.back(), "p 0") << i << ": the inner copy is a probe too";
        copy->release();
    }
}

TEST(EaseAction, StartsAndStopsItsInnerActionOnItsOwnTarget)
{
    Held<CCNode> node;
    node->setPosition(CCPoint(0, 0));
    CCMoveBy* move = CCMoveBy::actionWithDuration(2, CCPoint(100, 0));
    CCEaseIn* ease = CCEaseIn::actionWithAction(move, 2);
    // The ease has no duration argument. It takes over the 2 seconds of the move it wraps.
    EXPECT_EQ(ease->getDuration(), 2);
    ease->startWithTarget(node.get());
    EXPECT_EQ(move->getTarget(), node.get());
    // The first step leaves the elapsed time at 0 and the next one brings it to 1 of 2 seconds.
    // The eased time is then 0.5^2 = 0.25, which is 25 of the 100 pixels.
    ease->step(0);
    ease->step(1);
    EXPECT_FLOAT_EQ(node->getPosition().x, 25) << "(1 / 2)^2 of the way";
    ease->setRate(3);
    // A step of 0 repeats the update at the same elapsed time, now with the new rate: 0.5^3 =
    // 0.125, so the node moves back to 12.5.
    ease->step(0);
    EXPECT_FLOAT_EQ(node->getPosition().x, 12.5f) << "a new rate counts from the next update";
    ease->step(1);
    EXPECT_TRUE(ease->isDone());
    EXPECT_FLOAT_EQ(node->getPosition().x, 100);
    // Stopping the ease has to stop the wrapped move as well, or the move would keep pointing at
    // the node.
    ease->stop();
    EXPECT_EQ(move->getTarget(), nullptr);
    EXPECT_EQ(ease->getTarget(), nullptr);
}

} // namespace
} // namespace engine2d
