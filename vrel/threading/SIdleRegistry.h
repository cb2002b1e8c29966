// The process-wide idle registry and the idle thread that walks it.
#pragma once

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

    // Appends the entry unless it is already registered.
    void Add(SIdleData entry);
    // Removes the first equal entry. When it returns, the entry's function is
    // not running and will not be called again (unless it is the idle thread
    // itself that removes it, from inside that call).
    void Remove(SIdleData entry);
    std::size_t Count();

    // Starts the idle thread with this period unless it runs already.
    void StartThread(int periodMs);
    // Stops the idle thread if it runs and no entry is left.
    void StopIfEmpty();
    // Stops the idle thread; waits for it unless called from it.
    void StopThread();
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
    void StopLocked(std::unique_lock<std::mutex>& lock);
    bool OnIdleThread() const;

    std::mutex mutex;
    std::condition_variable changed;
    std::vector<SIdleData> idledata;
    SIdleData current{nullptr, nullptr};
    bool calling = false;
    std::shared_ptr<Run> run;
    SThread idlethread{priorityMiddle};
    bool idletimerrunning = false;
};

} // namespace vrel::threading
