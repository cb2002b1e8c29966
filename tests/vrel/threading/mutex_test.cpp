// The two lock classes under contention.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

#include "vrel/threading/SMutex.h"

using vrel::threading::SLockGuard;
using vrel::threading::SMutexBase;
using vrel::threading::SMutexID;
using vrel::threading::SMutexOS;

namespace {

// Unprotected read-modify-write: loses updates unless the lock excludes.
void Hammer(SMutexBase& lock, long& shared, int perThread)
{
    // Four threads each add perThread to the same counter, so shared must grow by 4 * perThread:
    // 20000 per thread gives the 80000 the test below expects.
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&] {
            for (int i = 0; i < perThread; ++i) {
                SLockGuard guard(lock);
                long v = shared;
                // This fence restrains only the compiler, so the load and the store stay two
                // separate steps. It orders nothing between threads; the exclusion has to come
                // from the lock.
                std::atomic_signal_fence(std::memory_order_seq_cst);
                shared = v + 1;
            }
        });
    for (auto& t : threads) t.join();
}

} // namespace

TEST(SMutex, BothLocksExcludeEachOther)
{
    SMutexOS os;
    SMutexID id;
    // Both pointers are cast to the base because the braced list needs a single element type.
    for (SMutexBase* lock : {static_cast<SMutexBase*>(&os), static_cast<SMutexBase*>(&id)}) {
        long shared = 0;
        Hammer(*lock, shared, 20000);
        EXPECT_EQ(shared, 80000);
    }
    EXPECT_FALSE(os.IsLocked());
    EXPECT_FALSE(id.IsLocked());
    EXPECT_EQ(id.Counter(), 0);
}

TEST(SMutexID, SecondLockerWaitsForUnlockThenOwns)
{
    SMutexID lock;
    lock.Lock();
    EXPECT_TRUE(lock.IsLocked());
    EXPECT_EQ(lock.Counter(), 1);
    std::atomic<bool> acquired{false};
    std::thread second([&] {
        lock.Lock();
        acquired = true;
        lock.Unlock();
    });
    // Gives the second thread time to reach Lock(). If it starts later than that, acquired is
    // still false and the check holds.
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    EXPECT_FALSE(acquired) << "the lock was taken while held";
    lock.Unlock();
    // The join comes before the last checks, so the second thread's own Unlock() is done when
    // Counter() is read as 0.
    second.join();
    EXPECT_TRUE(acquired);
    EXPECT_EQ(lock.Counter(), 0);
}

TEST(SMutexOS, SecondLockerWaitsForUnlock)
{
    SMutexOS lock;
    lock.Lock();
    EXPECT_TRUE(lock.IsLocked());
    std::atomic<bool> acquired{false};
    std::thread second([&] {
        lock.Lock();
        acquired = true;
        lock.Unlock();
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    EXPECT_FALSE(acquired);
    lock.Unlock();
    second.join();
    EXPECT_TRUE(acquired);
    EXPECT_FALSE(lock.IsLocked());
}
