#include "vrel/gui/SEventManager.h"

#include <algorithm>

namespace vrel::gui {

SEventManager::SEventManager()
{
    for (int i = 0; i < count; ++i)
        handlers[i].type = i;
}

void SEventManager::EnableHandler(int i)
{
    if (Valid(i))
        handlers[i].enabled = true;
}

void SEventManager::DisableHandler(int i)
{
    if (Valid(i))
        handlers[i].enabled = false;
}

bool SEventManager::EventHandled(int i) const
{
    return Valid(i) && handlers[i].enabled;
}

SEventHandler* SEventManager::GetEventHandler(int i)
{
    return Valid(i) ? &handlers[i] : nullptr;
}

void SEventManager::EnableListener(SControl* control, int i)
{
    if (!Valid(i) || !control)
        return;
    auto& l = handlers[i].listeners;
    if (std::find(l.begin(), l.end(), control) == l.end())
        l.push_back(control);
}

void SEventManager::DisableListener(SControl* control, int i)
{
    if (!Valid(i))
        return;
    auto& l = handlers[i].listeners;
    auto it = std::find(l.begin(), l.end(), control);
    if (it != l.end())
        l.erase(it);
}

} // namespace vrel::gui
