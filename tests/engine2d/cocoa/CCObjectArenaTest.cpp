// The small objects' arena: blocks by size class, reuse of freed blocks and of emptied spans across classes,
// large blocks from the heap, threads, the first chunk faulted in ahead.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <set>
#include <thread>
#include <vector>

#include "ResidentPages.h"
#include "cocoa/CCObjectArena.h"
#include "support/LargeBlock.h"

namespace engine2d
{
namespace
{

// Checks an arena that hands out 16-byte aligned blocks by size class and takes them back with
// their size. The caller passes the size again on free, and it must fall in the same class as the
// one asked for. usage() supplies the totals the tests compare: bytes in blocks given out and
// bytes in chunks obtained. The later tests share one arena between threads and make its first
// chunk resident ahead of use, which must neither add a second chunk nor disturb blocks already
// written.
bool aligned16(const void* pBlock)
{
    return reinterpret_cast<std::uintptr_t>(pBlock) % 16 == 0;
}

TEST(CCObjectArena, GivesDistinctAlignedBlocksThatHoldTheirSize)
{
    CCObjectArena arena;
    std::vector<std::pair<char*, std::size_t>> blocks;
    // The sizes sit on both sides of the 16-byte and 1024-byte edges, where an error of one in
    // choosing a class would show.
    for (std::size_t size : {1, 15, 16, 17, 100, 488, 1023, 1024, 1025, 5000})
    {
        for (int i = 0; i < 3; ++i)
        {
            char* pBlock = static_cast<char*>(arena.allocate(size));
            EXPECT_TRUE(aligned16(pBlock)) << size;
            // Fills the whole block with the low byte of its size, for example 136 for 5000, so a
            // block given too little room would spill into its neighbour.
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

TEST(CCObjectArena, GivesAFreedBlockToItsClassWhileItsSpanHoldsOthers)
{
    CCObjectArena arena;
    // Keeps the span occupied. Without it, freeing pFirst would empty the span, which could then
    // be handed to the class of 100 and change the outcome below.
    void* pKept = arena.allocate(40);
    void* pFirst = arena.allocate(40);
    arena.free(pFirst, 40);
    void* pOther = arena.allocate(100);
    EXPECT_NE(pOther, pFirst) << "another class";
    // 40 and 48 both round up to 48, so the freed block fits and is used again. It may then be
    // freed as 48 although it was first given out as 40.
    EXPECT_EQ(arena.allocate(48), pFirst) << "the same class of 16 bytes";
    arena.free(pOther, 100);
    arena.free(pFirst, 48);
    arena.free(pKept, 40);
    arena.free(nullptr, 40);
    EXPECT_EQ(arena.usage().blockBytes, 0u);
}

// Rounds of blocks of one class each, every round's blocks freed once the next round's are out: a session
// whose objects change kinds. The chunks stay those of two rounds, however many classes pass; kept per class
// they would grow by a round's worth for every new class.
TEST(CCObjectArena, SpansThatOneClassEmptiedServeTheNext)
{
    CCObjectArena arena;
    // One and a half chunks, so a round cannot fit into a single chunk.
    const std::size_t roundBytes = 3 * CCObjectArena::kChunkSize / 2;
    std::vector<void*> previous;
    std::size_t previousSize = 0;
    std::size_t mostChunkBytes = 0;
    for (std::size_t size = 16; size <= CCObjectArena::kLargestBlock; size += 48)
    {
        std::vector<void*> blocks;
        for (std::size_t bytes = 0; bytes < roundBytes; bytes += size)
            blocks.push_back(arena.allocate(size));
        // The old blocks go back after the new ones are out, so two rounds overlap. The spans
        // emptied here are what the next round, of another class, can draw on.
        for (void* pBlock : previous)
            arena.free(pBlock, previousSize);
        previous.swap(blocks);
        previousSize = size;
        mostChunkBytes = std::max(mostChunkBytes, arena.usage().chunkBytes);
    }
    // Two rounds come to 3 chunks and the allowance adds 2, so 5 chunks is the limit whatever the
    // number of classes.
    EXPECT_LE(mostChunkBytes, 2 * roundBytes + 2 * CCObjectArena::kChunkSize);
    for (void* pBlock : previous)
        arena.free(pBlock, previousSize);
    EXPECT_EQ(arena.usage().blockBytes, 0u);
}

#ifndef NDEBUG
TEST(CCObjectArena, DebugBuildsAbortOnAFreeWithTheSizeOfAnotherClass)
{
    CCObjectArena arena;
    void* pBlock = arena.allocate(448);
    // The death test runs the statement in a child process, so the block is still out in this one
    // and is freed below with its right size.
    EXPECT_DEATH(arena.free(pBlock, 480), "given back as one of 480 bytes was given out as one of 448");
    arena.free(pBlock, 448);
}
#endif

TEST(CCObjectArena, FillsChunkAfterChunk)
{
    CCObjectArena arena;
    std::set<void*> seen;
    std::vector<void*> blocks;
    // More than one chunk's worth of the largest class.
    for (int i = 0; i < 5000; ++i)
    {
        blocks.push_back(arena.allocate(CCObjectArena::kLargestBlock));
        // The insertion fails if an address was already handed out while its first owner still
        // holds it.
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
                    // The threads ask for 32, 48, 64 and 80 bytes, so they work in different
                    // classes of the same arena. The 32 bytes written next fit the smallest of
                    // them.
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

TEST(CCObjectArena, FaultsInTheFirstChunkThatItsFirstBlocksComeFrom)
{
    CCObjectArena arena;
    arena.faultInFirstChunk();
    // The second call must find the chunk already made; the chunk total below would show another
    // one.
    arena.faultInFirstChunk();
    void* pFirst = arena.allocate(16);
    // Clearing the low bits rounds the address down to a multiple of the huge page size, the start
    // of the huge page that holds the first block.
    void* pChunk = reinterpret_cast<void*>(reinterpret_cast<std::uintptr_t>(pFirst) &
                                           ~std::uintptr_t(LargeBlock::kHugePage - 1));
    EXPECT_EQ(arena.usage().chunkBytes, CCObjectArena::kChunkSize)
        << "the chunk made ahead, not a second one";
    if (testsupport::kernelFaultsPagesIn())
    {
        // Expects each page of that huge page to be resident although a single 16-byte block was
        // asked for.
        EXPECT_EQ(testsupport::residentPages(pChunk, LargeBlock::kHugePage),
                  LargeBlock::kHugePage / testsupport::pageSize());
    }
    arena.free(pFirst, 16);
}

TEST(CCObjectArena, FaultingInBesideAnotherThreadKeepsItsBlocks)
{
    CCObjectArena arena;
    std::vector<unsigned char*> blocks;
    std::thread allocating(
        [&arena, &blocks]
        {
            for (int i = 0; i < 4000; ++i)
            {
                blocks.push_back(static_cast<unsigned char*>(arena.allocate(64)));
                std::memset(blocks.back(), i & 0xff, 64);
            }
        });
    // Runs while the other thread allocates, in no fixed order: the chunk may be made by either
    // side, and pages may already hold data when they are faulted in.
    arena.faultInFirstChunk();
    // The vector has no lock, so it may be read only after the other thread has finished.
    allocating.join();
    for (std::size_t i = 0; i < blocks.size(); ++i)
    {
        // Block i was filled with the low byte of i, 44 for block 300, so bytes cleared or shared
        // by the faulting would show up here.
        for (int b = 0; b < 64; ++b)
            ASSERT_EQ(blocks[i][b], i & 0xff) << i;
    }
    for (unsigned char* pBlock : blocks)
        arena.free(pBlock, 64);
}

} // namespace
} // namespace engine2d
