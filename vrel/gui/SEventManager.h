// The 13 numbered listener slots of a control.
#pragma once

#include <cstddef>
#include <mutex>
#include <vector>

namespace vrel::gui {

class SControl;

// One slot: its listeners (no duplicates), its type number and whether the
// owner accepts events of this type.
struct SEventHandler {
    std::vector<SControl*> listeners;
    int type = 0;
    bool enabled = false;
};

// Timer ticks walk a slot's listeners on the timer's thread while the owner
// adds or removes listeners on its own; the lists change and are read only
// under the manager's lock, which is never held while a listener runs.
class SEventManager {
public:
    static constexpr int count = 13;

    SEventManager();

    void EnableHandler(int i);
    void DisableHandler(int i);
    bool EventHandled(int i) const;
    // The slot itself; its listener list may be read directly only while no
    // event of the slot can be sent.
    SEventHandler* GetEventHandler(int i);
    void EnableListener(SControl* control, int i);
    void DisableListener(SControl* control, int i);
    // The listener at `index` of slot i, or null past the end of the list as
    // it is now. Senders walk the list by index so that listeners may change
    // it from inside their calls.
    SControl* ListenerAt(int i, std::size_t index) const;

private:
    static bool Valid(int i) { return i >= 0 && i < count; }
    mutable std::mutex mutex;
    SEventHandler handlers[count];
};

} // namespace vrel::gui
