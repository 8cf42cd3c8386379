// The memory of the engine's small objects: blocks of one size class next to each other in spans of large
// chunks (huge pages where the system gives them); a span serves one class while it holds a block, and goes
// back to every class once its blocks are all freed.
#ifndef ENGINE2D_COCOA_CCOBJECT_ARENA_H
#define ENGINE2D_COCOA_CCOBJECT_ARENA_H

#include <atomic>
#include <cstddef>
#include <vector>
#ifndef NDEBUG
#include <unordered_map>
#endif

#include "support/SmallBlockPool.h"

namespace engine2d
{

// Unlike the Lua states' pool (LuaBlockAllocator) on purpose: shared by every thread (a lock), 16-byte
// classes for objects' alignment, huge-page chunks whose spans pass between classes, and a throw when out of
// memory, as operator new does.
class CCObjectArena
{
  public:
    // Blocks up to this size come from the arena; larger ones from the global heap.
    static constexpr std::size_t kLargestBlock = 1024;
    static constexpr std::size_t kStep = 16;
    static constexpr std::size_t kChunkSize = 2 * 1024 * 1024;
    static constexpr std::size_t kSpanSize = 64 * 1024;

    CCObjectArena() = default;
    // Gives every chunk back: only for arenas whose blocks are all freed.
    ~CCObjectArena();
    CCObjectArena(const CCObjectArena&) = delete;
    CCObjectArena& operator=(const CCObjectArena&) = delete;

    // A block of at least size bytes, aligned to 16; throws std::bad_alloc as operator new does.
    void* allocate(std::size_t size);
    // Takes back a block of allocate(size); the size must be the one it was asked for (debug builds check
    // it).
    void free(void* pBlock, std::size_t size);
    // Maps the first chunk if there is none yet and faults its pages in, so that the first objects do not
    // wait for them; safe beside allocations on other threads.
    void faultInFirstChunk();

    // What the arena holds: the bytes of its chunks and of the blocks given out of them.
    struct Usage
    {
        std::size_t chunkBytes;
        std::size_t blockBytes;
    };
    Usage usage();

    // The arena engine objects come from (a sanitizer build gives them the heap's own blocks instead).
    static CCObjectArena& objects();
    // A block for an engine object or another small record of the engine: from objects(), or the heap's
    // own in sanitizer builds, so a use after free is still found there.
    static void* allocateBlock(std::size_t size);
    static void freeBlock(void* pBlock, std::size_t size);
    // objects().faultInFirstChunk() where objects live in the arena.
    static void faultInObjects();

  private:
    static constexpr std::size_t kClasses = kLargestBlock / kStep;

    // Held for a few instructions at a time: a flag that is spun on costs less than a mutex's calls.
    class SpinLock
    {
      public:
        void lock()
        {
            while (m_flag.test_and_set(std::memory_order_acquire))
                yield();
        }
        void unlock() { m_flag.clear(std::memory_order_release); }

      private:
        static void yield();

        std::atomic_flag m_flag = ATOMIC_FLAG_INIT;
    };

    struct FreeBlock;
    struct Span;
    struct Chunk;

    static Chunk* chunkOf(const void* pInside);
    // Everything below runs under the lock.
    void* allocateOfClass(std::size_t sizeClass);
    void freeOfClass(void* pBlock, std::size_t sizeClass);
    Span* takeEmptySpan();
    void emptySpan(Chunk* pChunk, Span* pSpan);
    void addChunk();
    void noteGiven(void* pBlock, std::size_t sizeClass);
    void noteTaken(void* pBlock, std::size_t sizeClass);

    SpinLock m_lock;
    // Per class, its spans with room for another block; the spans no class holds.
    Span* m_classSpans[kClasses] = {};
    Span* m_pEmptySpans = nullptr;
    // Kept for the arena's life: objects that die and are made again do not wait for fresh pages.
    std::vector<Chunk*> m_chunks;
    std::size_t m_uBlockBytes = 0;
#ifndef NDEBUG
    // The class each block out was given as; the size a block comes back with must name the same one.
    std::unordered_map<const void*, std::size_t> m_givenClasses;
#endif
};

} // namespace engine2d

#endif
