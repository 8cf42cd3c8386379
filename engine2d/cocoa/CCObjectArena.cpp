#include "CCObjectArena.h"

#include <sys/mman.h>

#include <cstdint>
#include <new>

namespace engine2d
{

namespace
{

// Chunks of one huge page each, aligned so the kernel can back them with one.
const std::size_t kChunkSize = 2 * 1024 * 1024;

std::size_t classOf(std::size_t size)
{
    return size == 0 ? 0 : (size - 1) / CCObjectArena::kStep;
}

void* mapChunk()
{
    // Twice the size, then the unaligned ends given back.
    void* pMapped = mmap(nullptr, 2 * kChunkSize, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (pMapped == MAP_FAILED)
        throw std::bad_alloc();
    const std::uintptr_t start = reinterpret_cast<std::uintptr_t>(pMapped);
    const std::uintptr_t aligned = (start + kChunkSize - 1) & ~(kChunkSize - 1);
    if (aligned > start)
        munmap(pMapped, aligned - start);
    const std::uintptr_t end = start + 2 * kChunkSize;
    if (end > aligned + kChunkSize)
        munmap(reinterpret_cast<void*>(aligned + kChunkSize), end - aligned - kChunkSize);
    void* pChunk = reinterpret_cast<void*>(aligned);
    madvise(pChunk, kChunkSize, MADV_HUGEPAGE);
    return pChunk;
}

} // namespace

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
    std::lock_guard<std::mutex> lock(m_mutex);
    if (FreeBlock* pFree = m_freeLists[sizeClass])
    {
        m_freeLists[sizeClass] = pFree->pNext;
        return pFree;
    }
    return carve((sizeClass + 1) * kStep);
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
    std::lock_guard<std::mutex> lock(m_mutex);
    FreeBlock* pFree = static_cast<FreeBlock*>(pBlock);
    pFree->pNext = m_freeLists[sizeClass];
    m_freeLists[sizeClass] = pFree;
}

void* CCObjectArena::carve(std::size_t blockSize)
{
    if (static_cast<std::size_t>(m_pEnd - m_pNext) < blockSize)
    {
        // The rest of the old chunk is too small for this block: it stays unused.
        m_chunks.reserve(m_chunks.size() + 1);
        char* pChunk = static_cast<char*>(mapChunk());
        m_chunks.push_back(pChunk);
        m_pNext = pChunk;
        m_pEnd = pChunk + kChunkSize;
    }
    void* pBlock = m_pNext;
    m_pNext += blockSize;
    return pBlock;
}

CCObjectArena& CCObjectArena::objects()
{
    // Never destroyed: objects may die during the program's exit, after static destructors ran.
    static CCObjectArena* s_pArena = new CCObjectArena();
    return *s_pArena;
}

} // namespace engine2d
