// The memory of a Lua state: small blocks by size class, carved from larger chunks and kept for reuse.
#ifndef ENGINE2D_LUA_BLOCK_ALLOCATOR_H
#define ENGINE2D_LUA_BLOCK_ALLOCATOR_H

#include <cstddef>

#include "support/SmallBlockPool.h"

struct lua_State;

namespace engine2d
{

// One per state, used by one thread at a time. Lua passes every block's size back, so blocks have no header:
// the size names the class a block belongs to. Freed blocks stay with their class until the allocator is
// destroyed. The engine's small-block pool, on purpose unlike the object arena (CCObjectArena): no lock,
// 8-byte classes (Lua's own types need no more alignment), small chunks from the C library (a state may stay
// small), and null when out of memory, as Lua's contract asks.
class LuaBlockAllocator
{
    using Pool = SmallBlockPool<8, 512>;

  public:
    // Blocks up to this size come from the classes; larger ones from the C library.
    static const std::size_t kLargestBlock = Pool::kLargestBlock;
    // The classes' step, and the alignment of every block.
    static const std::size_t kStep = Pool::kStep;
    static const std::size_t kChunkSize = 64 * 1024;

    LuaBlockAllocator() = default;
    // Gives every chunk back: only once the state that used the allocator is closed.
    ~LuaBlockAllocator();
    LuaBlockAllocator(const LuaBlockAllocator&) = delete;
    LuaBlockAllocator& operator=(const LuaBlockAllocator&) = delete;

    // Lua's allocation contract: a null block is made of newSize bytes, a newSize of 0 frees the block of
    // oldSize bytes (and gives null), else the block is resized with its first bytes kept. Null when out of
    // memory, except for a shrink, which keeps the old block then.
    void* reallocate(void* pBlock, std::size_t oldSize, std::size_t newSize);

    // The lua_Alloc over the allocator `ud`.
    static void* luaAllocate(void* ud, void* pBlock, std::size_t oldSize, std::size_t newSize);

  private:
    // A chunk's first bytes: the chunk made before it. The blocks follow, kStep-aligned.
    struct Chunk
    {
        Chunk* pPrevious;
    };
    static_assert(sizeof(Chunk) % kStep == 0, "blocks follow the link aligned");

    void* allocate(std::size_t size);
    void release(void* pBlock, std::size_t size);
    // reallocate of a block to a new size above 0.
    void* resize(void* pBlock, std::size_t oldSize, std::size_t newSize);
    // A new chunk for the pool; false when the C library has no room.
    bool addChunk();

    Pool m_pool;
    Chunk* m_pNewestChunk = nullptr;
};

// A new state with the standard panic function, its memory from a LuaBlockAllocator of its own (LuaJIT's
// too); null when out of memory. Builds with the address sanitizer keep the interpreter's own allocator.
lua_State* luaNewScriptState();
// Closes a state of luaNewScriptState() and then frees its allocator.
void luaCloseScriptState(lua_State* L);

} // namespace engine2d

#endif
