// The ease actions: the time each curve hands its inner action, their reverses, copies and null inner
// actions.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <typeinfo>
#include <vector>

#include "CCActionEase.h"
#include "CCActionTransform.h"
#include "CCNode.h"
#include "Held.h"

namespace engine2d
{
namespace
{

using testing::Held;

// An inner action that records what the ease does to it; reversible unless told otherwise.
class ProbeAction : public CCActionInterval
{
  public:
    static ProbeAction* make(bool bReversible = true)
    {
        ProbeAction* pProbe = new ProbeAction();
        pProbe->initWithDuration(2);
        pProbe->m_bReversible = bReversible;
        pProbe->autorelease();
        return pProbe;
    }
    CCObject* copyWithZone(CCZone* pZone) override
    {
        CCCopyInto<ProbeAction> copy(pZone);
        CCActionInterval::copyWithZone(copy.zone());
        copy.object()->m_bReversible = m_bReversible;
        return copy.object();
    }
    void update(ccTime time) override { m_lastTime = time; }
    void stop() override
    {
        ++m_nStops;
        CCActionInterval::stop();
    }
    CCActionInterval* reverse() override { return m_bReversible ? make() : nullptr; }

    float m_lastTime = -1;
    int m_nStops = 0;
    bool m_bReversible = true;
};

using EaseFactory = std::function<CCActionInterval*(CCActionInterval*)>;

// The time the ease gives its inner action at t.
float easedAt(const EaseFactory& make, float t)
{
    ProbeAction* probe = ProbeAction::make();
    CCActionInterval* ease = make(probe);
    ease->update(t);
    return probe->m_lastTime;
}

TEST(EaseAction, EachCurveAtItsSamplePoints)
{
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
    for (const auto& c : cases)
        EXPECT_NEAR(easedAt(c.make, c.t), c.expected, 2e-5) << c.name;
}

TEST(EaseAction, BounceTimeAtItsBreakpoints)
{
    Held<CCEaseBounce> bounce;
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
    CCEaseElasticInOut* ease = CCEaseElasticInOut::actionWithAction(ProbeAction::make(), 0);
    ease->update(0);
    EXPECT_EQ(ease->getPeriod(), 0);
    ease->update(0.5f);
    EXPECT_EQ(ease->getPeriod(), 0.3f * 1.5f);
}

TEST(EaseAction, ReversesWrapTheInnerReverseInTheirClass)
{
    const struct
    {
        const char* name;
        std::function<CCActionInterval*()> make;
        const std::type_info& reversed;
    } cases[] = {
        {"plain", [] { return CCActionEase::actionWithAction(ProbeAction::make()); }, typeid(CCActionEase)},
        {"in", [] { return CCEaseIn::actionWithAction(ProbeAction::make(), 2); }, typeid(CCEaseRateAction)},
        {"in-out", [] { return CCEaseInOut::actionWithAction(ProbeAction::make(), 2); }, typeid(CCEaseInOut)},
        {"exponential in", [] { return CCEaseExponentialIn::actionWithAction(ProbeAction::make()); },
         typeid(CCEaseExponentialOut)},
        {"exponential in-out", [] { return CCEaseExponentialInOut::actionWithAction(ProbeAction::make()); },
         typeid(CCActionEase)},
        {"sine out", [] { return CCEaseSineOut::actionWithAction(ProbeAction::make()); },
         typeid(CCEaseSineIn)},
        {"sine in-out", [] { return CCEaseSineInOut::actionWithAction(ProbeAction::make()); },
         typeid(CCActionEase)},
        {"elastic in", [] { return CCEaseElasticIn::actionWithAction(ProbeAction::make(), 0.45f); },
         typeid(CCEaseElasticOut)},
        {"elastic in-out", [] { return CCEaseElasticInOut::actionWithAction(ProbeAction::make(), 0.45f); },
         typeid(CCEaseElasticInOut)},
        {"bounce", [] { return CCEaseBounce::actionWithAction(ProbeAction::make()); }, typeid(CCActionEase)},
        {"bounce in", [] { return CCEaseBounceIn::actionWithAction(ProbeAction::make()); },
         typeid(CCEaseBounceOut)},
        {"bounce in-out", [] { return CCEaseBounceInOut::actionWithAction(ProbeAction::make()); },
         typeid(CCActionEase)},
        {"back out", [] { return CCEaseBackOut::actionWithAction(ProbeAction::make()); },
         typeid(CCEaseBackIn)},
        {"back in-out", [] { return CCEaseBackInOut::actionWithAction(ProbeAction::make()); },
         typeid(CCActionEase)},
    };
    for (const auto& c : cases)
    {
        CCActionInterval* back = c.make()->reverse();
        ASSERT_NE(back, nullptr) << c.name;
        EXPECT_EQ(typeid(*back), c.reversed) << c.name;
        EXPECT_EQ(back->getDuration(), 2) << c.name;
    }

    auto* rate =
        dynamic_cast<CCEaseRateAction*>(CCEaseIn::actionWithAction(ProbeAction::make(), 2)->reverse());
    EXPECT_EQ(rate->getRate(), 0.5f);
    ProbeAction* probe = ProbeAction::make();
    rate = CCEaseRateAction::actionWithAction(probe, 4);
    rate->update(0.25f);
    EXPECT_EQ(probe->m_lastTime, 0.25f) << "the rate base has no curve";
    auto* elastic = dynamic_cast<CCEaseElastic*>(
        CCEaseElasticOut::actionWithAction(ProbeAction::make(), 0.45f)->reverse());
    EXPECT_EQ(elastic->getPeriod(), 0.45f);
}

TEST(EaseAction, WithoutAReverseTheResultIsNull)
{
    EXPECT_EQ(CCEaseElastic::actionWithAction(ProbeAction::make())->reverse(), nullptr);
    EXPECT_EQ(CCEaseIn::actionWithAction(ProbeAction::make(false), 2)->reverse(), nullptr);
    EXPECT_EQ(CCEaseElasticIn::actionWithAction(ProbeAction::make(false))->reverse(), nullptr);
    EXPECT_EQ(CCEaseSineInOut::actionWithAction(CCMoveTo::actionWithDuration(1, CCPoint(1, 1)))->reverse(),
              nullptr);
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
    CCEaseElastic* elastic = CCEaseElastic::actionWithAction(ProbeAction::make(), 1);
    EXPECT_FALSE(elastic->initWithAction(nullptr));
    EXPECT_EQ(elastic->getPeriod(), 1);
    EXPECT_TRUE(elastic->initWithAction(ProbeAction::make()));
    EXPECT_EQ(elastic->getPeriod(), 0.3f);
}

TEST(EaseAction, ACopyKeepsTagAndParameterAndCopiesTheInnerAction)
{
    const std::vector<std::function<CCActionEase*(ProbeAction*)>> eases = {
        [](ProbeAction* p) { return CCEaseInOut::actionWithAction(p, 3); },
        [](ProbeAction* p) { return CCEaseElasticIn::actionWithAction(p, 0.45f); },
        [](ProbeAction* p) { return CCEaseBounceOut::actionWithAction(p); },
        [](ProbeAction* p) { return CCEaseRateAction::actionWithAction(p, 3); },
        [](ProbeAction* p) { return CCEaseElastic::actionWithAction(p, 0.45f); },
    };
    for (size_t i = 0; i < eases.size(); ++i)
    {
        ProbeAction* inner = ProbeAction::make();
        CCActionEase* ease = eases[i](inner);
        ease->setTag(4);
        CCActionEase* copy = static_cast<CCActionEase*>(ease->copy());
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
        // The copy drives an inner action of its own.
        copy->update(0.5f);
        EXPECT_EQ(inner->m_lastTime, -1) << i;
        copy->release();
    }
}

TEST(EaseAction, StartsAndStopsItsInnerActionOnItsOwnTarget)
{
    Held<CCNode> node;
    node->setPosition(CCPoint(0, 0));
    CCMoveBy* move = CCMoveBy::actionWithDuration(2, CCPoint(100, 0));
    CCEaseIn* ease = CCEaseIn::actionWithAction(move, 2);
    EXPECT_EQ(ease->getDuration(), 2);
    ease->startWithTarget(node.get());
    EXPECT_EQ(move->getTarget(), node.get());
    ease->step(0);
    ease->step(1);
    EXPECT_FLOAT_EQ(node->getPosition().x, 25) << "(1 / 2)^2 of the way";
    ease->setRate(3);
    ease->step(0);
    EXPECT_FLOAT_EQ(node->getPosition().x, 12.5f) << "a new rate counts from the next update";
    ease->step(1);
    EXPECT_TRUE(ease->isDone());
    EXPECT_FLOAT_EQ(node->getPosition().x, 100);
    ease->stop();
    EXPECT_EQ(move->getTarget(), nullptr);
    EXPECT_EQ(ease->getTarget(), nullptr);
}

} // namespace
} // namespace engine2d
