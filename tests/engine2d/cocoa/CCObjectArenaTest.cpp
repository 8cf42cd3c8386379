// The small objects' arena: blocks by size class, reuse of freed blocks, large blocks from the heap, threads.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <set>
#include <thread>
#include <vector>

#include "cocoa/CCObjectArena.h"

namespace engine2d
{
namespace
{

bool aligned16(const void* pBlock)
{
    return reinterpret_cast<std::uintptr_t>(pBlock) % 16 == 0;
}

TEST(CCObjectArena, GivesDistinctAlignedBlocksThatHoldTheirSize)
{
    CCObjectArena arena;
    std::vector<std::pair<char*, std::size_t>> blocks;
    for (std::size_t size : {1, 15, 16, 17, 100, 488, 1023, 1024, 1025, 5000})
    {
        for (int i = 0; i < 3; ++i)
        {
            char* pBlock = static_cast<char*>(arena.allocate(size));
            EXPECT_TRUE(aligned16(pBlock)) << size;
            std::memset(pBlock, static_cast<int>(size & 0xff), size);
            blocks.push_back({pBlock, size});
        }
    }
    // No block overlaps another: each still holds its own bytes.
    for (const auto& block : blocks)
    {
        for (std::size_t i = 0; i < block.second; ++i)
            ASSERT_EQ(static_cast<unsigned char>(block.first[i]), block.second & 0xff) << block.second;
    }
    for (const auto& block : blocks)
        arena.free(block.first, block.second);
}

TEST(CCObjectArena, ReusesAFreedBlockForItsSizeClassOnly)
{
    CCObjectArena arena;
    void* pFirst = arena.allocate(40);
    arena.free(pFirst, 40);
    void* pOther = arena.allocate(100);
    EXPECT_NE(pOther, pFirst) << "another class";
    EXPECT_EQ(arena.allocate(48), pFirst) << "the same class of 16 bytes";
    arena.free(pOther, 100);
    arena.free(pFirst, 48);
    arena.free(nullptr, 40);
}

TEST(CCObjectArena, FillsChunkAfterChunk)
{
    CCObjectArena arena;
    std::set<void*> seen;
    std::vector<void*> blocks;
    // More than one chunk's worth of the largest class.
    for (int i = 0; i < 5000; ++i)
    {
        blocks.push_back(arena.allocate(CCObjectArena::kLargestBlock));
        EXPECT_TRUE(seen.insert(blocks.back()).second);
    }
    for (void* pBlock : blocks)
        arena.free(pBlock, CCObjectArena::kLargestBlock);
}

TEST(CCObjectArena, TakesBlocksFromSeveralThreads)
{
    CCObjectArena arena;
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
    {
        threads.emplace_back(
            [&arena, t]
            {
                std::vector<void*> blocks;
                for (int i = 0; i < 2000; ++i)
                {
                    blocks.push_back(arena.allocate(32 + 16 * t));
                    std::memset(blocks.back(), t, 32);
                }
                for (void* pBlock : blocks)
                    arena.free(pBlock, 32 + 16 * t);
            });
    }
    for (std::thread& thread : threads)
        thread.join();
}

} // namespace
} // namespace engine2d
