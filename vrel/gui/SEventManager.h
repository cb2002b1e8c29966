// The 13 numbered listener slots of a control.
#pragma once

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

class SEventManager {
public:
    static constexpr int count = 13;

    SEventManager();

    void EnableHandler(int i);
    void DisableHandler(int i);
    bool EventHandled(int i) const;
    SEventHandler* GetEventHandler(int i);
    void EnableListener(SControl* control, int i);
    void DisableListener(SControl* control, int i);

private:
    static bool Valid(int i) { return i >= 0 && i < count; }
    SEventHandler handlers[count];
};

} // namespace vrel::gui
