/*
 * Brackets X requests with one lock, a sync on each side and a handler swap, and reports failure
 * through the shared SControl::xerror.
 */
#include "vrel/gui/SErrorTrap.h"

#include <mutex>

#include "vrel/gui/SControl.h"

namespace vrel::gui {

namespace {
std::mutex trapMutex;
}

SErrorTrap::SErrorTrap(Display* d) : display(d)
{
    // Not recursive, so a thread must not nest traps.
    trapMutex.lock();
    // Errors of earlier requests still reach the previous handler.
    if (display)
        XSync(display, False);
    SControl::xerror.store(false, std::memory_order_relaxed);
    previous = XSetErrorHandler(&SControl::errorHandler);
}

SErrorTrap::~SErrorTrap()
{
    if (display)
        XSync(display, False);
    XErrorHandler current = XSetErrorHandler(previous);
    if (current != &SControl::errorHandler)
        XSetErrorHandler(current);
    trapMutex.unlock();
}

bool SErrorTrap::Failed()
{
    if (display)
        XSync(display, False);
    return SControl::xerror.load(std::memory_order_relaxed);
}

} // namespace vrel::gui
