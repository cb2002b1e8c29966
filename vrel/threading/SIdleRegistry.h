// The process-wide idle registry and the idle thread that walks it.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <memory>
#include <mutex>
#include <vector>

#include "vrel/threading/SThread.h"

namespace vrel::threading {

// A registered idle function: the argument and the caller's function-pointer
// slot, so the caller can change or clear the function (atomically, since the
// idle thread reads it) without registering again.
struct SIdleData {
    void* arg;
    void (**fn)(void*);
    bool operator==(const SIdleData&) const = default;
};

class SIdleRegistry {
public:
    static SIdleRegistry& Instance();

    SIdleRegistry() = default;
    ~SIdleRegistry();
    SIdleRegistry(const SIdleRegistry&) = delete;
    SIdleRegistry& operator=(const SIdleRegistry&) = delete;

    // Appends the entry unless it is already registered, and starts the idle
    // thread if it is not running.
    void Add(SIdleData entry);
    // Removes the first equal entry. When it returns, the entry's function is
    // not running and will not be called again (unless it is the idle thread
    // itself that removes it, from inside that call).
    void Remove(SIdleData entry);
    // Removes the first equal entry without waiting for a call of it that
    // is running: for entries whose argument outlives that call.
    void Forget(SIdleData entry);
    std::size_t Count();

    // An idle timer came into being: the thread runs from now on, with this
    // period if it has to start.
    void AttachTimer(int periodMs);
    // An idle timer is gone: the thread stops once no idle timer and no
    // entry is left.
    void DetachTimer();
    // Stops the idle thread; waits for it unless called from it.
    void StopThread();
    // Between passes the thread also wakes when this descriptor (an X
    // connection) has input, so its events are dispatched as they come, not
    // at the next period. The periods stay as they are. Counted: each Watch
    // is ended by one Unwatch, and the last one ends the watching.
    void Watch(int fd);
    void Unwatch();
    bool Running();

private:
    // One run of the idle thread; shared with it so that a thread that ends
    // late never touches a newer run's state.
    struct Run {
        int periodMs = 0;
        bool stop = false;
        bool exited = false;
        pthread_t self{};
        bool selfKnown = false;
    };
    struct Start {
        SIdleRegistry* registry;
        std::shared_ptr<Run> run;
    };

    static void* Routine(void* arg);
    void Loop(const std::shared_ptr<Run>& run);
    void StartLocked();
    void StopLocked(std::unique_lock<std::mutex>& lock);
    bool OnIdleThread() const;

    // Waits until the period's end, the watched descriptor's input or a wake.
    void Sleep(std::unique_lock<std::mutex>& lock, const std::shared_ptr<Run>& self,
               std::chrono::steady_clock::time_point until);
    void Wake();

    std::mutex mutex;
    std::condition_variable changed;
    // An eventfd that ends the thread's poll; made with the first watch.
    int wakeFd = -1;
    int watchedFd = -1;
    int watchers = 0;
    // A Wake since the thread last went to sleep; with `mutex` held.
    bool woken = false;
    std::vector<SIdleData> idledata;
    SIdleData current{nullptr, nullptr};
    bool calling = false;
    std::shared_ptr<Run> run;
    SThread idlethread{priorityMiddle};
    bool idletimerrunning = false;
    // Live idle timers, and the period the last of them asked for: a thread
    // started for a new entry runs at that period.
    int timers = 0;
    int periodMs = defaultPeriodMs;
    // The editor's period, for entries added before any idle timer.
    static constexpr int defaultPeriodMs = 22;
};

} // namespace vrel::threading
