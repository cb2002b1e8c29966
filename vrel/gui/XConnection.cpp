/*
 * Defines the shared connection state and the exit handler that turns a lost server into a flag.
 */
#include "vrel/gui/XConnection.h"

namespace vrel::gui {

std::atomic<Display*> dps{nullptr};
std::atomic<Display*> dp{nullptr};
thread_local ThreadDisplay threadDisplay;
thread_local bool paintBatch = false;
std::atomic<bool> dpsLost{false};

namespace {
void MarkLost(Display*, void* lost)
{
    // When the flag is dpsLost, this pairs with the acquire loads in the header.
    static_cast<std::atomic<bool>*>(lost)->store(true, std::memory_order_release);
}
} // namespace

void SurviveLoss(Display* display, std::atomic<bool>* lost)
{
    if (display && lost) XSetIOErrorExitHandler(display, &MarkLost, lost);
}

} // namespace vrel::gui
