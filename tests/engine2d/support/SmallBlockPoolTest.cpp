// The small-block pool under its users: classes carved from the chunks handed in, reuse per class, and the
// debug builds' check of the size a block comes back with.
#include <gtest/gtest.h>

#include <cstdint>

#include "support/SmallBlockPool.h"

namespace engine2d
{
namespace
{

using Pool = SmallBlockPool<8, 64>;

// A pool over one 256-byte chunk is checked by the exact addresses it hands out. Sizes round up to
// multiples of 8, up to 64; fresh blocks are cut from the chunk in order, and freed ones return to
// their own class.
struct PoolWithChunk : ::testing::Test
{
    PoolWithChunk() { pool.addChunk(chunk, sizeof(chunk)); }

    alignas(8) char chunk[256];
    Pool pool;
};

TEST_F(PoolWithChunk, CarvesClassesInTurnUntilTheChunkIsFull)
{
    EXPECT_EQ(pool.allocate(0), chunk) << "0 takes the smallest class";
    EXPECT_EQ(pool.allocate(9), chunk + 8);
    EXPECT_EQ(pool.allocate(64), chunk + 24);
    EXPECT_EQ(pool.allocate(64), chunk + 88);
    EXPECT_EQ(pool.allocate(64), chunk + 152);
    // The classes 8, 16, 64, 64 and 64 take 216 of the 256 bytes.
    EXPECT_EQ(pool.allocate(48), nullptr) << "40 bytes are left";
    char next[64];
    pool.addChunk(next, sizeof(next));
    EXPECT_EQ(pool.allocate(48), next);
}

TEST_F(PoolWithChunk, GivesAFreedBlockToTheNextOfItsClass)
{
    void* pFirst = pool.allocate(20);
    void* pSecond = pool.allocate(20);
    // 24 and 17 both round up to 24, the class that 20 was served from, so either size is
    // accepted.
    pool.free(pFirst, 24);
    pool.free(pSecond, 17);
    EXPECT_EQ(pool.allocate(32), chunk + 48) << "another class";
    EXPECT_EQ(pool.allocate(21), pSecond) << "the last freed first";
    EXPECT_EQ(pool.allocate(24), pFirst);
}

TEST_F(PoolWithChunk, TakesBackAnAdoptedBlockAsOneOfItsNewClass)
{
    void* pBlock = pool.allocate(60);
    // The block came from class 64; adopting it with 10 bytes moves it to class 16.
    pool.adopt(pBlock, 10);
    pool.free(pBlock, 10);
    EXPECT_EQ(pool.allocate(16), pBlock);
}

#ifndef NDEBUG
TEST_F(PoolWithChunk, DebugBuildsAbortOnABlockGivenBackWithTheSizeOfAnotherClass)
{
    void* pBlock = pool.allocate(24);
    EXPECT_DEATH(pool.free(pBlock, 25), "given back as one of 32 bytes was given out as one of 24");
    EXPECT_DEATH(pool.free(chunk + 128, 8), "given back as one of 8 bytes was not given out");
    // EXPECT_DEATH runs its statement in a child process, so the block is still given out here and
    // this first free is valid.
    pool.free(pBlock, 24);
    EXPECT_DEATH(pool.free(pBlock, 24), "was not given out") << "twice";
}
#endif

} // namespace
} // namespace engine2d
