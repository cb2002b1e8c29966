// A control timer: starts and stops its worker thread at a period.
#pragma once

namespace vrel::gui {
class SControl;
}

namespace vrel::threading {

class STimerObject;

class STimer {
public:
    STimer(vrel::gui::SControl* control, unsigned id, unsigned x);
    virtual ~STimer();
    STimer(const STimer&) = delete;
    STimer& operator=(const STimer&) = delete;

    virtual void Start(unsigned period);
    virtual void Stop();

    vrel::gui::SControl* control;
    unsigned period = 0;
    unsigned reserved;
    unsigned id;
    bool running = false;
    STimerObject* worker;
};

} // namespace vrel::threading
