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
    if (!Pool::holds(size))
        return std::malloc(size);
    if (void* pBlock = m_pool.allocate(size))
        return pBlock;
    return addChunk() ? m_pool.allocate(size) : nullptr;
}

void LuaBlockAllocator::release(void* pBlock, std::size_t size)
{
    if (!pBlock)
        return;
    if (!Pool::holds(size))
    {
        std::free(pBlock);
        return;
    }
    m_pool.free(pBlock, size);
}

void* LuaBlockAllocator::resize(void* pBlock, std::size_t oldSize, std::size_t newSize)
{
    if (!Pool::holds(oldSize) && !Pool::holds(newSize))
    {
        void* pResized = std::realloc(pBlock, newSize);
        return pResized || newSize > oldSize ? pResized : pBlock;
    }
    if (Pool::holds(oldSize) && Pool::holds(newSize) && Pool::classOf(oldSize) == Pool::classOf(newSize))
        return pBlock;
    void* pMoved = allocate(newSize);
    if (!pMoved)
    {
        // A shrink keeps its block, which is later freed as one of the new size: a class block goes to a
        // smaller class, a C library block to a class too (it is large enough), never back to the library.
        if (newSize >= oldSize)
            return nullptr;
        m_pool.adopt(pBlock, newSize);
        return pBlock;
    }
    std::memcpy(pMoved, pBlock, std::min(oldSize, newSize));
    release(pBlock, oldSize);
    return pMoved;
}

bool LuaBlockAllocator::addChunk()
{
    Chunk* pChunk = static_cast<Chunk*>(std::malloc(kChunkSize));
    if (!pChunk)
        return false;
    pChunk->pPrevious = m_pNewestChunk;
    m_pNewestChunk = pChunk;
    m_pool.addChunk(pChunk + 1, kChunkSize - sizeof(Chunk));
    return true;
}

lua_State* luaNewScriptState()
{
    if (!kSmallBlockPoolsOn)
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
