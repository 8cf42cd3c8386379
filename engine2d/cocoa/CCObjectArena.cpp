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

// The address sanitizer sees a use after free (and its leak check the objects' links) only in heap blocks of
// their own: its builds (GCC's macro, clang's feature test) give objects those.
#if defined(__SANITIZE_ADDRESS__)
#define ENGINE_OBJECTS_ON_HEAP 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ENGINE_OBJECTS_ON_HEAP 1
#endif
#endif
#ifdef ENGINE_OBJECTS_ON_HEAP
const bool kObjectsInArena = false;
#else
const bool kObjectsInArena = true;
#endif

// Chunks of one huge page each.
const std::size_t kChunkSize = LargeBlock::kHugePage;

std::size_t classOf(std::size_t size)
{
    return size == 0 ? 0 : (size - 1) / CCObjectArena::kStep;
}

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
    if (size > kLargestBlock)
        return ::operator new(size);
    const std::size_t sizeClass = classOf(size);
    std::lock_guard<SpinLock> lock(m_lock);
    if (FreeBlock* pFree = m_freeLists[sizeClass])
    {
        m_freeLists[sizeClass] = pFree->pNext;
        return pFree;
    }
    // The rest of the old chunk is too small for this block: it stays unused.
    const std::size_t blockSize = (sizeClass + 1) * kStep;
    if (static_cast<std::size_t>(m_pEnd - m_pNext) < blockSize)
        addChunk();
    void* pBlock = m_pNext;
    m_pNext += blockSize;
    return pBlock;
}

void CCObjectArena::free(void* pBlock, std::size_t size)
{
    if (!pBlock)
        return;
    if (size > kLargestBlock)
    {
        ::operator delete(pBlock);
        return;
    }
    const std::size_t sizeClass = classOf(size);
    std::lock_guard<SpinLock> lock(m_lock);
    FreeBlock* pFree = static_cast<FreeBlock*>(pBlock);
    pFree->pNext = m_freeLists[sizeClass];
    m_freeLists[sizeClass] = pFree;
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
    char* pChunk = static_cast<char*>(mapChunk());
    m_chunks.push_back(pChunk);
    m_pNext = pChunk;
    m_pEnd = pChunk + kChunkSize;
}

CCObjectArena& CCObjectArena::objects()
{
    // Never destroyed: objects may die during the program's exit, after static destructors ran.
    static CCObjectArena* s_pArena = new CCObjectArena();
    return *s_pArena;
}

void* CCObjectArena::allocateBlock(std::size_t size)
{
    return kObjectsInArena ? objects().allocate(size) : ::operator new(size);
}

void CCObjectArena::faultInObjects()
{
    if (kObjectsInArena)
        objects().faultInFirstChunk();
}

void CCObjectArena::freeBlock(void* pBlock, std::size_t size)
{
    if (kObjectsInArena)
        objects().free(pBlock, size);
    else
        ::operator delete(pBlock);
}

} // namespace engine2d
