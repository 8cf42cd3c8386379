// The batch node's atlas order through adds, removes, clears and reorders, its growth, and what it draws.
#include <gtest/gtest.h>

#include <GL/gl.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <string>
#include <vector>

#include "CCArray.h"
#include "CCSprite.h"
#include "CCSpriteBatchNode.h"
#include "CCTextureAtlas.h"
#include "LifeLogging.h"
#include "SpriteFixtures.h"

namespace engine2d
{
namespace
{

using testing::pixelNear;
using testing::SpriteGlTest;

// Takes a batch node through adds, removals, reorders and clears, and checks that its list of
// descendants, the index held by each sprite and the atlas quads still agree. Most tests compare
// the result of atlasOrder(), which makes those checks while it collects the sprites, so calling
// it after a change verifies more than the order. Other tests look at the atlas capacity, at
// single vertices and at pixels read back after a visit.
class BatchNode : public SpriteGlTest
{
  protected:
    void SetUp() override
    {
        SpriteGlTest::SetUp();
        batch = CCSpriteBatchNode::batchNodeWithTexture(testing::sheetTexture());
    }

    CCSprite* cell(int z = 0)
    {
        CCSprite* sprite = CCSprite::spriteWithTexture(testing::sheetTexture(), CCRect(0, 0, 16, 16));
        // The argument goes into the tag only; the drawing order comes from the z given to
        // addChild or reorderChild.
        sprite->setTag(z);
        return sprite;
    }

    // The descendants in atlas order; each must sit at its own atlas index.
    std::vector<CCSprite*> atlasOrder()
    {
        std::vector<CCSprite*> order;
        CCArray* descendants = batch->getDescendants();
        for (unsigned int i = 0; i < descendants->count(); ++i)
        {
            CCSprite* sprite = static_cast<CCSprite*>(descendants->objectAtIndex(i));
            EXPECT_EQ(sprite->getAtlasIndex(), i);
            order.push_back(sprite);
        }
        // A quad left behind by a removed sprite would not show in the list, but it makes this
        // count too high.
        EXPECT_EQ(batch->getTextureAtlas()->getTotalQuads(), descendants->count());
        return order;
    }

    CCSpriteBatchNode* batch = nullptr;
};

TEST_F(BatchNode, ChildrenTakeTheAtlasOrderOfTheirZWhateverTheOrderOfAdding)
{
    // The values start sorted because next_permutation stops after the last ordering; from here
    // the loop covers all six.
    std::array<int, 3> zs = {-1, 0, 1};
    do
    {
        batch->removeAllChildrenWithCleanup(true);
        CCSprite* byZ[3] = {};
        for (int z : zs)
        {
            // Slot z + 1 turns -1, 0, 1 into 0, 1, 2. Adding as 1, -1, 0 fills slots 2, 0, 1, yet
            // the expected order still reads the slots from 0 up.
            byZ[z + 1] = cell();
            batch->addChild(byZ[z + 1], z);
        }
        EXPECT_EQ(atlasOrder(), (std::vector<CCSprite*>{byZ[0], byZ[1], byZ[2]}))
            << "added as " << zs[0] << ", " << zs[1] << ", " << zs[2];
    } while (std::next_permutation(zs.begin(), zs.end()));
}

TEST_F(BatchNode, SpriteChildrenOfNegativeZComeBeforeTheirParent)
{
    CCSprite* parent = cell();
    CCSprite* below = cell();
    CCSprite* above = cell();
    parent->addChild(above, 1);
    parent->addChild(below, -1);
    // The children were attached before the parent joined the batch, so this one call has to bring
    // in the whole subtree.
    batch->addChild(parent);
    EXPECT_EQ(atlasOrder(), (std::vector<CCSprite*>{below, parent, above}));

    // A child added to a sprite already in the batch joins the atlas at its place too.
    CCSprite* last = cell();
    parent->addChild(last, 2);
    EXPECT_EQ(atlasOrder(), (std::vector<CCSprite*>{below, parent, above, last}));
    // The atlas now holds below 0, parent 1, above 2 and last 3, so the range of the parent's
    // subtree is wider than its own index.
    EXPECT_EQ(batch->highestAtlasIndexInChild(parent), 3u);
    EXPECT_EQ(batch->lowestAtlasIndexInChild(parent), 0u);
}

TEST_F(BatchNode, RemovingAndReorderingKeepTheOrder)
{
    CCSprite* first = cell();
    CCSprite* second = cell();
    CCSprite* third = cell();
    for (CCSprite* sprite : {first, second, third})
        batch->addChild(sprite);

    // The extra reference keeps the sprite valid for the checks made after its removal.
    first->retain();
    batch->removeChild(first, true);
    EXPECT_EQ(atlasOrder(), (std::vector<CCSprite*>{second, third}));
    EXPECT_FALSE(first->isUsesBatchNode());
    EXPECT_EQ(first->getAtlasIndex(), CCSpriteIndexNotInitialized);
    first->release();

    // Both sprites have z 0 already. Taking the sprite out and putting it back behind its equals
    // would give third, second, so an unchanged z must move nothing.
    batch->reorderChild(second, 0);
    EXPECT_EQ(atlasOrder(), (std::vector<CCSprite*>{second, third}));
    batch->reorderChild(second, 5);
    EXPECT_EQ(atlasOrder(), (std::vector<CCSprite*>{third, second}));
    batch->reorderChild(second, -5);
    EXPECT_EQ(atlasOrder(), (std::vector<CCSprite*>{second, third}));

    batch->removeAllChildrenWithCleanup(true);
    EXPECT_TRUE(atlasOrder().empty());
}

TEST_F(BatchNode, ClearingASpritesChildrenTakesTheirQuadsAndLeavesTheRestInPlace)
{
    std::vector<std::string> log;
    int made = 0;
    // Each with a quad of its own: its texture rectangle is another.
    auto sprite = [&](const char* name)
    {
        auto* pSprite = new testing::LifeLogging<CCSprite>();
        pSprite->name = name;
        pSprite->log = &log;
        // Each sprite starts one texel further right, from 0 for first to 6 for top, so their
        // texture coordinates differ and a quad that ended up in the wrong slot fails the byte
        // comparison.
        pSprite->initWithTexture(testing::sheetTexture(), CCRect(made++, 0, 8, 8));
        pSprite->autorelease();
        return pSprite;
    };
    CCSprite* first = sprite("first");
    CCSprite* parent = sprite("parent");
    CCSprite* last = sprite("last");
    batch->addChild(first, -1);
    batch->addChild(parent);
    batch->addChild(last, 1);
    CCSprite* below = sprite("below");
    CCSprite* grandchild = sprite("grandchild");
    CCSprite* above = sprite("above");
    CCSprite* top = sprite("top");
    parent->addChild(above, 1);
    parent->addChild(below, -1);
    parent->addChild(top, 2);
    // The grandchild follows below directly and still comes before parent, because a child's whole
    // subtree is placed together.
    below->addChild(grandchild, 1);
    ASSERT_EQ(atlasOrder(), (std::vector<CCSprite*>{first, below, grandchild, parent, above, top, last}));
    const ccV3F_C4B_T2F_Quad* quads = batch->getTextureAtlas()->getQuads();
    // Slots 0, 3 and 6 belong to first, parent and last. They are copied by value because the
    // removal shifts the atlas contents.
    std::vector<ccV3F_C4B_T2F_Quad> kept = {quads[0], quads[3], quads[6]};

    // The batch is entered by hand, as no scene runs it, so that the removal has exits to report.
    batch->onEnter();
    for (CCSprite* child : {below, grandchild, above, top})
        child->retain();
    parent->removeAllChildrenWithCleanup(true);
    // Children go in z order, and for each one the exits of its whole subtree come before the
    // cleanups.
    EXPECT_EQ(
        log, (std::vector<std::string>{"exit below", "exit grandchild", "cleanup below", "cleanup grandchild",
                                       "exit above", "cleanup above", "exit top", "cleanup top"}));
    EXPECT_EQ(atlasOrder(), (std::vector<CCSprite*>{first, parent, last}));
    quads = batch->getTextureAtlas()->getQuads();
    // Four of seven quads are gone, so old slots 3 and 6 must now be found unchanged at 1 and 2.
    for (unsigned int i = 0; i < kept.size(); ++i)
        EXPECT_EQ(std::memcmp(&quads[i], &kept[i], sizeof(kept[i])), 0) << i;
    for (CCSprite* child : {below, grandchild, above, top})
    {
        EXPECT_FALSE(child->isUsesBatchNode());
        EXPECT_EQ(child->getAtlasIndex(), CCSpriteIndexNotInitialized);
        child->release();
    }
    batch->onExit();
}

TEST_F(BatchNode, RefusesWhatItCannotDraw)
{
    // The sprite has another texture than the batch, which draws all its quads with one.
    CCSprite* foreign = CCSprite::spriteWithTexture(testing::plainTexture(8, 8, ccc4(1, 2, 3, 255)));
    batch->addChild(foreign);
    batch->addChild(CCNode::node());
    batch->addChild(nullptr);
    batch->removeChild(nullptr, true);
    // This sprite and the next two were never added, so there is nothing to remove or reorder, and
    // index 5 lies past the end of an empty batch.
    batch->removeChild(cell(), true);
    batch->reorderChild(cell(), 3);
    batch->insertChild(cell(), 5);
    EXPECT_EQ(batch->getChildren()->count(), 0u);
    EXPECT_TRUE(atlasOrder().empty());
    EXPECT_FALSE(foreign->isUsesBatchNode());

    // A batch-mode sprite takes only sprites of the batch texture as children.
    CCSprite* parent = cell();
    batch->addChild(parent);
    parent->addChild(foreign);
    // The child list may be null when no child was ever accepted, which counts as zero here.
    EXPECT_EQ(parent->getChildren() ? parent->getChildren()->count() : 0u, 0u);
}

TEST_F(BatchNode, AtlasGrowsByAThirdPlusOne)
{
    std::vector<unsigned int> capacities;
    for (int i = 0; i < 55; ++i)
    {
        batch->addChild(cell());
        // Only changes of capacity are recorded. Each step is (capacity + 1) * 4 / 3 in whole
        // numbers: 29 gives 40, 40 gives 54, and 54 gives 73 when the 55th sprite arrives.
        if (capacities.empty() || capacities.back() != batch->getTextureAtlas()->getCapacity())
            capacities.push_back(batch->getTextureAtlas()->getCapacity());
    }
    EXPECT_EQ(capacities, (std::vector<unsigned int>{29, 40, 54, 73}));
    EXPECT_EQ(atlasOrder().size(), 55u);
}

TEST_F(BatchNode, DrawRewritesOnlyTheQuadsOfDirtySprites)
{
    CCSprite* moved = cell();
    CCSprite* still = cell();
    batch->addChild(moved);
    batch->addChild(still);
    batch->visit();
    EXPECT_FALSE(moved->isDirty());
    EXPECT_FALSE(still->isDirty());

    ccV3F_C4B_T2F_Quad* quads = batch->getTextureAtlas()->getQuads();
    // The zeroed quad is a marker: a visit that rewrote the clean sprite would put its real
    // corners back.
    std::memset(&quads[1], 0, sizeof(quads[1]));
    moved->setPosition(CCPoint(40, 30));
    EXPECT_TRUE(moved->isDirty());
    batch->visit();
    // The 16x16 sprite is centred on (40, 30), so its bottom left corner is (40 - 8, 30 - 8).
    EXPECT_TRUE(testing::vertexIs(quads[0].bl, 32, 22));
    EXPECT_TRUE(testing::vertexIs(quads[1].tr, 0, 0)) << "a clean sprite's quad was rewritten";
}

TEST_F(BatchNode, DrawsItsSpritesInAtlasOrder)
{
    CCSprite* red = CCSprite::spriteWithTexture(testing::sheetTexture(), CCRect(0, 0, 16, 16));
    CCSprite* green = CCSprite::spriteWithTexture(testing::sheetTexture(), CCRect(16, 0, 16, 16));
    red->setPosition(CCPoint(100, 100));
    green->setPosition(CCPoint(108, 100));
    // Red is added first but has the higher z, so drawing in the order of adding would wrongly
    // leave green on top.
    batch->addChild(red, 1);
    batch->addChild(green, -1);
    batch->setPosition(CCPoint(10, 20));
    batch->visit();
    testing::expectEngineGlDefaults();
    // With the batch offset, red spans x 102 to 118 and green 110 to 126. So 114 lies in the
    // overlap, 122 in green only and 104 in red only.
    EXPECT_TRUE(pixelNear(114, 120, testing::kRed)) << "the sprite of higher z is drawn over";
    EXPECT_TRUE(pixelNear(122, 120, testing::kGreen));
    EXPECT_TRUE(pixelNear(104, 120, testing::kRed));

    batch->reorderChild(green, 2);
    glClear(GL_COLOR_BUFFER_BIT);
    batch->visit();
    EXPECT_TRUE(pixelNear(114, 120, testing::kGreen));
}

TEST_F(BatchNode, CreatedSpritesAreInBatchModeButNoChildren)
{
    CCSprite* sprite = batch->createSpriteWithRect(CCRect(0, 0, 16, 16));
    EXPECT_TRUE(sprite->isUsesBatchNode());
    EXPECT_EQ(sprite->getSpriteBatchNode(), batch);
    EXPECT_EQ(sprite->getParent(), nullptr);
    // The sprite is in batch mode before it has a parent, and adding it must still give it exactly
    // one place in the atlas.
    batch->addChild(sprite);
    EXPECT_EQ(atlasOrder(), std::vector<CCSprite*>{sprite});
}

TEST_F(BatchNode, SpritesOutlivingTheBatchNodeDrawThemselves)
{
    // Made with new and not autoreleased, so the release below destroys it at once while the child
    // lives on.
    CCSpriteBatchNode* own = new CCSpriteBatchNode();
    ASSERT_TRUE(own->initWithTexture(testing::sheetTexture(), 2));
    CCSprite* parent = cell();
    CCSprite* child = cell();
    parent->addChild(child);
    own->addChild(parent);
    child->retain();
    own->release();
    EXPECT_FALSE(child->isUsesBatchNode());
    EXPECT_EQ(child->getTextureAtlas(), nullptr);
    // Moving the child must not reach for the atlas that went with the batch node.
    child->setPosition(CCPoint(50, 50));
    child->release();
}

} // namespace
} // namespace engine2d
