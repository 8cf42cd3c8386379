#include "CCObjectArena.h"

#include <sys/mman.h>

#include <mutex>
#include <new>
#include <thread>

#include "support/LargeBlock.h"

namespace engine2d
{

namespace
{

// Chunks of one huge page each.
const std::size_t kChunkSize = LargeBlock::kHugePage;

void* mapChunk()
{
    void* pChunk = LargeBlock::mapHugePages(kChunkSize);
    if (!pChunk)
        throw std::bad_alloc();
    return pChunk;
}

} // namespace

void CCObjectArena::SpinLock::yield()
{
    std::this_thread::yield();
}

CCObjectArena::~CCObjectArena()
{
    for (void* pChunk : m_chunks)
        munmap(pChunk, kChunkSize);
}

void* CCObjectArena::allocate(std::size_t size)
{
    if (!Pool::holds(size))
        return ::operator new(size);
    std::lock_guard<SpinLock> lock(m_lock);
    if (void* pBlock = m_pool.allocate(size))
        return pBlock;
    addChunk();
    return m_pool.allocate(size);
}

void CCObjectArena::free(void* pBlock, std::size_t size)
{
    if (!pBlock)
        return;
    if (!Pool::holds(size))
    {
        ::operator delete(pBlock);
        return;
    }
    std::lock_guard<SpinLock> lock(m_lock);
    m_pool.free(pBlock, size);
}

void CCObjectArena::faultInFirstChunk()
{
    void* pChunk;
    {
        std::lock_guard<SpinLock> lock(m_lock);
        try
        {
            if (m_chunks.empty())
                addChunk();
        }
        catch (const std::bad_alloc&)
        {
            return; // no room now: the first object asks again
        }
        pChunk = m_chunks.front();
    }
    // Outside the lock: the pages keep what they hold, so objects may be carved from them meanwhile.
    LargeBlock::faultIn(pChunk, kChunkSize);
}

void CCObjectArena::addChunk()
{
    m_chunks.reserve(m_chunks.size() + 1);
    void* pChunk = mapChunk();
    m_chunks.push_back(pChunk);
    m_pool.addChunk(pChunk, kChunkSize);
}

CCObjectArena& CCObjectArena::objects()
{
    // Never destroyed: objects may die during the program's exit, after static destructors ran.
    static CCObjectArena* s_pArena = new CCObjectArena();
    return *s_pArena;
}

void* CCObjectArena::allocateBlock(std::size_t size)
{
    return kSmallBlockPoolsOn ? objects().allocate(size) : ::operator new(size);
}

void CCObjectArena::faultInObjects()
{
    if (kSmallBlockPoolsOn)
        objects().faultInFirstChunk();
}

void CCObjectArena::freeBlock(void* pBlock, std::size_t size)
{
    if (kSmallBlockPoolsOn)
        objects().free(pBlock, size);
    else
        ::operator delete(pBlock);
}

} // namespace engine2d
