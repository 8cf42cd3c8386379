// Which pages of a range the process holds in memory now (header-only).
#ifndef TESTS_SUPPORT_RESIDENT_PAGES_H
#define TESTS_SUPPORT_RESIDENT_PAGES_H

#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <vector>

namespace testsupport
{

inline std::size_t pageSize()
{
    return static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
}

// The resident pages of a page-aligned range; 0 when the range is not mapped.
inline std::size_t residentPages(void* pStart, std::size_t size)
{
    std::vector<unsigned char> pages((size + pageSize() - 1) / pageSize());
    if (mincore(pStart, size, pages.data()) != 0)
        return 0;
    std::size_t resident = 0;
    for (unsigned char page : pages)
        resident += page & 1;
    return resident;
}

// Whether the kernel faults pages in on request (Linux 5.14 and later).
inline bool kernelFaultsPagesIn()
{
#ifdef MADV_POPULATE_WRITE
    void* pProbe = mmap(nullptr, pageSize(), PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    const bool faultsIn = pProbe != MAP_FAILED && madvise(pProbe, pageSize(), MADV_POPULATE_WRITE) == 0;
    if (pProbe != MAP_FAILED)
        munmap(pProbe, pageSize());
    return faultsIn;
#else
    return false;
#endif
}

} // namespace testsupport

#endif
