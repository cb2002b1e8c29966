/*
 * Keeps a listener list and an accept flag for each event type. The lists are searched and changed
 * under the mutex, while the flags are relaxed atomics that need no lock. An event number out of
 * range changes nothing and reads as false or null.
 */
#include "vrel/gui/SEventManager.h"

#include <algorithm>

#include "vrel/threading/Relaxed.h"

namespace vrel::gui {

SEventManager::SEventManager()
{
    // The index doubles as the type number, so handlers[3] is the slot of eventClick.
    for (int i = 0; i < count; ++i) handlers[i].type = i;
}

void SEventManager::EnableHandler(int i)
{
    if (Valid(i)) vrel::threading::relaxedStore(handlers[i].enabled, true);
}

void SEventManager::DisableHandler(int i)
{
    if (Valid(i)) vrel::threading::relaxedStore(handlers[i].enabled, false);
}

bool SEventManager::EventHandled(int i) const
{
    return Valid(i) && vrel::threading::relaxedLoad(handlers[i].enabled);
}

SEventHandler* SEventManager::GetEventHandler(int i)
{
    return Valid(i) ? &handlers[i] : nullptr;
}

void SEventManager::EnableListener(SControl* control, int i)
{
    if (!Valid(i) || !control) return;
    std::lock_guard lock(mutex);
    auto& l = handlers[i].listeners;
    if (std::find(l.begin(), l.end(), control) == l.end()) l.push_back(control);
}

void SEventManager::DisableListener(SControl* control, int i)
{
    if (!Valid(i)) return;
    std::lock_guard lock(mutex);
    auto& l = handlers[i].listeners;
    auto it = std::find(l.begin(), l.end(), control);
    // Later listeners move down one place: after entry 1 goes, the old entry 2 is found at 1.
    if (it != l.end()) l.erase(it);
}

SControl* SEventManager::ListenerAt(int i, std::size_t index) const
{
    if (!Valid(i)) return nullptr;
    std::lock_guard lock(mutex);
    const auto& l = handlers[i].listeners;
    return index < l.size() ? l[index] : nullptr;
}

} // namespace vrel::gui
