/*
 * Keeps a mutex-guarded list of idle callbacks and runs them in passes, releasing the mutex around
 * each call. CallAll records the running entry in current, calling and caller, which Remove reads
 * to wait that call out. The timer count and period share the mutex but do not affect a pass.
 */
#include "vrel/threading/SIdleRegistry.h"

#include <algorithm>

#include "vrel/threading/Relaxed.h"

namespace vrel::threading {

SIdleRegistry& SIdleRegistry::Instance()
{
    static SIdleRegistry registry;
    return registry;
}

void SIdleRegistry::Add(SIdleData entry)
{
    std::lock_guard lock(mutex);
    if (std::find(idledata.begin(), idledata.end(), entry) == idledata.end())
        idledata.push_back(entry);
}

void SIdleRegistry::Forget(SIdleData entry)
{
    std::lock_guard lock(mutex);
    auto it = std::find(idledata.begin(), idledata.end(), entry);
    if (it != idledata.end()) idledata.erase(it);
}

void SIdleRegistry::Remove(SIdleData entry)
{
    std::unique_lock lock(mutex);
    auto it = std::find(idledata.begin(), idledata.end(), entry);
    if (it != idledata.end()) idledata.erase(it);
    // Waiting here would deadlock, since calling is cleared only after this very callback returns.
    if (calling && caller == std::this_thread::get_id()) return;
    called.wait(lock, [&] { return !calling || !(current == entry); });
}

std::size_t SIdleRegistry::Count()
{
    std::lock_guard lock(mutex);
    return idledata.size();
}

void SIdleRegistry::AttachTimer(int period)
{
    std::lock_guard lock(mutex);
    ++timers;
    periodMs = period;
}

void SIdleRegistry::DetachTimer()
{
    std::lock_guard lock(mutex);
    if (timers > 0) --timers;
}

int SIdleRegistry::PeriodMs()
{
    std::lock_guard lock(mutex);
    // AttachTimer(20) then AttachTimer(50) gives 50, still 50 after one DetachTimer, 0 after two.
    return timers > 0 ? periodMs : 0;
}

void SIdleRegistry::CallAll()
{
    std::unique_lock lock(mutex);
    // By index, re-reading the size after every call: callbacks may add or
    // remove entries.
    for (std::size_t i = 0; i < idledata.size(); ++i) {
        // Copied, because an Add during the unlocked call can reallocate the vector.
        const SIdleData entry = idledata[i];
        if (!entry.fn) continue;
        void (*fn)(void*) = relaxedLoad(*entry.fn);
        if (!fn) continue;
        // Set before unlocking, so a Remove during the call sees what to wait for.
        current = entry;
        calling = true;
        caller = std::this_thread::get_id();
        lock.unlock();
        fn(entry.arg);
        lock.lock();
        calling = false;
        called.notify_all();
    }
}

} // namespace vrel::threading
