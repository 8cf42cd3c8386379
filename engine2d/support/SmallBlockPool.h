// Small blocks by size class, carved one after another from chunks that their owner hands in, freed blocks
// kept per class for the next block of their class. Blocks have no header: the owner passes each block's size
// back. The owner keeps the chunks and any lock (LuaBlockAllocator).
#ifndef ENGINE2D_SUPPORT_SMALL_BLOCK_POOL_H
#define ENGINE2D_SUPPORT_SMALL_BLOCK_POOL_H

#include <cstddef>
#ifndef NDEBUG
#include <unordered_map>
#endif

// The address sanitizer sees a use after free (and its leak check a lost block) only in heap blocks of their
// own: its builds (GCC's macro, clang's feature test) take every block from the heap instead of a pool.
#if defined(__SANITIZE_ADDRESS__)
#define ENGINE_SMALL_BLOCKS_ON_HEAP 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ENGINE_SMALL_BLOCKS_ON_HEAP 1
#endif
#endif

namespace engine2d
{

#ifdef ENGINE_SMALL_BLOCKS_ON_HEAP
constexpr bool kSmallBlockPoolsOn = false;
#else
constexpr bool kSmallBlockPoolsOn = true;
#endif

// Debug builds: reports a block given back with the size of another class (or never given out) and aborts.
[[noreturn]] void smallBlockSizeMismatch(const void* pBlock, std::size_t size, std::size_t givenBytes);

// Blocks of Step-byte classes up to Largest bytes, each aligned to Step where the chunks are.
template <std::size_t Step, std::size_t Largest> class SmallBlockPool
{
    static_assert(Largest % Step == 0 && Step >= sizeof(void*), "a freed block holds the next one's address");

  public:
    static constexpr std::size_t kStep = Step;
    static constexpr std::size_t kLargestBlock = Largest;

    static constexpr bool holds(std::size_t size) { return size <= Largest; }
    // The class of a size that holds() (0 takes the smallest).
    static constexpr std::size_t classOf(std::size_t size) { return size == 0 ? 0 : (size - 1) / Step; }

    // A block for a size that holds() (0 takes the smallest class), a freed one of its class first; null when
    // the newest chunk has no room for it: add a chunk and ask again.
    void* allocate(std::size_t size)
    {
        const std::size_t sizeClass = classOf(size);
        if (FreeBlock* pFree = m_freeLists[sizeClass])
        {
            m_freeLists[sizeClass] = pFree->pNext;
            return given(pFree, sizeClass);
        }
        const std::size_t blockSize = (sizeClass + 1) * Step;
        if (static_cast<std::size_t>(m_pEnd - m_pNext) < blockSize)
            return nullptr;
        void* pBlock = m_pNext;
        m_pNext += blockSize;
        return given(pBlock, sizeClass);
    }

    // Takes back a block of allocate(size) (any size of its class); debug builds check the class.
    void free(void* pBlock, std::size_t size)
    {
        const std::size_t sizeClass = classOf(size);
        taken(pBlock, sizeClass);
        FreeBlock* pFree = static_cast<FreeBlock*>(pBlock);
        pFree->pNext = m_freeLists[sizeClass];
        m_freeLists[sizeClass] = pFree;
    }

    // A block of at least size bytes that is kept as one of size's class from now on (a block that shrank in
    // place, or one from elsewhere that is large enough); only debug builds note it.
    void adopt(void* pBlock, std::size_t size)
    {
#ifndef NDEBUG
        m_givenClasses[pBlock] = classOf(size);
#else
        (void)pBlock;
        (void)size;
#endif
    }

    // Blocks are carved from this chunk (Step-aligned) next; the rest of the newest one stays unused.
    void addChunk(void* pChunk, std::size_t size)
    {
        m_pNext = static_cast<char*>(pChunk);
        m_pEnd = m_pNext + size;
    }

  private:
    struct FreeBlock
    {
        FreeBlock* pNext;
    };
    static constexpr std::size_t kClasses = Largest / Step;

    void* given(void* pBlock, std::size_t sizeClass)
    {
#ifndef NDEBUG
        m_givenClasses[pBlock] = sizeClass;
#else
        (void)sizeClass;
#endif
        return pBlock;
    }

    void taken(void* pBlock, std::size_t sizeClass)
    {
#ifndef NDEBUG
        const auto found = m_givenClasses.find(pBlock);
        if (found == m_givenClasses.end() || found->second != sizeClass)
        {
            const std::size_t givenBytes = found == m_givenClasses.end() ? 0 : (found->second + 1) * Step;
            smallBlockSizeMismatch(pBlock, (sizeClass + 1) * Step, givenBytes);
        }
        m_givenClasses.erase(found);
#else
        (void)pBlock;
        (void)sizeClass;
#endif
    }

    FreeBlock* m_freeLists[kClasses] = {};
    char* m_pNext = nullptr; // the unused rest of the newest chunk
    char* m_pEnd = nullptr;
#ifndef NDEBUG
    // The class each block out was given as; the size a block comes back with must name the same one.
    std::unordered_map<const void*, std::size_t> m_givenClasses;
#endif
};

} // namespace engine2d

#endif
