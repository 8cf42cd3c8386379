#include "AllocationCount.h"

#include <atomic>
#include <cstddef>

extern "C"
{
    void* __libc_malloc(size_t size);
    void* __libc_calloc(size_t count, size_t size);
    void* __libc_realloc(void* pBlock, size_t size);
}

namespace
{

std::atomic<long> s_allocations{0};

} // namespace

// Defined in the program, these take the place of the C library's for every caller, the GL driver too.
extern "C" void* malloc(size_t size)
{
    s_allocations.fetch_add(1, std::memory_order_relaxed);
    return __libc_malloc(size);
}

extern "C" void* calloc(size_t count, size_t size)
{
    s_allocations.fetch_add(1, std::memory_order_relaxed);
    return __libc_calloc(count, size);
}

extern "C" void* realloc(void* pBlock, size_t size)
{
    s_allocations.fetch_add(1, std::memory_order_relaxed);
    return __libc_realloc(pBlock, size);
}

namespace bench
{

long allocationCount()
{
    return s_allocations.load(std::memory_order_relaxed);
}

} // namespace bench
