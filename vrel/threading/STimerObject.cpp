/*
 * Sends tick events to a control from a worker thread. Start creates a fresh Run shared with that
 * thread, and EndThread raises its stop flag and waits for the exit. Each Run has its own mutex,
 * so a worker that is still finishing never touches its successor's state.
 */
#include "vrel/threading/STimerObject.h"

#include <chrono>
#include <ctime>

#include "vrel/gui/SControl.h"
#include "vrel/gui/SEvent.h"
#include "vrel/threading/Relaxed.h"

namespace vrel::threading {

STimerObject::STimerObject() : event(new vrel::gui::SEvent)
{
    event->type = vrel::gui::eventTimerTick;
    event->a = 1;
}

STimerObject::~STimerObject()
{
    EndThread();
    delete event;
}

void STimerObject::Start(vrel::gui::SControl* c, int timerId, unsigned p)
{
    // The old worker has to be gone before the event it sends is rewritten below.
    EndThread();
    control = c;
    id = timerId;
    period = p;
    relaxedStore(running, true);
    event->sender = c;
    event->b = timerId;

    run = std::make_shared<Run>();
    run->control = c;
    run->event = event;
    run->period = p;
    thread = new SThread(priorityMiddle);
    // A heap copy gives the worker its own reference to the Run; Loop takes it over and frees the
    // copy.
    auto* arg = new std::shared_ptr<Run>(run);
    if (!thread->Start(&STimerObject::Loop, arg)) {
        // No thread: nothing ever ticks, and nothing must be waited for.
        delete arg;
        run->exited = true;
    }
}

void STimerObject::Stop()
{
    relaxedStore(running, false);
    EndThread();
    id = 0;
}

void STimerObject::EndThread()
{
    if (run) {
        std::unique_lock lock(run->mutex);
        run->stop = true;
        run->changed.notify_all();
        const bool fromWorker = run->selfKnown && pthread_equal(run->self, pthread_self());
        // Called from inside a tick, this would wait for its own thread, so the worker is left to
        // finish alone.
        if (!fromWorker) run->changed.wait(lock, [&] { return run->exited; });
    }
    run.reset();
    if (thread) {
        // The routine ends by itself; cancelling could cut a listener off
        // while it holds a lock.
        thread->Release();
        delete thread;
        thread = nullptr;
    }
}

void* STimerObject::Loop(void* arg)
{
    std::shared_ptr<Run> self = std::move(*static_cast<std::shared_ptr<Run>*>(arg));
    delete static_cast<std::shared_ptr<Run>*>(arg);
    std::unique_lock lock(self->mutex);
    self->self = pthread_self();
    self->selfKnown = true;
    while (!self->stop) {
        if (self->control) {
            self->event->ticks = clock();
            if (!self->control->Closing()) {
                // Released so that a listener can stop the timer from inside the tick, which locks
                // this same mutex.
                lock.unlock();
                self->control->SendEvent(self->event);
                lock.lock();
                // After such a stop the event and control may be gone, so only the Run is used
                // from here.
                if (self->stop) break;
            }
        }
        // The pause follows the delivery: the first tick comes at once, and a period of 40 with a
        // 5 ms listener gives ticks about 45 ms apart.
        self->changed.wait_for(lock, std::chrono::milliseconds(self->period),
                               [&] { return self->stop; });
    }
    self->exited = true;
    self->changed.notify_all();
    return nullptr;
}

} // namespace vrel::threading
