// The Lua states' small-block allocator: classes, resizing across them and to the C library, reuse.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "LuaBlockAllocator.h"
#include "lua.hpp"

using engine2d::LuaBlockAllocator;

namespace
{

// A request of kLargest bytes is the biggest the pools serve; kLargest + 1 is used below as the
// smallest one that goes to the C library.
const std::size_t kLargest = LuaBlockAllocator::kLargestBlock;

// Fills the bytes [from, to) of the block with a pattern of the seed.
void fill(void* pBlock, std::size_t from, std::size_t to, unsigned seed)
{
    // The byte value depends on the index in the whole block, so a block filled in parts matches
    // one filled at once: fill(p, 0, 16, 7) and then fill(p, 16, 24, 7) satisfy holds(p, 24, 7).
    // Values wrap at 256; with seed 7, byte 0 is 217 and byte 39 is 0.
    for (std::size_t i = from; i < to; ++i)
        static_cast<unsigned char*>(pBlock)[i] = static_cast<unsigned char>(seed * 31 + i);
}

// True when the first size bytes still hold the pattern of the seed.
bool holds(const void* pBlock, std::size_t size, unsigned seed)
{
    for (std::size_t i = 0; i < size; ++i)
        if (static_cast<const unsigned char*>(pBlock)[i] != static_cast<unsigned char>(seed * 31 + i))
            return false;
    return true;
}

bool isAligned(const void* pBlock)
{
    return reinterpret_cast<std::uintptr_t>(pBlock) % LuaBlockAllocator::kStep == 0;
}

} // namespace

// All blocks stay allocated until the last is written, so two that overlap show up as a damaged
// pattern in the second loop.
TEST(LuaBlockAllocatorTest, BlocksOfEverySizeAreAlignedAndApart)
{
    LuaBlockAllocator allocator;
    // Every small size, then enough of the largest class to fill several chunks, then large ones.
    std::vector<std::size_t> sizes;
    for (std::size_t size = 1; size <= kLargest; ++size)
        sizes.push_back(size);
    // Three chunks' worth of bytes, in blocks of the largest class, makes the allocator go on from
    // one chunk to the next.
    sizes.insert(sizes.end(), 3 * LuaBlockAllocator::kChunkSize / kLargest, kLargest);
    sizes.insert(sizes.end(), {kLargest + 1, 4096, 100000});
    std::vector<void*> blocks;
    for (std::size_t i = 0; i < sizes.size(); ++i)
    {
        // A null block with old size 0 allocates, and a new size of 0 frees and returns null. The
        // allocator is told the old size on each call, so the caller has to remember it.
        blocks.push_back(allocator.reallocate(nullptr, 0, sizes[i]));
        ASSERT_NE(nullptr, blocks.back());
        EXPECT_TRUE(isAligned(blocks.back())) << sizes[i];
        fill(blocks.back(), 0, sizes[i], static_cast<unsigned>(i));
    }
    for (std::size_t i = 0; i < sizes.size(); ++i)
    {
        EXPECT_TRUE(holds(blocks[i], sizes[i], static_cast<unsigned>(i))) << "block " << i << " overwritten";
        // Freeing inside the checking loop also proves that releasing block i leaves the contents
        // of the later blocks alone.
        EXPECT_EQ(nullptr, allocator.reallocate(blocks[i], sizes[i], 0));
    }
}

TEST(LuaBlockAllocatorTest, ResizingKeepsTheContentsAcrossClassesAndTheLibrary)
{
    LuaBlockAllocator allocator;
    // Within a class, across classes, to the C library, within it, and back down to the smallest class.
    const std::size_t steps[] = {10, 16, 24, 200, kLargest, kLargest + 1, 4000, 600, 40, 3};
    std::size_t size = 9;
    void* pBlock = allocator.reallocate(nullptr, 0, size);
    fill(pBlock, 0, size, 7);
    for (std::size_t next : steps)
    {
        // The old block belongs to the allocator after this call, so only pResized may be read or
        // written from here on.
        void* pResized = allocator.reallocate(pBlock, size, next);
        ASSERT_NE(nullptr, pResized) << size << " -> " << next;
        // Only the smaller of the two sizes survives a resize: going from 600 to 40 checks 40
        // bytes. After growth the new tail is filled, so the next step can check the whole block.
        EXPECT_TRUE(holds(pResized, std::min(size, next), 7)) << size << " -> " << next;
        if (next > size)
            fill(pResized, size, next, 7);
        pBlock = pResized;
        size = next;
    }
    allocator.reallocate(pBlock, size, 0);
}

TEST(LuaBlockAllocatorTest, ResizingWithinAClassKeepsTheBlock)
{
    LuaBlockAllocator allocator;
    // Sizes 17 to 24 share a class, so growing to 24 and shrinking to 20 return the same address,
    // while 25 is the first size of the next class and has to move.
    void* pBlock = allocator.reallocate(nullptr, 0, 17);
    EXPECT_EQ(pBlock, allocator.reallocate(pBlock, 17, 24));
    EXPECT_EQ(pBlock, allocator.reallocate(pBlock, 24, 20));
    EXPECT_NE(pBlock, allocator.reallocate(pBlock, 20, 25));
}

TEST(LuaBlockAllocatorTest, FreedBlocksAreReusedByTheirClassOnly)
{
    LuaBlockAllocator allocator;
    void* pFirst = allocator.reallocate(nullptr, 0, 48);
    void* pSecond = allocator.reallocate(nullptr, 0, 48);
    allocator.reallocate(pFirst, 48, 0);
    allocator.reallocate(pSecond, 48, 0);
    const std::set<void*> freed = {pFirst, pSecond};
    // Sizes 56 and 40 fall in the classes on either side of 48. They are requested while both
    // freed blocks are still available, so a mixed-up free list would hand one out here.
    EXPECT_EQ(0u, freed.count(allocator.reallocate(nullptr, 0, 56)));
    EXPECT_EQ(0u, freed.count(allocator.reallocate(nullptr, 0, 40)));
    // The last freed comes back first, for any size of the class.
    EXPECT_EQ(pSecond, allocator.reallocate(nullptr, 0, 41));
    EXPECT_EQ(pFirst, allocator.reallocate(nullptr, 0, 48));
}

TEST(LuaBlockAllocatorTest, CarriesALuaStateThroughItsCollections)
{
    LuaBlockAllocator allocator;
    // The allocator's address is the user data that Lua passes to each luaAllocate call, so the
    // allocator must outlive the state; lua_close below still frees through it.
    lua_State* L = lua_newstate(&LuaBlockAllocator::luaAllocate, &allocator);
    ASSERT_NE(nullptr, L);
    luaL_openlibs(L);
    // Each round keeps one string of its table and drops the rest to the collector.
    const char* script = "kept = {}\n"
                         "for round = 1, 20 do\n"
                         "  local t = {}\n"
                         "  for i = 1, 2000 do t[i] = {i, tostring(i) .. string.rep('x', i % 700)} end\n"
                         "  kept[round] = t[round * 50][2]\n"
                         "  collectgarbage()\n"
                         "end";
    ASSERT_EQ(0, luaL_dostring(L, script)) << lua_tostring(L, -1);
    lua_getglobal(L, "kept");
    for (int round = 1; round <= 20; ++round)
    {
        lua_rawgeti(L, -1, round);
        const int number = round * 50;
        // In round 20 the kept entry is number 1000, so the string is "1000" and 300 times x, as
        // 1000 % 700 is 300. In round 14 the number is 700 and no x follows.
        EXPECT_EQ(std::to_string(number) + std::string(number % 700, 'x'), lua_tostring(L, -1));
        lua_pop(L, 1);
    }
    lua_close(L);
}

TEST(LuaBlockAllocatorTest, ScriptStatesPanicWithLuasText)
{
#ifdef LUAJIT_VERSION
    GTEST_SKIP() << "LuaJIT unwinds an unprotected error as a C++ exception";
#endif
    // The statement runs in a child process, because an error outside a protected call ends the
    // process after the panic function. The pattern is matched against the child's standard error,
    // and the parentheses are escaped since it is a regular expression.
    EXPECT_EXIT(
        {
            lua_State* L = engine2d::luaNewScriptState();
            lua_pushstring(L, "no handler");
            lua_error(L);
        },
        testing::ExitedWithCode(EXIT_FAILURE),
        "PANIC: unprotected error in call to Lua API \\(no handler\\)");
}

TEST(LuaBlockAllocatorTest, ScriptStatesRunAndClose)
{
    lua_State* L = engine2d::luaNewScriptState();
    ASSERT_NE(nullptr, L);
    void* ud = nullptr;
    // Comparing the test of the function with the flag covers both builds: with the pools on, the
    // state must use luaAllocate, and with them off it must not.
    EXPECT_EQ(lua_getallocf(L, &ud) == &LuaBlockAllocator::luaAllocate, engine2d::kSmallBlockPoolsOn)
        << "the allocator of ours on either interpreter, but in builds with the address sanitizer";
    luaL_openlibs(L);
    ASSERT_EQ(0, luaL_dostring(L, "local s = {} for i = 1, 1000 do s[i] = ('%d'):format(i) end return #s"));
    EXPECT_EQ(1000, lua_tointeger(L, -1));
    engine2d::luaCloseScriptState(L);
}
