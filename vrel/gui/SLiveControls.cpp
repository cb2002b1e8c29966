/*
 * Maps windows to their controls and holds regions a control has sent but not yet painted. One
 * mutex guards both containers, and the pointers in them are never deleted here.
 */
#include "vrel/gui/SLiveControls.h"

#include <algorithm>
#include <cstdint>
#include <mutex>
#include <unordered_map>
#include <vector>

namespace vrel::gui {

namespace {

struct PendingRegion {
    SControl* control;
    context::SDrawRegion* region;
};

std::mutex mutex;
std::unordered_map<Window, SControl*> controls;
std::vector<PendingRegion> regions;

} // namespace

void SLiveControls::Add(Window window, SControl* control)
{
    std::lock_guard lock(mutex);
    // A window id that is already present is taken over by the new control.
    controls[window] = control;
}

void SLiveControls::Remove(Window window, SControl* control)
{
    std::lock_guard lock(mutex);
    auto it = controls.find(window);
    // The entry goes only if it still belongs to this control, so a later owner of the same window
    // id stays registered.
    if (it != controls.end() && it->second == control) controls.erase(it);
    std::erase_if(regions, [&](const PendingRegion& p) { return p.control == control; });
}

SControl* SLiveControls::Find(Window window)
{
    std::lock_guard lock(mutex);
    auto it = controls.find(window);
    return it == controls.end() ? nullptr : it->second;
}

void SLiveControls::AddRegion(SControl* control, context::SDrawRegion* region)
{
    std::lock_guard lock(mutex);
    regions.push_back({control, region});
}

context::SDrawRegion* SLiveControls::TakeRegion(SControl* control, unsigned long wireValue)
{
    // A format-32 item carries 32 bits on every architecture.
    const auto wire = static_cast<std::uint32_t>(wireValue);
    std::lock_guard lock(mutex);
    // Matching on the control as well narrows the 32-bit comparison: 0x7f0012345678 and
    // 0x7f0112345678 both match 0x12345678, and the region added first wins.
    auto it = std::find_if(regions.begin(), regions.end(), [&](const PendingRegion& p) {
        return p.control == control
               && static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(p.region)) == wire;
    });
    if (it == regions.end()) return nullptr;
    context::SDrawRegion* region = it->region;
    regions.erase(it);
    return region;
}

} // namespace vrel::gui
