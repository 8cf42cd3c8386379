// The debug builds' report of a small block given back with a wrong size.
#include "support/SmallBlockPool.h"

#include <cstdio>
#include <cstdlib>

namespace engine2d
{

void smallBlockSizeMismatch(const void* pBlock, std::size_t size, std::size_t givenBytes)
{
    if (givenBytes == 0)
        std::fprintf(stderr, "small block %p given back as one of %zu bytes was not given out\n", pBlock,
                     size);
    else
        std::fprintf(stderr, "small block %p given back as one of %zu bytes was given out as one of %zu\n",
                     pBlock, size, givenBytes);
    std::abort();
}

} // namespace engine2d
