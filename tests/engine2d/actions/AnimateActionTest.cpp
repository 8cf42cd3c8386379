// The frame animation action: duration, the frame shown at t, restoring the first frame, reverse and copy.
#include <gtest/gtest.h>

#include "CCActionAnimate.h"
#include "CCAnimation.h"
#include "CCSprite.h"
#include "CCSpriteFrame.h"
#include "EngineDoubles.h"
#include "Held.h"

namespace engine2d
{
namespace
{

using testing::DirectorState;
using testing::Held;

// Frames are told apart by their rects: frame i covers (10 i, 0, 10, 10) of no texture.
CCSpriteFrame* frame(int i)
{
    return CCSpriteFrame::frameWithTexture(nullptr, CCRect(10.0f * i, 0, 10, 10));
}

CCAnimation* animationOf(int frames, float delay)
{
    // The animation comes from a factory and is not released by the tests. The delay is the time
    // for one frame, so four frames at 0.1 last 0.4 seconds.
    CCAnimation* pAnimation = CCAnimation::animationWithName("walk", delay);
    for (int i = 0; i < frames; ++i)
        pAnimation->addFrame(frame(i));
    return pAnimation;
}

// The index of the frame the sprite shows, by its rect; -1 for the sprite's own first rect.
int shownFrame(CCSprite* pSprite)
{
    // The width tells the two cases apart: frames are 10 wide, while the fixture gives the sprite
    // a rect 32 wide. For a frame, x divided by 10 is its index, so x = 30 means frame 3.
    const CCRect rect = pSprite->getTextureRect();
    return rect.size.width == 10 ? static_cast<int>(rect.origin.x / 10) : -1;
}

class AnimateActionTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        DirectorState::reset();
        sprite = new CCSprite();
        sprite->init();
        // Any width other than 10 would do. It marks the state before an animation has touched the
        // sprite.
        sprite->setTextureRect(CCRect(0, 0, 32, 32));
    }
    void TearDown() override { sprite->release(); }

    CCSprite* sprite = nullptr;
};

TEST_F(AnimateActionTest, TheDurationComesFromTheFramesUnlessGiven)
{
    // The expected value is the same float product, 4 * 0.1f, so an exact comparison holds. In the
    // next line the given duration of 2 replaces it.
    EXPECT_EQ(CCAnimate::actionWithAnimation(animationOf(4, 0.1f))->getDuration(), 4 * 0.1f);
    EXPECT_EQ(CCAnimate::actionWithDuration(2, animationOf(4, 0.1f), false)->getDuration(), 2);
    EXPECT_EQ(CCAnimate::actionWithAnimation(nullptr), nullptr);
    EXPECT_EQ(CCAnimate::actionWithAnimation(nullptr, false), nullptr);
    EXPECT_EQ(CCAnimate::actionWithDuration(1, nullptr, true), nullptr);
}

TEST_F(AnimateActionTest, EachTimeShowsItsFrameAndStoppingRestoresTheFirst)
{
    CCAnimate* animate = CCAnimate::actionWithAnimation(animationOf(4, 0.1f));
    animate->startWithTarget(sprite);
    // The index is t times the number of frames, cut to a whole number and kept between 0 and 3.
    // So 0.24 gives 0.96 and frame 0, 0.25 gives frame 1, and 1 gives 4, which is held at 3. Times
    // outside 0 to 1 end at the first or last frame.
    const struct
    {
        float t;
        int frame;
    } samples[] = {{0, 0}, {0.24f, 0}, {0.25f, 1}, {0.5f, 2}, {0.99f, 3}, {1, 3}, {7, 3}, {-1, 0}};
    for (const auto& s : samples)
    {
        animate->update(s.t);
        EXPECT_EQ(shownFrame(sprite), s.frame) << s.t;
    }
    animate->stop();
    EXPECT_EQ(shownFrame(sprite), -1) << "the frame shown at start is back";
    EXPECT_EQ(sprite->getTextureRect().size.width, 32);

    // The second argument turns off restoring. The sprite is back to its own rect at this point,
    // so frame 3 after the stop can only come from this action.
    CCAnimate* keep = CCAnimate::actionWithAnimation(animationOf(4, 0.1f), false);
    keep->startWithTarget(sprite);
    keep->update(1);
    keep->stop();
    EXPECT_EQ(shownFrame(sprite), 3) << "without the flag the last frame stays";
}

TEST_F(AnimateActionTest, TheReverseShowsCopiesOfTheFramesBackwards)
{
    // Three frames at 0.5 seconds. The reverse gets an animation of its own with the same name and
    // delay, and its frames are new objects, so changing one animation's frames leaves the other
    // alone.
    CCAnimation* animation = animationOf(3, 0.5f);
    CCAnimate* animate = CCAnimate::actionWithAnimation(animation, false);
    CCAnimate* back = static_cast<CCAnimate*>(animate->reverse());
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->getDuration(), animate->getDuration());
    CCAnimation* reversed = back->getAnimation();
    EXPECT_STREQ(reversed->getName(), "walk");
    EXPECT_EQ(reversed->getDelay(), 0.5f);
    ASSERT_EQ(reversed->getFrames()->count(), 3u);
    EXPECT_NE(reversed->getFrames()->getObjectAtIndex(0), animation->getFrames()->getObjectAtIndex(2))
        << "copies";
    back->startWithTarget(sprite);
    // At 0.5 the index is 1.5 cut to 1, the middle frame in either direction. At 1 it is held at
    // the last entry, which in the reversed list is frame 0.
    for (const auto& s : {std::make_pair(0.0f, 2), std::make_pair(0.5f, 1), std::make_pair(1.0f, 0)})
    {
        back->update(s.first);
        EXPECT_EQ(shownFrame(sprite), s.second) << s.first;
    }
}

TEST_F(AnimateActionTest, ACopySharesTheAnimation)
{
    CCAnimation* animation = animationOf(2, 0.25f);
    CCAnimate* animate = CCAnimate::actionWithDuration(3, animation, false);
    animate->setTag(2);
    // The copy points to the same animation object, unlike the reverse, and also takes over the
    // given duration of 3 and the tag. The caller owns it and must release it.
    auto* copy = static_cast<CCAnimate*>(animate->copy());
    EXPECT_EQ(copy->getAnimation(), animation);
    EXPECT_EQ(copy->getDuration(), 3);
    EXPECT_EQ(copy->getTag(), 2);
    copy->startWithTarget(sprite);
    // The end of a two-frame animation is frame 1. It stays after the stop because restoring was
    // turned off in the original.
    copy->update(1);
    copy->stop();
    EXPECT_EQ(shownFrame(sprite), 1) << "the flag is copied too";
    copy->release();
}

TEST_F(AnimateActionTest, NoFramesANilAnimationOrANodeChangeNothing)
{
    // An animation without frames has no last index to hold the time to, so the update must leave
    // the sprite alone.
    CCAnimate* animate = CCAnimate::actionWithAnimation(CCAnimation::animation());
    animate->startWithTarget(sprite);
    animate->update(0.5f);
    EXPECT_EQ(shownFrame(sprite), -1);

    CCAnimate* other = CCAnimate::actionWithAnimation(animationOf(2, 0.1f));
    CCAnimation* kept = other->getAnimation();
    // Setting null is ignored and the old animation stays, so a later update still has frames to
    // read.
    other->setAnimation(nullptr);
    EXPECT_EQ(other->getAnimation(), kept);

    Held<CCNode> node;
    // A plain node is not a sprite and has no frame to show or restore. Starting, updating and
    // stopping must all get through without treating it as one.
    other->startWithTarget(node.get());
    other->update(0.5f);
    other->stop();
    EXPECT_EQ(other->getTarget(), nullptr);
}

} // namespace
} // namespace engine2d
