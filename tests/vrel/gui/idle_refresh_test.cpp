// Refreshes made on the idle thread while the host dispatches events on its own.
#include <atomic>
#include <chrono>
#include <thread>

#include "Fixture.h"

using namespace pwtest;

namespace {

struct Shared {
    // The controls are set before the timer starts and only read afterwards, so the counter alone
    // has to be atomic.
    Probe* a;
    Probe* b;
    std::atomic<int> rounds{0};
};

void IdleRefresh(void* arg)
{
    auto* s = static_cast<Shared*>(arg);
    s->a->Refresh();
    s->a->Enable(true);
    s->b->RefreshArea(1);
    s->b->RefreshOutlines();
    // Counted last, so a counted round has made all four calls.
    s->rounds.fetch_add(1);
}

} // namespace

TEST_F(ToolkitTest, IdleThreadRefreshesWhileEventsAreDispatched)
{
    Shared shared{a, b};
    // Static because the timer is given the address of this pointer, not the function itself.
    static void (*slot)(void*) = &IdleRefresh;
    panel->CreateIdleTimer(2, false);
    panel->CreateIdleFunction(&slot, &shared);

    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    // Stops after 20 rounds, or after ten seconds if the idle thread stalls.
    for (int i = 0; shared.rounds.load() < 20 && std::chrono::steady_clock::now() < deadline; ++i) {
        host.MoveTo(i % 2 ? a->window : b->window, 5 + i % 40, 10);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    panel->DestroyIdleTimer();
    // Read after the timer is destroyed, so any later increase reveals a late call.
    const int rounds = shared.rounds.load();
    host.Pump();

    EXPECT_GE(rounds, 20);
    EXPECT_EQ(shared.rounds.load(), rounds) << "no call after DestroyIdleTimer returned";
    EXPECT_GE(a->draws, 1);
    EXPECT_FALSE(b->areas.empty());
    EXPECT_FALSE(b->outlines.empty());
    EXPECT_FALSE(a->mouse.empty());
}
