// The notification record a control hands to its listeners.
#pragma once

#include <ctime>

namespace vrel::threading {
class SMutexID;
}

namespace vrel::gui {

class SControl;

// The event types in use; their numbers are what listeners register for.
enum : int {
    eventClick = 3,
    eventValueChange = 5,
    eventTimerTick = 9,
};

struct SEvent {
    SEvent() : ticks(clock()) {}
    // For a record stamped at each send, which needs no stamp before.
    explicit SEvent(clock_t ticks) : ticks(ticks) {}

    clock_t ticks;
    int type = -1;
    int a = 0;
    int b = 0;
    float f = 0.0f;
    SControl* sender = nullptr;
    vrel::threading::SMutexID* mutex = nullptr;
    void* data = nullptr;
};

} // namespace vrel::gui
