// Blocks that grow from the heap into huge-page mappings: kept bytes, zero new ones, every way across the
// size where they change storage.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>

#include "ResidentPages.h"
#include "support/LargeBlock.h"

namespace engine2d
{
namespace
{

using LargeBlock::kMappedFrom;

unsigned char patternAt(std::size_t i)
{
    return static_cast<unsigned char>(i * 7 + 1);
}

void fill(unsigned char* pBytes, std::size_t bytes)
{
    for (std::size_t i = 0; i < bytes; ++i)
        pBytes[i] = patternAt(i);
}

// The first kept bytes hold the pattern, the rest up to bytes are zero; the first failing index, or bytes.
std::size_t firstWrongByte(const unsigned char* pBytes, std::size_t kept, std::size_t bytes)
{
    for (std::size_t i = 0; i < bytes; ++i)
    {
        if (pBytes[i] != (i < kept ? patternAt(i) : 0))
            return i;
    }
    return bytes;
}

TEST(LargeBlockTest, ResizingKeepsTheBytesAndZeroesTheNewOnesAcrossTheMappedSize)
{
    // Each step resizes the block filled up to its size before.
    const std::size_t sizes[] = {
        100,                       // new, on the heap
        kMappedFrom / 2,           // grows on the heap
        kMappedFrom + 3,           // into a mapping
        3 * LargeBlock::kHugePage, // a larger mapping
        kMappedFrom + 5,           // shrinks within mappings
        5 * LargeBlock::kHugePage, // grows again: what the shrink cut off reads as zero
        1000,                      // back to the heap
        kMappedFrom,               // and into a mapping once more
    };
    unsigned char* pBlock = nullptr;
    std::size_t size = 0;
    for (std::size_t next : sizes)
    {
        if (pBlock)
            fill(pBlock, size);
        unsigned char* pResized = static_cast<unsigned char*>(LargeBlock::resizeZeroed(pBlock, size, next));
        ASSERT_NE(pResized, nullptr) << next;
        const std::size_t kept = size < next ? size : next;
        EXPECT_EQ(firstWrongByte(pResized, kept, next), next) << size << " -> " << next;
        if (next >= kMappedFrom)
        {
            EXPECT_EQ(reinterpret_cast<std::uintptr_t>(pResized) % LargeBlock::kHugePage, 0u) << next;
        }
        pBlock = pResized;
        size = next;
    }
    LargeBlock::release(pBlock, size);
    LargeBlock::release(nullptr, kMappedFrom);
}

TEST(LargeBlockTest, FaultingInKeepsTheBytesAndMakesThePagesResident)
{
    const std::size_t size = 2 * LargeBlock::kHugePage;
    const std::size_t written = 100000;
    unsigned char* pBlock = static_cast<unsigned char*>(LargeBlock::mapHugePages(size));
    ASSERT_NE(pBlock, nullptr);
    fill(pBlock, written);
    // From inside a page: the range is widened to its first page.
    LargeBlock::faultIn(pBlock + 5, size - 5);
    EXPECT_EQ(firstWrongByte(pBlock, written, size), size);
    if (testsupport::kernelFaultsPagesIn())
    {
        EXPECT_EQ(testsupport::residentPages(pBlock, size), size / testsupport::pageSize());
    }
    LargeBlock::release(pBlock, size);
}

} // namespace
} // namespace engine2d
