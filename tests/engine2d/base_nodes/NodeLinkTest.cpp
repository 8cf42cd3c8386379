// Links to a node: they read the node while it lives and null after, whichever of the two goes first.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "CCNode.h"
#include "CCNodeLink.h"
#include "Held.h"

namespace engine2d
{
namespace
{

using testing::Held;

TEST(NodeLink, ReadsTheNodeUntilItDiesAndThenNull)
{
    CCNodeLink unset;
    EXPECT_EQ(unset.get(), nullptr);

    CCNode* pNode = new CCNode();
    CCNodeLink first, second;
    first = pNode;
    second = pNode;
    EXPECT_EQ(first.get(), pNode);
    EXPECT_EQ(static_cast<CCNode*>(second), pNode);
    pNode->release();
    EXPECT_EQ(first.get(), nullptr);
    EXPECT_EQ(second.get(), nullptr);

    // A link that read null keeps working for the next node.
    Held<CCNode> next;
    first = next.get();
    EXPECT_EQ(first.get(), next.get());
    EXPECT_EQ(second.get(), nullptr);
}

// Every order of links set, moved, reset and dropped around the node's death; the sanitizer build sees a
// block used after it was freed or never freed.
TEST(NodeLink, LinksAndTheNodeEndInAnyOrder)
{
    enum class Before
    {
        Keep,
        Reset,
        MoveAway,
        Drop
    };
    for (Before before : {Before::Keep, Before::Reset, Before::MoveAway, Before::Drop})
    {
        SCOPED_TRACE(static_cast<int>(before));
        Held<CCNode> other;
        CCNode* pNode = new CCNode();
        std::vector<std::unique_ptr<CCNodeLink>> links;
        for (int i = 0; i < 3; ++i)
        {
            links.push_back(std::make_unique<CCNodeLink>());
            links.back()->set(pNode);
        }
        CCNodeLink& changed = *links[1];
        if (before == Before::Reset)
            changed = nullptr;
        else if (before == Before::MoveAway)
            changed = other.get();
        else if (before == Before::Drop)
            links.erase(links.begin() + 1);
        pNode->release();
        for (const auto& pLink : links)
            EXPECT_EQ(pLink->get(),
                      pLink.get() == &changed && before == Before::MoveAway ? other.get() : nullptr);
        links.clear();
    }
}

TEST(NodeLink, ANodeWhoseLinksAllWentDiesCleanly)
{
    CCNode* pNode = new CCNode();
    {
        CCNodeLink link;
        link = pNode;
        link = pNode;
    }
    CCNodeLink later;
    later = pNode;
    later = nullptr;
    pNode->release();
    EXPECT_EQ(later.get(), nullptr);
}

} // namespace
} // namespace engine2d
