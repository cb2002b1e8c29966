// A control's idle timer: paces the event loop's passes while it lives.
#pragma once

namespace vrel::gui {
class SControl;
}

namespace vrel::threading {

class STimerIdle {
public:
    STimerIdle(vrel::gui::SControl* control, int id, int period, bool flag);
    virtual ~STimerIdle();
    STimerIdle(const STimerIdle&) = delete;
    STimerIdle& operator=(const STimerIdle&) = delete;

    vrel::gui::SControl* control;
    void (**fn)(void*) = nullptr;
    void* arg = nullptr;
    int id;
    int period;
    bool flag;
};

} // namespace vrel::threading
