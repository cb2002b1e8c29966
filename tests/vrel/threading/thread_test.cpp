// SThread's start rules and priority classes, PreciseSleep.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "vrel/threading/PreciseSleep.h"
#include "vrel/threading/Relaxed.h"
#include "vrel/threading/SThread.h"

using vrel::threading::SThread;

TEST(SThreadTest, NullRoutineOrArgumentStartsNothing)
{
    SThread t(2);
    int arg = 0;
    // Either missing pointer makes Start refuse, and started must stay false so the object does
    // not look like a running thread.
    EXPECT_FALSE(t.Start(nullptr, &arg));
    EXPECT_FALSE(t.started);
    EXPECT_FALSE(t.Start([](void*) -> void* { return nullptr; }, nullptr));
    EXPECT_FALSE(t.started);
}

TEST(SThreadTest, RunsRoutineDetached)
{
    static std::atomic<int> ran{0};
    SThread t(2);
    int arg = 7;
    // The routine gets the address of a local, so the test must not return before it has been
    // read. Polling ran ensures this: 7 is stored after the read, and 0 means not yet run.
    ASSERT_TRUE(t.Start(
        [](void* a) -> void* {
            ran.store(*static_cast<int*>(a));
            return nullptr;
        },
        &arg));
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (ran.load() == 0 && std::chrono::steady_clock::now() < end)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    EXPECT_EQ(ran.load(), 7);
    t.Release();
}

TEST(SThreadTest, PriorityClasses)
{
    // Class 2 gives the middle of the range, (1 + 99) / 2 = 50; classes 3 and 4 give the maximum;
    // 0, 1 and the unlisted 7 give the minimum.
    struct Case {
        int cls, min, max, expected;
    } cases[] = {{2, 1, 99, 50}, {2, 0, 0, 0},  {3, 1, 99, 99}, {4, 1, 99, 99},
                 {0, 1, 99, 1},  {1, 1, 99, 1}, {7, 1, 99, 1}};
    for (const Case& c : cases)
        EXPECT_EQ(SThread::PriorityFor(c.cls, c.min, c.max), c.expected) << c.cls;
}

TEST(SThreadTest, WaitEndsOnResume)
{
    SThread t;
    // Resume is held back until the waiting flag is up, so it cannot come before the wait it is
    // meant to end.
    std::thread resumer([&] {
        while (!vrel::threading::relaxedLoad(t.waiting)) std::this_thread::yield();
        t.Resume();
    });
    t.Wait(1);
    resumer.join();
    EXPECT_FALSE(vrel::threading::relaxedLoad(t.waiting));
}

TEST(PreciseSleepTest, SleepsFractionalSeconds)
{
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(vrel::threading::PreciseSleep(0.015), 0);
    // Only a lower bound is checked, since the scheduler may wake the thread later than 15 ms.
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(15));
}
