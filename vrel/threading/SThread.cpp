/*
 * Wraps one pthread at a time: Start derives a priority from the class and creates the thread, and
 * `started` records whether its id may still be cancelled. Cancel and Release both clear that
 * flag, but only Cancel touches the thread. Wait and Resume meet through `waiting`, which is
 * polled rather than signalled.
 */
#include "vrel/threading/SThread.h"

#include "vrel/threading/Relaxed.h"

#include <sched.h>
#include <unistd.h>

namespace vrel::threading {

SThread::SThread(int priorityClass) : priorityClass(priorityClass) {}

SThread::~SThread()
{
    Cancel();
}

int SThread::PriorityFor(int priorityClass, int minimum, int maximum)
{
    // With a range of 15 to 47, the middle class gets 15 + 32 / 2 = 31.
    switch (priorityClass) {
    case priorityMiddle:
        return minimum == maximum ? minimum : minimum + (maximum - minimum) / 2;
    case priorityHigh:
    case priorityHighest:
        return maximum;
    default:
        return minimum;
    }
}

bool SThread::Start(Routine r, void* a, bool joinable)
{
    // A restart cancels the previous thread first, even if the checks below then refuse the new
    // one.
    if (started) {
        pthread_cancel(thread);
        started = false;
    }
    routine = r;
    arg = a;
    if (!routine || !arg) return false;

    pthread_attr_t attr;
    if (pthread_attr_init(&attr) != 0) return false;
    int policy = 0;
    // -1 is also what the sched_get_priority calls return on failure, hence the test below.
    int minimum = -1;
    int maximum = -1;
    bool ok = pthread_attr_getschedpolicy(&attr, &policy) == 0;
    if (ok) {
        minimum = sched_get_priority_min(policy);
        maximum = sched_get_priority_max(policy);
        ok = minimum != -1 && maximum != -1;
    }
    if (ok) {
        sched_param param{};
        param.sched_priority = PriorityFor(priorityClass, minimum, maximum);
        ok = pthread_attr_setschedpolicy(&attr, SCHED_OTHER) == 0
             && pthread_attr_setschedparam(&attr, &param) == 0
             && pthread_attr_setdetachstate(&attr, joinable ? PTHREAD_CREATE_JOINABLE
                                                            : PTHREAD_CREATE_DETACHED)
                    == 0
             && pthread_create(&thread, &attr, routine, arg) == 0;
    }
    pthread_attr_destroy(&attr);
    if (!ok) return false;
    pthread_setcancelstate(PTHREAD_CANCEL_ENABLE, nullptr);
    started = true;
    relaxedStore(waiting, false);
    return true;
}

void SThread::Cancel()
{
    // Without the flag, this could cancel an id that was never set or was already released.
    if (started) pthread_cancel(thread);
    started = false;
}

void SThread::Detach()
{
    if (started) pthread_detach(thread);
}

void SThread::Release()
{
    started = false;
}

void SThread::Sleep(int ms)
{
    usleep(static_cast<useconds_t>(ms) * 1000);
}

void SThread::Wait(int ms)
{
    relaxedStore(waiting, true);
    while (relaxedLoad(waiting)) Sleep(ms);
}

void SThread::Resume()
{
    relaxedStore(waiting, false);
}

void SThread::Finalize() {}

void ThreadSleep(int ms)
{
    SThread::Sleep(ms);
}

} // namespace vrel::threading
