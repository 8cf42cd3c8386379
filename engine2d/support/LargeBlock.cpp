#include "support/LargeBlock.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace engine2d
{

namespace LargeBlock
{

namespace
{

bool isMapped(std::size_t bytes)
{
    return bytes >= kMappedFrom;
}

std::size_t mappedSize(std::size_t bytes)
{
    return (bytes + kHugePage - 1) & ~(kHugePage - 1);
}

void* resizeOnHeap(void* pBlock, std::size_t oldBytes, std::size_t bytes)
{
    char* pGrown = static_cast<char*>(realloc(pBlock, bytes ? bytes : 1));
    if (!pGrown)
        return nullptr;
    if (bytes > oldBytes)
        memset(pGrown + oldBytes, 0, bytes - oldBytes);
    return pGrown;
}

// Pages move to the new mapping, first in place, else to a new aligned one; a shorter mapping loses its
// end. Mapped bytes past a block's size are always zero.
void* remap(void* pBlock, std::size_t oldBytes, std::size_t bytes)
{
    const std::size_t oldSize = mappedSize(oldBytes);
    const std::size_t size = mappedSize(bytes);
    char* pBytes = static_cast<char*>(pBlock);
    if (bytes < oldBytes)
        memset(pBytes + bytes, 0, (oldBytes < size ? oldBytes : size) - bytes);
    if (size < oldSize)
        munmap(pBytes + size, oldSize - size);
    if (size <= oldSize || mremap(pBlock, oldSize, size, 0) != MAP_FAILED)
        return pBlock;
    void* pTarget = mapHugePages(size);
    if (!pTarget)
        return nullptr;
    if (mremap(pBlock, oldSize, oldSize, MREMAP_MAYMOVE | MREMAP_FIXED, pTarget) == MAP_FAILED)
    {
        memcpy(pTarget, pBlock, oldBytes);
        munmap(pBlock, oldSize);
    }
    return pTarget;
}

// Between the heap and a mapping: the kept bytes are copied once.
void* move(void* pBlock, std::size_t oldBytes, std::size_t bytes)
{
    void* pMoved = isMapped(bytes) ? mapHugePages(mappedSize(bytes)) : malloc(bytes ? bytes : 1);
    if (!pMoved)
        return nullptr;
    if (pBlock)
        memcpy(pMoved, pBlock, oldBytes < bytes ? oldBytes : bytes);
    release(pBlock, oldBytes);
    return pMoved;
}

} // namespace

void* mapHugePages(std::size_t size)
{
    // A huge page more, then the unaligned ends given back.
    void* pMapped =
        mmap(nullptr, size + kHugePage, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (pMapped == MAP_FAILED)
        return nullptr;
    const std::uintptr_t start = reinterpret_cast<std::uintptr_t>(pMapped);
    const std::uintptr_t aligned = (start + kHugePage - 1) & ~(kHugePage - 1);
    if (aligned > start)
        munmap(pMapped, aligned - start);
    const std::uintptr_t end = start + size + kHugePage;
    if (end > aligned + size)
        munmap(reinterpret_cast<void*>(aligned + size), end - aligned - size);
    void* pAligned = reinterpret_cast<void*>(aligned);
    madvise(pAligned, size, MADV_HUGEPAGE);
    return pAligned;
}

void* resizeZeroed(void* pBlock, std::size_t oldBytes, std::size_t bytes)
{
    if (!isMapped(oldBytes) && !isMapped(bytes))
        return resizeOnHeap(pBlock, oldBytes, bytes);
    if (isMapped(oldBytes) && isMapped(bytes))
        return remap(pBlock, oldBytes, bytes);
    return move(pBlock, oldBytes, bytes);
}

void faultIn(void* pStart, std::size_t size)
{
#ifdef MADV_POPULATE_WRITE
    const std::uintptr_t pageMask = static_cast<std::uintptr_t>(sysconf(_SC_PAGESIZE)) - 1;
    const std::uintptr_t start = reinterpret_cast<std::uintptr_t>(pStart);
    const std::uintptr_t pageStart = start & ~pageMask;
    // Kernels before 5.14 refuse the advice: the pages then fault in on their first use as before.
    madvise(reinterpret_cast<void*>(pageStart), size + (start - pageStart), MADV_POPULATE_WRITE);
#else
    (void)pStart;
    (void)size;
#endif
}

void release(void* pBlock, std::size_t bytes)
{
    if (!pBlock)
        return;
    if (isMapped(bytes))
        munmap(pBlock, mappedSize(bytes));
    else
        free(pBlock);
}

} // namespace LargeBlock

} // namespace engine2d
