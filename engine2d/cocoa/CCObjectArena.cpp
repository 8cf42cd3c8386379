#include "CCObjectArena.h"

#include <sys/mman.h>

#include <cstdint>
#include <mutex>
#include <new>
#include <thread>

#include "support/LargeBlock.h"

namespace engine2d
{

struct CCObjectArena::FreeBlock
{
    FreeBlock* pNext;
};

// A span of a chunk: blocks of one class while any is out, carved from its start, freed ones kept in it.
struct CCObjectArena::Span
{
    FreeBlock* pFree;
    char* pNext; // the part not carved yet
    char* pEnd;
    // In its class's list while it has room (listed), else in the empty list while no class holds it.
    Span* pPrevious;
    Span* pFollowing;
    unsigned int uLive;
    bool bListed;
};

// The chunk's records come first in its first span.
struct CCObjectArena::Chunk
{
    Span spans[kChunkSize / kSpanSize];
};

namespace
{

const unsigned int kSpansPerChunk = CCObjectArena::kChunkSize / CCObjectArena::kSpanSize;
// The chunks are huge pages, aligned to their size: a block's chunk is its address rounded down.
static_assert(CCObjectArena::kChunkSize == LargeBlock::kHugePage, "a chunk is one huge page");

std::size_t classOf(std::size_t size)
{
    return size == 0 ? 0 : (size - 1) / CCObjectArena::kStep;
}

std::size_t blockSize(std::size_t sizeClass)
{
    return (sizeClass + 1) * CCObjectArena::kStep;
}

template <class Node> void pushFront(Node*& pFirst, Node* pNode)
{
    pNode->pPrevious = nullptr;
    pNode->pFollowing = pFirst;
    if (pFirst)
        pFirst->pPrevious = pNode;
    pFirst = pNode;
}

template <class Node> void unlink(Node*& pFirst, Node* pNode)
{
    if (pNode->pPrevious)
        pNode->pPrevious->pFollowing = pNode->pFollowing;
    else
        pFirst = pNode->pFollowing;
    if (pNode->pFollowing)
        pNode->pFollowing->pPrevious = pNode->pPrevious;
}

} // namespace

CCObjectArena::Chunk* CCObjectArena::chunkOf(const void* pInside)
{
    return reinterpret_cast<Chunk*>(reinterpret_cast<std::uintptr_t>(pInside) &
                                    ~std::uintptr_t(kChunkSize - 1));
}

void CCObjectArena::SpinLock::yield()
{
    std::this_thread::yield();
}

CCObjectArena::~CCObjectArena()
{
    for (Chunk* pChunk : m_chunks)
        munmap(pChunk, kChunkSize);
}

// Inlined into allocate and free: their callers make an object per call.
__attribute__((always_inline)) inline void* CCObjectArena::allocateOfClass(std::size_t sizeClass)
{
    Span* pSpan = m_classSpans[sizeClass];
    const std::size_t bytes = blockSize(sizeClass);
    if (!pSpan)
    {
        pSpan = takeEmptySpan();
        pSpan->bListed = true;
        pushFront(m_classSpans[sizeClass], pSpan);
    }
    void* pBlock;
    if (FreeBlock* pFree = pSpan->pFree)
    {
        pSpan->pFree = pFree->pNext;
        pBlock = pFree;
    }
    else
    {
        pBlock = pSpan->pNext;
        pSpan->pNext += bytes;
    }
    ++pSpan->uLive;
    if (!pSpan->pFree && static_cast<std::size_t>(pSpan->pEnd - pSpan->pNext) < bytes)
    {
        unlink(m_classSpans[sizeClass], pSpan);
        pSpan->bListed = false;
    }
    m_uBlockBytes += bytes;
    noteGiven(pBlock, sizeClass);
    return pBlock;
}

__attribute__((always_inline)) inline void CCObjectArena::freeOfClass(void* pBlock, std::size_t sizeClass)
{
    noteTaken(pBlock, sizeClass);
    Chunk* pChunk = chunkOf(pBlock);
    Span* pSpan = &pChunk->spans[(static_cast<char*>(pBlock) - reinterpret_cast<char*>(pChunk)) / kSpanSize];
    FreeBlock* pFree = static_cast<FreeBlock*>(pBlock);
    pFree->pNext = pSpan->pFree;
    pSpan->pFree = pFree;
    m_uBlockBytes -= blockSize(sizeClass);
    if (--pSpan->uLive == 0)
    {
        if (pSpan->bListed)
            unlink(m_classSpans[sizeClass], pSpan);
        emptySpan(pChunk, pSpan);
    }
    else if (m_classSpans[sizeClass] != pSpan)
    {
        // The next block of the class is this one, still in the cache.
        if (pSpan->bListed)
            unlink(m_classSpans[sizeClass], pSpan);
        pSpan->bListed = true;
        pushFront(m_classSpans[sizeClass], pSpan);
    }
}

void* CCObjectArena::allocate(std::size_t size)
{
    if (size > kLargestBlock)
        return ::operator new(size);
    std::lock_guard<SpinLock> lock(m_lock);
    return allocateOfClass(classOf(size));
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
    std::lock_guard<SpinLock> lock(m_lock);
    freeOfClass(pBlock, classOf(size));
}

CCObjectArena::Span* CCObjectArena::takeEmptySpan()
{
    if (!m_pEmptySpans)
        addChunk();
    Span* pSpan = m_pEmptySpans;
    unlink(m_pEmptySpans, pSpan);
    return pSpan;
}

// A span whose blocks are all back, carved afresh by the next class that takes it; the first span of a chunk
// starts after the chunk's records. The last emptied is taken first, while its memory is still in the cache.
void CCObjectArena::emptySpan(Chunk* pChunk, Span* pSpan)
{
    const std::size_t index = static_cast<std::size_t>(pSpan - pChunk->spans);
    char* pStart = reinterpret_cast<char*>(pChunk) + index * kSpanSize;
    pSpan->pFree = nullptr;
    pSpan->pNext = index == 0 ? pStart + (sizeof(Chunk) + kStep - 1) / kStep * kStep : pStart;
    pSpan->pEnd = pStart + kSpanSize;
    pSpan->uLive = 0;
    pSpan->bListed = false;
    pushFront(m_pEmptySpans, pSpan);
}

void CCObjectArena::addChunk()
{
    m_chunks.reserve(m_chunks.size() + 1);
    Chunk* pChunk = static_cast<Chunk*>(LargeBlock::mapHugePages(kChunkSize));
    if (!pChunk)
        throw std::bad_alloc();
    m_chunks.push_back(pChunk);
    // From the last span to the first, so that the first is taken first.
    for (unsigned int i = kSpansPerChunk; i-- > 0;)
        emptySpan(pChunk, &pChunk->spans[i]);
}

void CCObjectArena::noteGiven(void* pBlock, std::size_t sizeClass)
{
#ifndef NDEBUG
    m_givenClasses[pBlock] = sizeClass;
#else
    (void)pBlock;
    (void)sizeClass;
#endif
}

void CCObjectArena::noteTaken(void* pBlock, std::size_t sizeClass)
{
#ifndef NDEBUG
    const auto found = m_givenClasses.find(pBlock);
    if (found == m_givenClasses.end() || found->second != sizeClass)
    {
        const std::size_t givenBytes = found == m_givenClasses.end() ? 0 : blockSize(found->second);
        smallBlockSizeMismatch(pBlock, blockSize(sizeClass), givenBytes);
    }
    m_givenClasses.erase(found);
#else
    (void)pBlock;
    (void)sizeClass;
#endif
}

CCObjectArena::Usage CCObjectArena::usage()
{
    std::lock_guard<SpinLock> lock(m_lock);
    return {m_chunks.size() * kChunkSize, m_uBlockBytes};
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
