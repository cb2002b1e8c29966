#include "editor/SHostCalls.h"

#include "vst/AudioEffect.h"

void SHostCalls::Push(int32 opcode, int32 index, float value)
{
    std::lock_guard lock(mutex);
    if (count == Capacity) {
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
    if (count == 0) return false;
    call = calls[head];
    head = (head + 1) % Capacity;
    --count;
    return true;
}

void SHostCalls::Deliver(AudioEffect* effect)
{
    if (!effect) return;
    std::unique_lock busy(delivering, std::try_to_lock);
    if (!busy.owns_lock()) return;
    audioMasterCallback host = effect->getAudioMaster();
    Call call{};
    while (Take(call))
        if (host) host(effect->getAeffect(), call.opcode, call.index, 0, nullptr, call.value);
}

void SHostCalls::Clear()
{
    std::lock_guard lock(mutex);
    head = 0;
    count = 0;
}

std::size_t SHostCalls::Size()
{
    std::lock_guard lock(mutex);
    return count;
}
