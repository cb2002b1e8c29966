// Per-instance GUI record: hands out control and timer ids, numbers window titles.
#pragma once

#include <atomic>

#include <X11/Xlib.h>

#include "vrel/math/random/SRandom.h"

namespace vrel::gui {
class SCursor;
}

class SGlobals {
public:
    SGlobals();
    SGlobals(const SGlobals&) = delete;
    SGlobals& operator=(const SGlobals&) = delete;

    // A top-level window takes the counter's value and restarts it at 0.
    unsigned TakeTopLevelId() { return static_cast<unsigned>(controlCounter.exchange(0)); }
    // Controls and timers take the incremented value.
    unsigned NextId() { return static_cast<unsigned>(controlCounter.fetch_add(1) + 1); }

    std::atomic<int> controlCounter{0};
    vrel::math::random::generator::SRandomMarsaglia titleRandom;
    // The host's window the editor is open in, 0 while closed; written by the
    // editor's open and close, read by controls (FocusTopParent).
    Window HostWindow() const { return hostWindow.load(std::memory_order_relaxed); }
    void SetHostWindow(Window w) { hostWindow.store(w, std::memory_order_relaxed); }

    std::atomic<Window> hostWindow{0};
    // The default cursor of the editor or dialog that owns this record; not owned.
    vrel::gui::SCursor* defaultCursor = nullptr;
};
