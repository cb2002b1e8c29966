// The panel's calls to the host, held until a thread that may make them delivers them in order.
#pragma once

#include <array>
#include <atomic>
#include <cstddef>
#include <mutex>

#include "vst/aeffect.h"

class AudioEffect;

// A host callback made from the panel's event dispatch would run on our
// loop thread with the GUI lock held: a host whose callback waits for its
// own GUI thread, while that thread is in effEditOpen or effEditClose
// waiting for the lock, would never return. So the panel only records its
// calls here; the host's thread makes them at its next effEditIdle (or
// effEditClose), and a host that never idles gets them from the loop
// thread, outside the lock and outside any pass the host's calls wait for.
class SHostCalls {
public:
    struct Call {
        int32 opcode;
        int32 index;
        float value;
    };
    static constexpr std::size_t Capacity = 1024;

    // From any thread; never blocks for a host call. When full, the oldest
    // call gives way: the host ends on the newest value of every parameter.
    void Push(int32 opcode, int32 index, float value);
    // Makes the recorded calls, oldest first, through the effect's host
    // callback. One thread delivers at a time; a caller that finds another
    // delivering leaves the calls to it and returns at once.
    void Deliver(AudioEffect* effect);
    // Forgets what is recorded (the effect is going away).
    void Clear();
    std::size_t Size();
    // Calls that gave way to newer ones since the queue was made.
    std::size_t Dropped() const { return dropped.load(std::memory_order_relaxed); }

private:
    bool Take(Call& call);

    std::mutex mutex;
    std::array<Call, Capacity> calls{};
    std::size_t head = 0;
    std::size_t count = 0;
    std::atomic<std::size_t> dropped{0};
    // Held while calling the host; never waited for.
    std::mutex delivering;
};
