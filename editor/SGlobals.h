// Per-instance GUI record: hands out control and timer ids, numbers window titles.
#pragma once

#include <atomic>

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
    // The default cursor of the editor or dialog that owns this record; not owned.
    vrel::gui::SCursor* defaultCursor = nullptr;
};
