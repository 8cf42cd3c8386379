// The memory of a Lua state: small blocks by size class, carved from larger chunks and kept for reuse.
#include "LuaBlockAllocator.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

#include "lua.hpp"

namespace engine2d
{

namespace
{

// The address sanitizer sees a use after free (and its leak check a lost block) only in heap blocks of their
// own: its builds (GCC's macro, clang's feature test) keep states on the C library's allocator. So does
// LuaJIT, whose lua_newstate refuses an allocator of ours on 64-bit systems.
#if defined(__SANITIZE_ADDRESS__)
#define ENGINE_LUA_ON_C_HEAP 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ENGINE_LUA_ON_C_HEAP 1
#endif
#endif
#if defined(LUAJIT_VERSION) || defined(ENGINE_LUA_ON_C_HEAP)
const bool kStatesOnOwnAllocator = false;
#else
const bool kStatesOnOwnAllocator = true;
#endif

bool isSmall(std::size_t size)
{
    return size <= LuaBlockAllocator::kLargestBlock;
}

// For a small size above 0.
std::size_t classOf(std::size_t size)
{
    return (size - 1) / LuaBlockAllocator::kStep;
}

// The text and stream of the panic function luaL_newstate installs.
int reportPanic(lua_State* L)
{
    const char* message = lua_tostring(L, -1);
    std::fprintf(stderr, "PANIC: unprotected error in call to Lua API (%s)\n", message ? message : "(null)");
    return 0;
}

} // namespace

LuaBlockAllocator::~LuaBlockAllocator()
{
    while (Chunk* pChunk = m_pNewestChunk)
    {
        m_pNewestChunk = pChunk->pPrevious;
        std::free(pChunk);
    }
}

void* LuaBlockAllocator::reallocate(void* pBlock, std::size_t oldSize, std::size_t newSize)
{
    if (newSize == 0)
    {
        release(pBlock, oldSize);
        return nullptr;
    }
    return pBlock ? resize(pBlock, oldSize, newSize) : allocate(newSize);
}

void* LuaBlockAllocator::luaAllocate(void* ud, void* pBlock, std::size_t oldSize, std::size_t newSize)
{
    return static_cast<LuaBlockAllocator*>(ud)->reallocate(pBlock, oldSize, newSize);
}

void* LuaBlockAllocator::allocate(std::size_t size)
{
    if (!isSmall(size))
        return std::malloc(size);
    const std::size_t sizeClass = classOf(size);
    if (FreeBlock* pFree = m_freeLists[sizeClass])
    {
        m_freeLists[sizeClass] = pFree->pNext;
        return pFree;
    }
    return carve((sizeClass + 1) * kStep);
}

void LuaBlockAllocator::release(void* pBlock, std::size_t size)
{
    if (!pBlock)
        return;
    if (!isSmall(size))
    {
        std::free(pBlock);
        return;
    }
    const std::size_t sizeClass = classOf(size);
    FreeBlock* pFree = static_cast<FreeBlock*>(pBlock);
    pFree->pNext = m_freeLists[sizeClass];
    m_freeLists[sizeClass] = pFree;
}

void* LuaBlockAllocator::resize(void* pBlock, std::size_t oldSize, std::size_t newSize)
{
    if (!isSmall(oldSize) && !isSmall(newSize))
    {
        void* pResized = std::realloc(pBlock, newSize);
        return pResized || newSize > oldSize ? pResized : pBlock;
    }
    if (isSmall(oldSize) && isSmall(newSize) && classOf(oldSize) == classOf(newSize))
        return pBlock;
    void* pMoved = allocate(newSize);
    if (!pMoved)
    {
        // A shrink keeps its block, which is later freed as one of the new size: a class block goes to a
        // smaller class, a C library block to a class too (it is large enough), never back to the library.
        return newSize < oldSize ? pBlock : nullptr;
    }
    std::memcpy(pMoved, pBlock, std::min(oldSize, newSize));
    release(pBlock, oldSize);
    return pMoved;
}

void* LuaBlockAllocator::carve(std::size_t blockSize)
{
    if (static_cast<std::size_t>(m_pEnd - m_pNext) < blockSize)
    {
        // The rest of the old chunk is too small for this block: it stays unused.
        Chunk* pChunk = static_cast<Chunk*>(std::malloc(kChunkSize));
        if (!pChunk)
            return nullptr;
        pChunk->pPrevious = m_pNewestChunk;
        m_pNewestChunk = pChunk;
        m_pNext = reinterpret_cast<char*>(pChunk + 1);
        m_pEnd = reinterpret_cast<char*>(pChunk) + kChunkSize;
    }
    void* pBlock = m_pNext;
    m_pNext += blockSize;
    return pBlock;
}

lua_State* luaNewScriptState()
{
    if (!kStatesOnOwnAllocator)
        return luaL_newstate();
    LuaBlockAllocator* pAllocator = new (std::nothrow) LuaBlockAllocator();
    if (!pAllocator)
        return nullptr;
    lua_State* L = lua_newstate(&LuaBlockAllocator::luaAllocate, pAllocator);
    if (!L)
    {
        delete pAllocator;
        return nullptr;
    }
    lua_atpanic(L, &reportPanic);
    return L;
}

void luaCloseScriptState(lua_State* L)
{
    void* ud = nullptr;
    const lua_Alloc allocate = lua_getallocf(L, &ud);
    lua_close(L);
    if (allocate == &LuaBlockAllocator::luaAllocate)
        delete static_cast<LuaBlockAllocator*>(ud);
}

} // namespace engine2d
