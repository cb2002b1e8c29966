// Control timers: ticks as type-9 events on the timer's thread, stop and restart.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>
#include <vector>

#include "editor/SGlobals.h"
#include "vrel/gui/SControl.h"
#include "vrel/threading/STimer.h"
#include "vrel/threading/STimerObject.h"

using namespace std::chrono_literals;
using vrel::gui::SControl;
using vrel::gui::SEvent;

namespace {

// Listener whose ParseEvent runs on the timer's thread while the test thread reads the results, so
// those are atomic. The plain fields sender and slow have to be set before ticks can arrive.
class TickCounter : public SControl {
public:
    void ParseEvent(SEvent* e) override
    {
        // A tick carries 1 in a and the timer's id in b. An event that differs leaves lastId alone
        // but is still counted below, so TicksCarryTimerId checks both.
        if (e->type == 9 && e->a == 1 && e->sender == sender) lastId.store(e->b);
        // Counted on entry, before the optional sleep, so a test that sees the count rise can act
        // while this tick is still in progress.
        ticks.fetch_add(1);
        if (slow) std::this_thread::sleep_for(20ms);
        busy.store(false);
    }
    SControl* sender = nullptr;
    std::atomic<int> ticks{0};
    std::atomic<int> lastId{-1};
    std::atomic<bool> busy{false};
    bool slow = false;
};

template <typename F>
bool WaitFor(F done)
{
    const auto end = std::chrono::steady_clock::now() + 5s;
    while (!done()) {
        if (std::chrono::steady_clock::now() > end) return false;
        std::this_thread::sleep_for(1ms);
    }
    return true;
}

class TimerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        control.globals = &globals;
        listener.sender = &control;
        control.AddEventListener(&listener, 9);
    }
    // Members are destroyed in reverse order, listener before control, so the timer has to stop
    // here, before the object it reports to goes away.
    void TearDown() override { control.StopTimer(true); }

    SGlobals globals;
    SControl control;
    TickCounter listener;
};

} // namespace

TEST_F(TimerTest, TicksCarryTimerId)
{
    control.CreateTimer(2, true);
    ASSERT_NE(control.timer, nullptr);
    EXPECT_GT(control.timerId, 0);
    EXPECT_TRUE(control.style & vrel::gui::styleTimer);
    ASSERT_TRUE(WaitFor([&] { return listener.ticks.load() >= 3; }));
    EXPECT_EQ(listener.lastId.load(), control.timerId);
}

TEST_F(TimerTest, StopWithoutDestroyKeepsTimerAndId)
{
    control.CreateTimer(2, true);
    ASSERT_TRUE(WaitFor([&] { return listener.ticks.load() >= 1; }));
    vrel::threading::STimer* timer = control.timer;
    const int id = control.timerId;
    // With false the ticking ends but the object and its id stay, so the saved pointer remains
    // valid for the checks and the restart below.
    control.StopTimer(false);
    EXPECT_EQ(control.timer, timer);
    EXPECT_EQ(control.timerId, id);
    EXPECT_FALSE(timer->running);
    const int frozen = listener.ticks.load();
    std::this_thread::sleep_for(20ms);
    EXPECT_EQ(listener.ticks.load(), frozen);

    // Restarts the same object: running is read through the pointer saved before the stop.
    control.StartTimer(2);
    EXPECT_TRUE(WaitFor([&] { return listener.ticks.load() > frozen; }));
    EXPECT_TRUE(timer->running);

    // With true the control gives up its timer, clearing both pointer and id, so the saved pointer
    // is not used after this.
    control.StopTimer(true);
    EXPECT_EQ(control.timer, nullptr);
    EXPECT_EQ(control.timerId, 0);
}

TEST_F(TimerTest, StopWaitsForRunningTick)
{
    // Set before the timer exists, because the timer's thread reads this plain bool.
    listener.slow = true;
    control.CreateTimer(1, true);
    ASSERT_TRUE(WaitFor([&] { return listener.ticks.load() >= 1; }));
    listener.busy.store(true);
    control.StopTimer(true);
    // The tick in progress, if any, has ended, and no other starts.
    const int frozen = listener.ticks.load();
    // Longer than one 20 ms slow tick, so a tick starting after the stop would show in the count.
    std::this_thread::sleep_for(30ms);
    EXPECT_EQ(listener.ticks.load(), frozen);
}

TEST_F(TimerTest, ClosingControlGetsNoTicks)
{
    // Set before the timer is created, so there is no moment in which a first tick could slip
    // through.
    control.closing = true;
    control.CreateTimer(1, true);
    std::this_thread::sleep_for(20ms);
    EXPECT_EQ(listener.ticks.load(), 0);
}

TEST_F(TimerTest, AddTimerListensToItself)
{
    vrel::threading::STimer* own = control.AddTimer(5, false);
    EXPECT_TRUE(control.EventHandled(9));
    // One is the fixture's listener, the other is the control itself, which AddTimer registered
    // for its own ticks.
    EXPECT_EQ(control.events.GetEventHandler(9)->listeners.size(), 2u);
    EXPECT_EQ(control.timer, nullptr);
    EXPECT_FALSE(own->running);
    // AddTimer does not store the timer in control.timer, so StopTimer in TearDown would not reach
    // it and the caller has to delete it.
    delete own;
}

// Ticks walk the listener list on the timer's thread while the owning
// thread changes it; growing the list moves its storage.
TEST_F(TimerTest, ListenersChangeWhileTicksAreSent)
{
    std::vector<std::unique_ptr<TickCounter>> others;
    // Held by pointer so that the listeners keep their addresses. 64 of them make the listener
    // list outgrow its storage while ticks may be walking it.
    for (int i = 0; i < 64; ++i) others.push_back(std::make_unique<TickCounter>());
    control.CreateTimer(1, true);
    const auto end = std::chrono::steady_clock::now() + 300ms;
    while (std::chrono::steady_clock::now() < end) {
        // Each pass adds all 64 and then removes all 64, so none of them is left registered when
        // the loop ends.
        for (auto& other : others) control.AddEventListener(other.get(), vrel::gui::eventTimerTick);
        for (auto& other : others)
            control.RemoveEventListener(other.get(), vrel::gui::eventTimerTick);
    }
    const int before = listener.ticks.load();
    EXPECT_GT(before, 0);
    EXPECT_TRUE(WaitFor([&] { return listener.ticks.load() > before; }))
        << "the listener that stayed registered gets ticks";
    // Stops the ticks before the vector of listeners is destroyed at the end of the test.
    control.StopTimer(true);
}
