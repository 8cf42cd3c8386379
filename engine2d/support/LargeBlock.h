// Storage for blocks that may grow large (a batch node's quads). From kMappedFrom bytes on a block is memory
// mapped in huge pages and grows without copying its bytes; smaller ones come from the heap. Whether a block
// is mapped follows from its size alone, so every call passes the block's size as it was last resized to.
#ifndef ENGINE2D_SUPPORT_LARGE_BLOCK_H
#define ENGINE2D_SUPPORT_LARGE_BLOCK_H

#include <cstddef>

namespace engine2d
{

namespace LargeBlock
{

constexpr std::size_t kMappedFrom = 1024 * 1024;
constexpr std::size_t kHugePage = 2 * 1024 * 1024;

// A mapping of size bytes (a multiple of kHugePage) aligned to a huge page, which the system is asked to back
// with huge pages; null when it has no room.
void* mapHugePages(std::size_t size);

// The block (null with oldBytes 0 for a new one) resized to bytes, its first bytes kept and the rest zero.
// Null when memory is short; the old block then stays as it was.
void* resizeZeroed(void* pBlock, std::size_t oldBytes, std::size_t bytes);

// Frees a block of resizeZeroed; null is ignored.
void release(void* pBlock, std::size_t bytes);

// Faults the pages of a writable range in now, as a first write would, keeping what they hold: safe while
// other threads use them. Does nothing where the system cannot.
void faultIn(void* pStart, std::size_t size);

} // namespace LargeBlock

} // namespace engine2d

#endif
