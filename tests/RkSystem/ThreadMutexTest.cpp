// Recursive mutex and scoped lock.
#include "CThreadMutex.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <thread>
#include <vector>

using RkSystem::CAutoLock;
using RkSystem::CThreadMutex;

TEST(ThreadMutexTest, HolderMayLockAgainAndOthersWaitForTheLastUnlock)
{
    CThreadMutex mutex;
    std::atomic<bool> entered(false);
    mutex.Lock();
    // Declared outside the inner scope, because the thread must outlive the second lock and be
    // joined at the end.
    std::thread other;
    {
        // This second lock by the same thread would deadlock on a plain mutex. Its destructor
        // undoes one level only, so the mutex stays held.
        CAutoLock again(mutex);
        other = std::thread(
            [&]
            {
                CAutoLock lock(&mutex);
                entered = true;
            });
    }
    // Gives the other thread 50 ms to get in if the inner unlock had freed the mutex.
    usleep(50000);
    EXPECT_FALSE(entered); // one lock is still held
    mutex.Unlock();
    other.join();
    EXPECT_TRUE(entered);
}

TEST(ThreadMutexTest, ScopedLocksKeepUpdatesWhole)
{
    CThreadMutex mutex;
    // Deliberately not atomic: only the lock keeps the 4 * 10000 increments from being lost.
    long counter = 0;
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back(
            [&]
            {
                for (int i = 0; i < 10000; ++i)
                {
                    CAutoLock lock(mutex);
                    CAutoLock nested(mutex);
                    ++counter;
                }
            });
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(40000, counter);
}
