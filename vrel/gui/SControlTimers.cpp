// SControl's timers: its own timer, timers added for it, and its handle on the event loop's idle passes.
#include "editor/SGlobals.h"
#include "vrel/gui/SControl.h"
#include "vrel/gui/SEventLoop.h"
#include "vrel/threading/SIdleRegistry.h"
#include "vrel/threading/STimer.h"
#include "vrel/threading/STimerIdle.h"

namespace vrel::gui {

namespace {
// Controls without globals all get id 0, so their timers cannot be told apart by id.
int NewId(SGlobals* g)
{
    return g ? static_cast<int>(g->NextId()) : 0;
}
} // namespace

void SControl::CreateTimer(int period, bool start)
{
    // Deletes an earlier timer first, so a second call replaces it. With start false the period is
    // not kept; StartTimer supplies one later.
    StopTimer(true);
    style |= styleTimer;
    timerId = NewId(globals);
    timer = new vrel::threading::STimer(this, static_cast<unsigned>(timerId), 0);
    if (start) timer->Start(static_cast<unsigned>(period));
}

void SControl::CreateIdleTimer(int period, bool flag)
{
    // An existing idle timer stays as it is and the new period is ignored until DestroyIdleTimer
    // has run.
    if (idleTimer) return;
    idleTimer = new vrel::threading::STimerIdle(this, NewId(globals), period, flag);
    // The loop paces its passes by the timer from its next wait on.
    SEventLoop::Wake();
}

void SControl::CreateIdleFunction(void (**fn)(void*), void* arg)
{
    // Needs CreateIdleTimer first: the idle timer keeps the pair that DestroyIdleFunction later
    // removes.
    if (!idleTimer) return;
    idleTimer->fn = fn;
    idleTimer->arg = arg;
    vrel::threading::SIdleRegistry::Instance().Add({arg, fn});
    SEventLoop::Wake();
}

void SControl::DestroyIdleTimer()
{
    delete idleTimer;
    idleTimer = nullptr;
}

// Call this before DestroyIdleTimer; once the idle timer is gone, the pair is no longer known here
// and nothing is removed.
void SControl::DestroyIdleFunction()
{
    if (idleTimer)
        vrel::threading::SIdleRegistry::Instance().Remove({idleTimer->arg, idleTimer->fn});
}

void SControl::StartTimer(int period)
{
    if (timer) timer->Start(static_cast<unsigned>(period));
}

// Without destroy the timer object stays, and StartTimer can run it again.
void SControl::StopTimer(bool destroy)
{
    if (!timer) return;
    timer->Stop();
    if (destroy) {
        delete timer;
        timer = nullptr;
        timerId = 0;
    }
}

// The control keeps no pointer to this timer, so StopTimer does not reach it; the caller must hold
// on to the result.
vrel::threading::STimer* SControl::AddTimer(int period, bool start)
{
    EnableEventHandler(eventTimerTick);
    AddEventListener(this, eventTimerTick);
    auto* t = new vrel::threading::STimer(this, static_cast<unsigned>(NewId(globals)), 0);
    if (start) t->Start(static_cast<unsigned>(period));
    return t;
}

void SControl::TimerProc(int) {}
void SControl::IdleProc() {}
} // namespace vrel::gui
