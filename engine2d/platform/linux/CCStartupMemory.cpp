#include "CCStartupMemory.h"

#include <malloc.h>
#include <unistd.h>

#include <algorithm>

#include "cocoa/CCObjectArena.h"
#include "support/LargeBlock.h"

// The end of the program's data (end(3)): the heap starts above it.
extern char end;

namespace engine2d
{

namespace
{

// What the GL driver's start-up and the first frames still take from the heap once the script host is made
// (on Mesa's llvmpipe about 10 MB in all by the second frame, a part of it earlier); more would only grow the
// resident set.
const std::size_t kStartupHeapBytes = 8 * 1024 * 1024;

// The main heap's next allocations come from its free top, at the end of the heap above the program's data.
// Read without the allocator's lock: a top that moves meanwhile only shifts the range onto other heap pages,
// whose contents stay as they are. A top elsewhere (a heap continued in a mapping) is left alone.
void faultInHeapTop(std::size_t bytes)
{
    char* const pEnd = static_cast<char*>(sbrk(0));
    const std::size_t freeTop = mallinfo2().keepcost;
    if (pEnd < &end || freeTop > static_cast<std::size_t>(pEnd - &end))
        return;
    LargeBlock::faultIn(pEnd - freeTop, std::min(bytes, freeTop));
}

} // namespace

void ccFaultInStartupMemory()
{
    CCObjectArena::faultInObjects();
    faultInHeapTop(kStartupHeapBytes);
}

} // namespace engine2d
