/*
 * Ties an idle timer's lifetime to the shared idle thread.
 */
#include "vrel/threading/STimerIdle.h"

#include "vrel/threading/SIdleRegistry.h"

namespace vrel::threading {

STimerIdle::STimerIdle(vrel::gui::SControl* control, int id, int period, bool flag)
    : control(control), id(id), period(period), flag(flag)
{
    SIdleRegistry::Instance().AttachTimer(period);
}

STimerIdle::~STimerIdle()
{
    SIdleRegistry& registry = SIdleRegistry::Instance();
    // Removed before detaching, because DetachTimer stops the thread only when no entry is left.
    registry.Remove({arg, fn});
    registry.DetachTimer();
}

} // namespace vrel::threading
