// The process-wide registry of idle functions and idle timers that the toolkit's loop calls and paces.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <mutex>
#include <thread>
#include <vector>

namespace vrel::threading {

// A registered idle function: the argument and the caller's function-pointer
// slot, so the caller can change or clear the function (atomically, since the
// loop's thread reads it) without registering again.
struct SIdleData {
    void* arg;
    void (**fn)(void*);
    bool operator==(const SIdleData&) const = default;
};

// Only the registry: the thread that calls it is the toolkit's event loop
// (vrel/gui/SEventLoop), which is told of new entries and timers by their
// makers in the toolkit.
class SIdleRegistry {
public:
    static SIdleRegistry& Instance();

    SIdleRegistry() = default;
    SIdleRegistry(const SIdleRegistry&) = delete;
    SIdleRegistry& operator=(const SIdleRegistry&) = delete;

    // Appends the entry unless it is already registered.
    void Add(SIdleData entry);
    // Removes the first equal entry. When it returns, the entry's function is
    // not running and will not be called again (unless it is the calling
    // thread itself that removes it, from inside that call).
    void Remove(SIdleData entry);
    // Removes the first equal entry without waiting for a call of it that
    // is running: for entries whose argument outlives that call.
    void Forget(SIdleData entry);
    std::size_t Count();

    // An idle timer came into being: the loop runs a pass every period
    // (the last one asked for) from now on.
    void AttachTimer(int periodMs);
    // An idle timer is gone: with none left the loop waits without a period.
    void DetachTimer();
    // The period of the passes, or 0 while no idle timer lives.
    int PeriodMs();

    // Calls every registered function once, on the calling thread, outside
    // the registry's lock: a function may add or remove entries, and a
    // Remove on another thread waits for the call of its entry.
    void CallAll();

private:
    std::mutex mutex;
    std::condition_variable called;
    std::vector<SIdleData> idledata;
    SIdleData current{nullptr, nullptr};
    bool calling = false;
    std::thread::id caller;
    int timers = 0;
    int periodMs = 0;
};

} // namespace vrel::threading
