// The idle registry and the event loop that calls it: rounds, slots, periods, start and stop.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <thread>

#include <sys/wait.h>
#include <unistd.h>

#include "editor/SGlobals.h"
#include "vrel/gui/SControl.h"
#include "vrel/gui/SEventLoop.h"
#include "vrel/threading/Relaxed.h"
#include "vrel/threading/SIdleRegistry.h"
#include "vrel/threading/STimerIdle.h"

using namespace std::chrono_literals;
using vrel::gui::SControl;
using vrel::gui::SEventLoop;
using vrel::threading::SIdleRegistry;

namespace {

// State shared by the test thread and the idle thread, hence atomic. SetUp resets calls, while
// inside returns to 0 by itself because Slow pairs its increment with a decrement.
std::atomic<int> calls{0};
std::atomic<int> inside{0};
std::atomic<bool> overlapped{false};

void Count(void*)
{
    calls.fetch_add(1);
}

// Makes an early return of DestroyIdleTimer visible. It stays inside for 30 ms and then reads the
// flag behind arg. If the test has set that flag by then, the destroy call returned while this
// callback was still at work.
void Slow(void* arg)
{
    inside.fetch_add(1);
    std::this_thread::sleep_for(30ms);
    if (static_cast<std::atomic<bool>*>(arg)->load()) overlapped.store(true);
    inside.fetch_sub(1);
}

// Polls about once a millisecond. The condition is tested before the clock, so it runs at least
// once and an already true condition returns without sleeping.
template <typename F>
bool WaitFor(F done, std::chrono::milliseconds limit = 5000ms)
{
    const auto end = std::chrono::steady_clock::now() + limit;
    while (!done()) {
        if (std::chrono::steady_clock::now() > end) return false;
        std::this_thread::sleep_for(1ms);
    }
    return true;
}

class IdleTest : public ::testing::Test {
protected:
    void SetUp() override { calls.store(0); }
    // Runs after the test body, so locals of the body are already gone. Slots are static for that
    // reason: the idle thread may still read them until this call. Some tests have destroyed the
    // timer themselves, so a repeated call has to be harmless.
    void TearDown() override { control.DestroyIdleTimer(); }

    SGlobals globals;
    SControl control;
};

} // namespace

TEST_F(IdleTest, CallsRegisteredFunctionEveryRound)
{
    control.globals = &globals;
    static void (*slot)(void*) = &Count;
    control.CreateIdleTimer(5, false);
    control.CreateIdleFunction(&slot, nullptr);
    control.CreateIdleFunction(&slot, nullptr);
    EXPECT_EQ(SIdleRegistry::Instance().Count(), 1u) << "the same pair registers once";
    EXPECT_GT(control.idleTimer->id, 0);
    ASSERT_TRUE(WaitFor([] { return calls.load() >= 5; }));
    EXPECT_TRUE(SEventLoop::Running());
}

TEST_F(IdleTest, ClearedSlotStopsCallsWithoutUnregistering)
{
    static void (*slot)(void*) = &Count;
    control.CreateIdleTimer(2, false);
    control.CreateIdleFunction(&slot, nullptr);
    ASSERT_TRUE(WaitFor([] { return calls.load() >= 2; }));
    // The idle thread may be reading the slot at this moment, so the write goes through the
    // relaxed helper rather than a plain assignment.
    vrel::threading::relaxedStore(slot, nullptr);
    std::this_thread::sleep_for(20ms); // a call that had read the slot may still finish
    // Taken after the 20 ms pause, so a late call is already counted and the next 50 ms must add
    // nothing.
    const int frozen = calls.load();
    std::this_thread::sleep_for(50ms);
    EXPECT_EQ(calls.load(), frozen);
    EXPECT_EQ(SIdleRegistry::Instance().Count(), 1u);
    // The entry was still registered, so refilling the slot is enough to resume the calls. It also
    // leaves the static slot as a repeated run expects it.
    vrel::threading::relaxedStore(slot, &Count);
    EXPECT_TRUE(WaitFor([&] { return calls.load() > frozen; }));
}

// The loop's thread stays for the module's life; with the last entry and
// timer gone it is called no more and waits without a period.
TEST_F(IdleTest, LastEntryEndsTheCallsAndNextTimerResumesThem)
{
    static void (*slot)(void*) = &Count;
    control.CreateIdleTimer(2, false);
    control.CreateIdleFunction(&slot, nullptr);
    ASSERT_TRUE(WaitFor([] { return calls.load() >= 1; }));
    control.DestroyIdleTimer();
    EXPECT_TRUE(SEventLoop::Running());
    EXPECT_EQ(SIdleRegistry::Instance().Count(), 0u);
    EXPECT_EQ(SIdleRegistry::Instance().PeriodMs(), 0);
    const int frozen = calls.load();
    std::this_thread::sleep_for(30ms);
    EXPECT_EQ(calls.load(), frozen);

    control.CreateIdleTimer(3, false);
    EXPECT_EQ(SIdleRegistry::Instance().PeriodMs(), 3);
    control.CreateIdleFunction(&slot, nullptr);
    EXPECT_TRUE(WaitFor([&] { return calls.load() > frozen + 3; }))
        << "called every period again, not only when woken";
}

TEST_F(IdleTest, DestroyWaitsForRunningCallback)
{
    // A callback in the middle of its work when the editor closes must have
    // finished when DestroyIdleTimer returns.
    std::atomic<bool> destroyed{false};
    static void (*slot)(void*) = &Slow;
    control.CreateIdleTimer(1, false);
    control.CreateIdleFunction(&slot, &destroyed);
    // Destroying before the callback has been entered would prove nothing, so the test first waits
    // until Slow is in its sleep.
    ASSERT_TRUE(WaitFor([] { return inside.load() > 0; }));
    control.DestroyIdleTimer();
    destroyed.store(true);
    EXPECT_EQ(inside.load(), 0);
    // Longer than the 30 ms sleep in Slow, so a callback that outlived the destroy call would
    // reach its check and set overlapped before the next line reads it.
    std::this_thread::sleep_for(50ms);
    EXPECT_FALSE(overlapped.load());
}

TEST_F(IdleTest, DestroyIdleFunctionKeepsThread)
{
    static void (*slot)(void*) = &Count;
    control.CreateIdleTimer(2, false);
    control.CreateIdleFunction(&slot, nullptr);
    control.DestroyIdleFunction();
    EXPECT_EQ(SIdleRegistry::Instance().Count(), 0u);
    EXPECT_EQ(SIdleRegistry::Instance().PeriodMs(), 2) << "the timer still paces the loop";
    // Without an idle timer, registration is refused.
    control.DestroyIdleTimer();
    control.CreateIdleFunction(&slot, nullptr);
    EXPECT_EQ(SIdleRegistry::Instance().Count(), 0u);
}

TEST_F(IdleTest, CallbackMayRemoveItselfFromIdleThread)
{
    struct Self {
        SControl* control;
        std::atomic<int> runs{0};
        std::atomic<bool> done{false};
    };
    static Self self{&control};
    self.control = &control;
    self.runs.store(0);
    self.done.store(false);
    static void (*slot)(void*) = [](void* arg) {
        auto* s = static_cast<Self*>(arg);
        s->runs.fetch_add(1);
        s->control->DestroyIdleTimer();
        s->done.store(true);
    };
    control.CreateIdleTimer(2, false);
    control.CreateIdleFunction(&slot, &self);
    ASSERT_TRUE(WaitFor([] { return self.done.load(); }));
    EXPECT_EQ(SIdleRegistry::Instance().PeriodMs(), 0);
    EXPECT_EQ(control.idleTimer, nullptr);
    std::this_thread::sleep_for(20ms);
    EXPECT_EQ(self.runs.load(), 1);
}

namespace {
std::atomic<int> otherCalls{0};
void CountOther(void*)
{
    otherCalls.fetch_add(1);
}
} // namespace

// Editor B opens while A is open, A closes, then B registers its callback.
TEST_F(IdleTest, ThreadRunsWhileAnotherIdleTimerExists)
{
    otherCalls.store(0);
    static void (*slotA)(void*) = &Count;
    static void (*slotB)(void*) = &CountOther;
    SControl editorB;
    control.CreateIdleTimer(2, false);
    control.CreateIdleFunction(&slotA, nullptr);
    editorB.CreateIdleTimer(2, false);
    control.DestroyIdleTimer();
    EXPECT_EQ(SIdleRegistry::Instance().PeriodMs(), 2) << "B's idle timer still exists";
    editorB.CreateIdleFunction(&slotB, nullptr);
    EXPECT_TRUE(WaitFor([] { return otherCalls.load() >= 3; }, 500ms)) << "B is called";
    editorB.DestroyIdleTimer();
    EXPECT_EQ(SIdleRegistry::Instance().PeriodMs(), 0) << "the last idle timer ends the period";
}

// After a stop (an unload's), a new entry gets the loop running again.
TEST_F(IdleTest, AddingAnEntryStartsAStoppedThread)
{
    static void (*slot)(void*) = &Count;
    control.CreateIdleTimer(2, false);
    SEventLoop::Stop();
    ASSERT_FALSE(SEventLoop::Running());
    control.CreateIdleFunction(&slot, nullptr);
    EXPECT_TRUE(SEventLoop::Running());
    EXPECT_TRUE(WaitFor([] { return calls.load() >= 3; }, 500ms));
}

// An editor that opens starts watching its connection, and its panel must be
// painted in the pass right after, not a period later: watching wakes the
// loop, whose wait would otherwise end only with the period. The period here
// is far longer than the wait.
TEST_F(IdleTest, WatchingWakesTheThreadBeforeThePeriodEnds)
{
    SEventLoop::Stop();
    control.globals = &globals;
    static void (*slot)(void*) = &Count;
    control.CreateIdleTimer(600000, false);
    control.CreateIdleFunction(&slot, nullptr);
    // Generous limits: under a loaded sanitizer build a pass can take seconds,
    // and anything short of the 600 s period still shows the wake-up.
    ASSERT_TRUE(WaitFor([] { return calls.load() >= 1; }, 60s));
    for (int round = 0; round < 2; ++round) {
        // Let the thread go to sleep after its last pass.
        std::this_thread::sleep_for(20ms);
        const int before = calls.load();
        SEventLoop::Watch();
        EXPECT_TRUE(WaitFor([&] { return calls.load() > before; }, 60s)) << "round " << round;
    }
    SEventLoop::Unwatch();
    SEventLoop::Unwatch();
}

// With no idle timer the loop sleeps until it is woken, however long.
TEST_F(IdleTest, WithoutATimerOnlyAWakeMakesAPass)
{
    static void (*slot)(void*) = &Count;
    // An entry without an idle timer, as the editors' delivery of host calls.
    const vrel::threading::SIdleData entry{&calls, &slot};
    SIdleRegistry::Instance().Add(entry);
    SEventLoop::Wake();
    ASSERT_TRUE(WaitFor([] { return calls.load() >= 1; }, 60s));
    std::this_thread::sleep_for(30ms);
    const int frozen = calls.load();
    std::this_thread::sleep_for(100ms);
    EXPECT_EQ(calls.load(), frozen) << "no pass without a timer or a wake";
    SEventLoop::Wake();
    EXPECT_TRUE(WaitFor([&] { return calls.load() > frozen; }, 60s));
    SIdleRegistry::Instance().Remove(entry);
}

// exit() runs the module's destructors on the thread that calls it. Called
// from an idle function, that is the loop's own thread, whose destructor
// must then leave it alone: a join of itself would abort the process.
TEST(IdleExit, ExitOnTheLoopThreadEndsTheProcess)
{
    if (std::getenv("PW_IDLE_EXIT_CHILD")) {
        // Never destroyed (but still reachable, for the leak checker): only
        // the loop's own objects go at the exit.
        static SControl* control = new SControl;
        static void (*slot)(void*) = [](void*) { std::exit(7); };
        control->CreateIdleTimer(2, false);
        control->CreateIdleFunction(&slot, nullptr);
        // Other threads go on waking the loop while the exit is under way.
        const auto until = std::chrono::steady_clock::now() + 120s;
        while (std::chrono::steady_clock::now() < until) SEventLoop::Wake();
        std::_Exit(3);
    }
    setenv("PW_IDLE_EXIT_CHILD", "1", 1);
    const pid_t child = fork();
    if (child == 0) {
        execl("/proc/self/exe", "idle", "--gtest_filter=IdleExit.*", nullptr);
        _exit(127);
    }
    unsetenv("PW_IDLE_EXIT_CHILD");
    ASSERT_GT(child, 0);
    int status = -1;
    const bool ended = WaitFor([&] { return waitpid(child, &status, WNOHANG) == child; }, 120s);
    if (!ended) {
        kill(child, SIGKILL);
        waitpid(child, &status, 0);
    }
    ASSERT_TRUE(ended) << "the exit hung";
    ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
    EXPECT_EQ(WEXITSTATUS(status), 7);
}
