// The worker of a control timer: a thread that sends a tick event every period.
#pragma once

#include <condition_variable>
#include <memory>
#include <mutex>

#include "vrel/threading/SThread.h"

namespace vrel::gui {
class SControl;
struct SEvent;
} // namespace vrel::gui

namespace vrel::threading {

class STimerObject {
public:
    STimerObject();
    virtual ~STimerObject();
    STimerObject(const STimerObject&) = delete;
    STimerObject& operator=(const STimerObject&) = delete;

    virtual void Start(vrel::gui::SControl* control, int id, unsigned period);
    // When it returns, no tick is being delivered and none will start (unless
    // a listener stops its own timer from inside a tick).
    virtual void Stop();

    SThread* thread = nullptr;
    vrel::gui::SControl* control = nullptr;
    vrel::gui::SEvent* event;
    int id = 0;
    unsigned period = 0;
    bool running = false;

private:
    // Shared with the worker thread, which may outlive a Stop made from
    // inside one of its own ticks.
    struct Run {
        std::mutex mutex;
        std::condition_variable changed;
        vrel::gui::SControl* control = nullptr;
        vrel::gui::SEvent* event = nullptr;
        unsigned period = 0;
        bool stop = false;
        bool exited = false;
        pthread_t self{};
        bool selfKnown = false;
    };

    static void* Loop(void* arg);
    void EndThread();

    std::shared_ptr<Run> run;
};

} // namespace vrel::threading
