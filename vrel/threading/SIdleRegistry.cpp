/*
 * Runs registered callbacks periodically on one background thread. Add and AttachTimer start the
 * thread on demand, and DetachTimer stops it when neither timers nor entries remain. One mutex
 * guards the shared state but is released during each callback, and one condition variable reports
 * both finished calls and thread exit.
 */
#include "vrel/threading/SIdleRegistry.h"

#include <algorithm>
#include <chrono>

#include "vrel/threading/Relaxed.h"

namespace vrel::threading {

SIdleRegistry& SIdleRegistry::Instance()
{
    static SIdleRegistry registry;
    return registry;
}

SIdleRegistry::~SIdleRegistry()
{
    StopThread();
}

void SIdleRegistry::Add(SIdleData entry)
{
    std::lock_guard lock(mutex);
    if (std::find(idledata.begin(), idledata.end(), entry) == idledata.end())
        idledata.push_back(entry);
    if (!idletimerrunning) StartLocked();
}

void SIdleRegistry::Remove(SIdleData entry)
{
    std::unique_lock lock(mutex);
    auto it = std::find(idledata.begin(), idledata.end(), entry);
    if (it != idledata.end()) idledata.erase(it);
    // The idle thread would wait here for its own call to end, which could never happen.
    if (OnIdleThread()) return;
    changed.wait(lock, [&] { return !calling || !(current == entry); });
}

std::size_t SIdleRegistry::Count()
{
    std::lock_guard lock(mutex);
    return idledata.size();
}

bool SIdleRegistry::Running()
{
    std::lock_guard lock(mutex);
    return idletimerrunning;
}

void SIdleRegistry::AttachTimer(int period)
{
    std::lock_guard lock(mutex);
    ++timers;
    periodMs = period;
    if (!idletimerrunning) StartLocked();
}

void SIdleRegistry::DetachTimer()
{
    std::unique_lock lock(mutex);
    if (timers > 0) --timers;
    if (idletimerrunning && timers == 0 && idledata.empty()) StopLocked(lock);
}

void SIdleRegistry::StartLocked()
{
    // The caller holds the mutex, so the new thread blocks at the top of Loop until `run` and the
    // running flag are set.
    auto next = std::make_shared<Run>();
    next->periodMs = periodMs;
    auto* start = new Start{this, next};
    if (!idlethread.Start(&SIdleRegistry::Routine, start)) {
        // Routine frees this block when a thread exists; without one it is still ours. The running
        // flag stays false, so the next Add or AttachTimer tries again.
        delete start;
        return;
    }
    run = next;
    idletimerrunning = true;
}

void SIdleRegistry::StopThread()
{
    std::unique_lock lock(mutex);
    if (idletimerrunning) StopLocked(lock);
}

void SIdleRegistry::StopLocked(std::unique_lock<std::mutex>& lock)
{
    // Must be asked before `run` is reset, because OnIdleThread compares against it.
    const bool fromIdleThread = OnIdleThread();
    std::shared_ptr<Run> stopping = run;
    run.reset();
    idletimerrunning = false;
    // The routine ends by itself once it sees the flag; cancelling it could
    // cut a callback off in the middle of drawing.
    idlethread.Release();
    if (!stopping) return;
    stopping->stop = true;
    changed.notify_all();
    if (fromIdleThread) return;
    changed.wait(lock, [&] { return stopping->exited; });
}

bool SIdleRegistry::OnIdleThread() const
{
    return run && run->selfKnown && pthread_equal(run->self, pthread_self());
}

void* SIdleRegistry::Routine(void* arg)
{
    std::unique_ptr<Start> start(static_cast<Start*>(arg));
    start->registry->Loop(start->run);
    return nullptr;
}

void SIdleRegistry::Loop(const std::shared_ptr<Run>& self)
{
    std::unique_lock lock(mutex);
    self->self = pthread_self();
    self->selfKnown = true;
    const auto period = std::chrono::milliseconds(self->periodMs);
    while (!self->stop) {
        // By index, re-reading the size after every call: callbacks may add
        // or remove entries.
        for (std::size_t i = 0; !self->stop && i < idledata.size(); ++i) {
            SIdleData entry = idledata[i];
            if (!entry.fn) continue;
            // Loaded once, so the null test and the call use the same pointer even if the owner
            // clears the slot in between.
            void (*fn)(void*) = relaxedLoad(*entry.fn);
            if (!fn) continue;
            // Published before the mutex is released, so that Remove can tell that this entry is
            // being called and wait for it.
            current = entry;
            calling = true;
            lock.unlock();
            fn(entry.arg);
            lock.lock();
            calling = false;
            changed.notify_all();
        }
        // A notification about a finished call does not cut the pause short, since the predicate
        // looks at `stop` alone.
        changed.wait_for(lock, period, [&] { return self->stop; });
    }
    self->exited = true;
    changed.notify_all();
}

} // namespace vrel::threading
