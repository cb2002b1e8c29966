// The panel's calls to the host, held until a thread that may make them delivers them in order.
#pragma once

#include <array>
#include <atomic>
#include <cstddef>
#include <memory>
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

    // The effect's host callback and its AEffect are read here, once: a
    // delivery still running when the effect goes away touches neither.
    explicit SHostCalls(AudioEffect* effect);

    // From any thread; never blocks for a host call. When full, the oldest
    // call gives way: the host ends on the newest value of every parameter.
    void Push(int32 opcode, int32 index, float value);
    // Makes the recorded calls, oldest first, through the host callback. One
    // thread delivers at a time; a caller that finds another delivering
    // leaves the calls to it and returns at once.
    void Deliver();
    // The host called effEditIdle: from now on its own thread delivers, and
    // the loop thread leaves these calls alone.
    void HostIdles();
    // Forgets what is recorded and makes no call any more (the effect is
    // going away). Never waits for a delivery in progress.
    void Clear();
    std::size_t Size();
    // Calls that gave way to newer ones since the queue was made.
    std::size_t Dropped() const { return dropped.load(std::memory_order_relaxed); }

    // While offered, the loop thread delivers the calls of a host that has
    // not idled. Withdraw never waits: the host callback of a delivery in
    // progress may be waiting for the very thread that withdraws (a host in
    // effClose), so the delivery keeps the queue alive until it returns.
    static void Offer(const std::shared_ptr<SHostCalls>& calls);
    static void Withdraw(const SHostCalls* calls);

private:
    bool Take(Call& call);

    AEffect* aeffect;
    audioMasterCallback host;
    std::mutex mutex;
    std::array<Call, Capacity> calls{};
    std::size_t head = 0;
    std::size_t count = 0;
    bool cleared = false;
    std::atomic<bool> hostIdles{false};
    std::atomic<std::size_t> dropped{0};
    // Held while calling the host; never waited for.
    std::mutex delivering;
};
