/*
 * Forwards a control's timer calls to an STimerObject that it owns, whose thread sends the ticks,
 * and stops a running timer before deleting it.
 */
#include "vrel/threading/STimer.h"

#include "vrel/threading/STimerObject.h"

namespace vrel::threading {

STimer::STimer(vrel::gui::SControl* control, unsigned id, unsigned x)
    : control(control), reserved(x), id(id), worker(new STimerObject)
{
}

STimer::~STimer()
{
    if (running) Stop();
    delete worker;
}

void STimer::Start(unsigned p)
{
    period = p;
    worker->Start(control, static_cast<int>(id), p);
    running = true;
}

void STimer::Stop()
{
    worker->Stop();
    running = false;
}

} // namespace vrel::threading
