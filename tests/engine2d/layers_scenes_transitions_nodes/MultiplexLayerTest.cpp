// The multiplex layer: which layer is its child after each switch, and which layers its array still holds.
#include <gtest/gtest.h>

#include <cstdarg>
#include <vector>

#include "CCArray.h"
#include "CCLayer.h"
#include "EngineDoubles.h"
#include "Held.h"

using namespace engine2d;
using engine2d::testing::DirectorState;
using engine2d::testing::Held;

namespace
{

// Opens up the layer array and the child list of CCMultiplexLayer and follows both through
// switches with and without release. Each fixture test starts with a, b and c in the array and a
// shown. Retain counts tell who still holds a layer: one for the test's Held, one for the array
// and one more while the layer is the child.
class PeekMultiplex : public CCMultiplexLayer
{
  public:
    // Layers up to a null.
    bool initWith(CCLayer* pFirst, ...)
    {
        va_list params;
        va_start(params, pFirst);
        bool bDone = initWithLayers(pFirst, params);
        va_end(params);
        return bDone;
    }
    unsigned int layerCount() const { return m_pLayers ? m_pLayers->count() : 0; }
    std::vector<CCNode*> shown()
    {
        std::vector<CCNode*> children;
        // The child array may be null, so it is tested in the loop condition; the result is then
        // empty.
        for (unsigned int i = 0; getChildren() && i < getChildren()->count(); ++i)
            children.push_back(static_cast<CCNode*>(getChildren()->objectAtIndex(i)));
        return children;
    }
};

class MultiplexLayerTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        DirectorState::reset();
        // The cast gives the terminating null the pointer type that a variadic list of layers is
        // read with.
        ASSERT_TRUE(multiplex->initWith(a.get(), b.get(), c.get(), static_cast<CCLayer*>(nullptr)));
    }

    std::vector<CCNode*> only(CCLayer* pLayer) { return {pLayer}; }

    Held<CCLayer> a, b, c;
    Held<PeekMultiplex> multiplex;
};

TEST_F(MultiplexLayerTest, ShowsTheFirstLayerAndSwitchesBetweenThem)
{
    EXPECT_EQ(multiplex->shown(), only(a.get()));
    EXPECT_EQ(multiplex->layerCount(), 3u);

    multiplex->switchTo(2);
    EXPECT_EQ(multiplex->shown(), only(c.get()));
    multiplex->switchTo(3);
    EXPECT_EQ(multiplex->shown(), only(c.get())) << "no layer 3";
    multiplex->switchTo(0);
    EXPECT_EQ(multiplex->shown(), only(a.get()));
    EXPECT_EQ(c->retainCount(), 2u) << "the array still holds it";
}

TEST_F(MultiplexLayerTest, SwitchingBackAndReleasingTheShownLayer)
{
    multiplex->switchTo(2);

    // Layer c sits in the last slot, so emptying it lowers the count from 3 to 2 and leaves
    // indices 0 and 1 usable.
    multiplex->switchToAndReleaseMe(0);

    EXPECT_EQ(multiplex->shown(), only(a.get()));
    EXPECT_EQ(c->retainCount(), 1u);
    EXPECT_EQ(multiplex->layerCount(), 2u);
}

TEST_F(MultiplexLayerTest, SwitchingForwardAndReleasingLeavesTheNewLayerShown)
{
    multiplex->switchToAndReleaseMe(1);

    EXPECT_EQ(multiplex->shown(), only(b.get()));
    EXPECT_EQ(a->retainCount(), 1u);
    // The released first slot ends the array's count: no further switch is possible.
    EXPECT_EQ(multiplex->layerCount(), 0u);
    multiplex->switchTo(2);
    multiplex->switchToAndReleaseMe(0);
    EXPECT_EQ(multiplex->shown(), only(b.get()));
}

TEST_F(MultiplexLayerTest, ReleasingTheShownLayerItselfKeepsItShown)
{
    multiplex->switchToAndReleaseMe(0);

    EXPECT_EQ(multiplex->shown(), only(a.get()));
    EXPECT_EQ(a->retainCount(), 2u) << "held as the child only";
}

TEST_F(MultiplexLayerTest, ALaterShownLayerLeavesWhenAnEarlierOneIsShownAgain)
{
    Held<CCLayer> d;
    multiplex->addLayer(d.get());
    multiplex->switchTo(1);
    // Releasing b empties slot 1, so the count ends there and falls to 1, while d from slot 3 is
    // now shown.
    multiplex->switchToAndReleaseMe(3);
    EXPECT_EQ(multiplex->layerCount(), 1u);

    // The shown layer's index 3 lies beyond the count of 1, yet d must still be taken off before a
    // is added.
    multiplex->switchTo(0);

    EXPECT_EQ(multiplex->shown(), only(a.get()));
}

TEST(MultiplexLayerCreationTest, OneLayerAndRefusals)
{
    DirectorState::reset();
    Held<CCLayer> a;
    Held<PeekMultiplex> empty;
    empty->addLayer(a.get());
    // Only the Held counts, so addLayer kept no reference.
    EXPECT_EQ(a->retainCount(), 1u) << "no array before init";
    EXPECT_FALSE(empty->initWithLayer(nullptr));

    CCMultiplexLayer* pSingle = CCMultiplexLayer::layerWithLayer(a.get());
    ASSERT_NE(pSingle, nullptr);
    EXPECT_EQ(a->getParent(), pSingle);
    EXPECT_EQ(CCMultiplexLayer::layerWithLayers(nullptr), nullptr);
}

} // namespace
