// The memory of the engine's small objects: blocks of one size class next to each other in large chunks
// (huge pages where the system gives them), freed blocks kept for the next object of their class.
#ifndef ENGINE2D_COCOA_CCOBJECT_ARENA_H
#define ENGINE2D_COCOA_CCOBJECT_ARENA_H

#include <atomic>
#include <cstddef>
#include <vector>

#include "support/SmallBlockPool.h"

namespace engine2d
{

// The engine's own small-block pool, as the Lua states' (LuaBlockAllocator) but on purpose unlike it: shared
// by every thread (a lock), 16-byte classes for objects' alignment, huge-page chunks, and a throw when out of
// memory, as operator new does.
class CCObjectArena
{
    using Pool = SmallBlockPool<16, 1024>;

  public:
    // Blocks up to this size come from the arena; larger ones from the global heap.
    static const std::size_t kLargestBlock = Pool::kLargestBlock;
    static const std::size_t kStep = Pool::kStep;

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

    // The arena engine objects come from (a sanitizer build gives them the heap's own blocks instead).
    static CCObjectArena& objects();
    // A block for an engine object or another small record of the engine: from objects(), or the heap's
    // own in sanitizer builds, so a use after free is still found there.
    static void* allocateBlock(std::size_t size);
    static void freeBlock(void* pBlock, std::size_t size);
    // objects().faultInFirstChunk() where objects live in the arena.
    static void faultInObjects();

  private:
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

    // Under the lock: a new chunk becomes the newest, the rest of the old one unused.
    void addChunk();

    SpinLock m_lock;
    Pool m_pool;
    std::vector<void*> m_chunks;
};

} // namespace engine2d

#endif
