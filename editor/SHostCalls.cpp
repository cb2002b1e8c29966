/*
 * Records host calls in a fixed ring under a short lock and makes them later with that lock
 * released, so a slow host callback never holds up recording. Queues that are offered share one
 * process-wide list, served by a single idle entry that is registered while the list has members.
 * A queue leaves that list at its host's first idle or when withdrawn.
 */
#include "editor/SHostCalls.h"

#include <algorithm>
#include <vector>

#include "vrel/threading/SIdleRegistry.h"
#include "vst/AudioEffect.h"

namespace {

// The queues the loop thread delivers for; process-wide, so that its idle
// entry names no object that may go away while it runs.
std::mutex offeredMutex;
std::vector<std::shared_ptr<SHostCalls>> offered;

void DeliverOffered(void*)
{
    // The copy keeps each queue alive through its delivery and frees the list's lock before any
    // host callback runs.
    std::vector<std::shared_ptr<SHostCalls>> due;
    {
        std::lock_guard lock(offeredMutex);
        due = offered;
    }
    for (const auto& calls : due) calls->Deliver();
}
void (*deliverOffered)(void*) = DeliverOffered;

} // namespace

SHostCalls::SHostCalls(AudioEffect* effect)
    : aeffect(effect ? effect->getAeffect() : nullptr),
      host(effect ? effect->getAudioMaster() : nullptr)
{
}

void SHostCalls::Push(int32 opcode, int32 index, float value)
{
    std::lock_guard lock(mutex);
    if (cleared) return;
    if (count == Capacity) {
        // With head 5 and count 1024, head becomes 6 and the new call lands in (6 + 1023) % 1024 =
        // 5, the slot just freed.
        head = (head + 1) % Capacity;
        --count;
        dropped.fetch_add(1, std::memory_order_relaxed);
    }
    calls[(head + count) % Capacity] = Call{opcode, index, value};
    ++count;
}

bool SHostCalls::Take(Call& call)
{
    std::lock_guard lock(mutex);
    if (count == 0 || cleared) return false;
    call = calls[head];
    head = (head + 1) % Capacity;
    --count;
    return true;
}

void SHostCalls::Deliver()
{
    if (!host) return;
    std::unique_lock busy(delivering, std::try_to_lock);
    if (!busy.owns_lock()) return;
    // Each call is taken under the lock separately, so a Clear midway ends the loop after the call
    // in progress.
    Call call{};
    while (Take(call)) host(aeffect, call.opcode, call.index, 0, nullptr, call.value);
}

void SHostCalls::HostIdles()
{
    if (!hostIdles.exchange(true, std::memory_order_relaxed)) Withdraw(this);
}

void SHostCalls::Clear()
{
    std::lock_guard lock(mutex);
    head = 0;
    count = 0;
    // Never reset: later pushes are discarded.
    cleared = true;
}

std::size_t SHostCalls::Size()
{
    std::lock_guard lock(mutex);
    return count;
}

void SHostCalls::Offer(const std::shared_ptr<SHostCalls>& calls)
{
    if (!calls || calls->hostIdles.load(std::memory_order_relaxed)) return;
    std::lock_guard lock(offeredMutex);
    if (std::find(offered.begin(), offered.end(), calls) != offered.end()) return;
    offered.push_back(calls);
    if (offered.size() == 1)
        vrel::threading::SIdleRegistry::Instance().Add({nullptr, &deliverOffered});
}

void SHostCalls::Withdraw(const SHostCalls* calls)
{
    std::lock_guard lock(offeredMutex);
    std::erase_if(offered, [&](const std::shared_ptr<SHostCalls>& c) { return c.get() == calls; });
    if (offered.empty())
        vrel::threading::SIdleRegistry::Instance().Forget({nullptr, &deliverOffered});
}
