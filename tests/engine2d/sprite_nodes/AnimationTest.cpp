// Animations and the animation cache.
#include <gtest/gtest.h>

#include "CCAnimation.h"
#include "CCSprite.h"
#include "CCSpriteFrame.h"
#include "SpriteFixtures.h"

namespace engine2d
{
namespace
{

using testing::SpriteGlTest;

// Checks that an animation keeps its own frame list, that the shared cache maps a name to one
// animation, and that a sprite can show frames of the animations added to it. Frames are mostly
// built without a texture, since the tests compare only lists, pointers and rectangles. Bad input,
// such as a null name, an unknown name or an index out of range, is expected to leave the state as
// it was.
class Animation : public SpriteGlTest
{
  protected:
    CCMutableArray<CCSpriteFrame*>* threeFrames()
    {
        auto* frames = new CCMutableArray<CCSpriteFrame*>();
        // Index 2 has the rectangle (32, 0, 16, 16), which the sprite test compares with at its
        // end.
        for (float x : {0.0f, 16.0f, 32.0f})
            frames->addObject(CCSpriteFrame::frameWithTexture(nullptr, CCRect(x, 0, 16, 16)));
        // The list belongs to the autorelease pool, so a caller that needs it for longer must
        // retain it.
        frames->autorelease();
        return frames;
    }
};

TEST_F(Animation, KeepsItsOwnListOfTheGivenFrames)
{
    CCMutableArray<CCSpriteFrame*>* frames = threeFrames();
    CCAnimation* animation = CCAnimation::animationWithName("walk", frames, 0.1f);
    ASSERT_NE(animation->getFrames(), frames);
    EXPECT_EQ(animation->getFrames()->count(), 3u);
    EXPECT_EQ(animation->getFrames()->getObjectAtIndex(1), frames->getObjectAtIndex(1));
    EXPECT_STREQ(animation->getName(), "walk");
    EXPECT_FLOAT_EQ(animation->getDelay(), 0.1f);
    // The caller's list grows to four while the animation's stays at three, so the list is a copy
    // although the frames in it are the same objects.
    frames->addObject(CCSpriteFrame::frameWithTexture(nullptr, CCRect(0, 0, 1, 1)));
    EXPECT_EQ(animation->getFrames()->count(), 3u);

    // The list it holds, given again, stays valid.
    animation->setFrames(animation->getFrames());
    EXPECT_EQ(animation->getFrames()->count(), 3u);

    CCAnimation* empty = CCAnimation::animationWithName(nullptr);
    ASSERT_NE(empty->getFrames(), nullptr);
    EXPECT_EQ(empty->getFrames()->count(), 0u);
    EXPECT_STREQ(empty->getName(), "");
    EXPECT_EQ(empty->getDelay(), 0);
}

TEST_F(Animation, FramesFromFilesNeedAnImage)
{
    CCAnimation* animation = CCAnimation::animation();
    animation->addFrameWithFileName(TEST_DATA_DIR "/sprites/missing.png");
    animation->addFrameWithFileName(nullptr);
    animation->addFrame(nullptr);
    EXPECT_EQ(animation->getFrames()->count(), 0u);
    animation->addFrameWithFileName(TEST_DATA_DIR "/sprites/wide.png");
    ASSERT_EQ(animation->getFrames()->count(), 1u);
    EXPECT_TRUE(CCRect::CCRectEqualToRect(animation->getFrames()->getObjectAtIndex(0)->getRect(),
                                          CCRect(0, 0, 100, 50)));
}

TEST_F(Animation, CacheKeepsTheFirstAnimationOfAName)
{
    CCAnimationCache* cache = CCAnimationCache::sharedAnimationCache();
    CCAnimation* first = CCAnimation::animationWithName("a");
    CCAnimation* second = CCAnimation::animationWithName("b");
    cache->addAnimation(first, "run");
    cache->addAnimation(second, "run");
    cache->addAnimation(nullptr, "none");
    EXPECT_EQ(cache->animationByName("run"), first);
    // A count of 1 shows that the cache took no reference to the animation it turned down.
    EXPECT_EQ(second->retainCount(), 1u);
    EXPECT_EQ(cache->animationByName("none"), nullptr);
    EXPECT_EQ(cache->animationByName(nullptr), nullptr);

    // With a reference of its own, the test can read the name after the purge whatever the cache
    // has released.
    first->retain();
    CCAnimationCache::purgeSharedAnimationCache();
    EXPECT_EQ(CCAnimationCache::sharedAnimationCache()->animationByName("run"), nullptr);
    EXPECT_STREQ(first->getName(), "a");
    first->release();
}

TEST_F(Animation, SpriteShowsFramesOfItsOwnAnimations)
{
    CCSprite* sprite = CCSprite::spriteWithTexture(testing::sheetTexture());
    EXPECT_EQ(sprite->animationByName("walk"), nullptr);
    CCAnimation* walk = CCAnimation::animationWithName("walk", threeFrames());
    sprite->addAnimation(walk);
    // This one has no frames, so if it replaced the first, index 2 below would have nothing to
    // show.
    sprite->addAnimation(CCAnimation::animationWithName("walk"));
    EXPECT_EQ(sprite->animationByName("walk"), walk);

    sprite->setDisplayFrame("walk", 2);
    EXPECT_TRUE(sprite->isFrameDisplayed(walk->getFrames()->getObjectAtIndex(2)));
    // Valid indices are 0 to 2, so -1 and 3 fall just outside; with the unknown and null names,
    // they must leave the sprite on frame 2.
    sprite->setDisplayFrame("walk", -1);
    sprite->setDisplayFrame("walk", 3);
    sprite->setDisplayFrame("run", 0);
    sprite->setDisplayFrame(nullptr, 0);
    EXPECT_TRUE(CCRect::CCRectEqualToRect(sprite->getTextureRect(), CCRect(32, 0, 16, 16)));
}

} // namespace
} // namespace engine2d
