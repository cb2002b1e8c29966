// A control's input record: pointer position, mouse-state flags, click timing.
#pragma once

namespace vrel::gui::context {

// Indices of the mouse-state array; an index is also the code passed to
// MouseStateChanged when that entry changes.
enum MouseStateIndex : int {
    msEntered = 0,
    msMoving = 1,
    msLeft = 2,
    msButton1 = 3,
    msButton3 = 4,
    msButton2 = 5,
    msReleased = 6,
    msDouble1 = 7,
    msDouble3 = 8,
    msDouble2 = 9,
    msWheel = 13,
    msWheelUp = 14,
    msWheelDown = 15,
    msInside = 16,
    msCaptured = 17,
    msTracking = 19,
    msAlt = 20,
    msShift = 21,
    msControl = 22,
    msCount = 23,
};

class SInput {
public:
    SInput() = default;
    virtual ~SInput() = default;

    // Back to the values it has after creation.
    void Reset() { *this = SInput(); }

    int reserved0 = 0;
    int x = -1;
    int y = -1;
    int dx = 0;
    int dy = 0;
    bool state[msCount] = {};
    int lastButton = 0;
    unsigned lastPressTime = 0;
    int reserved1 = -1;
    int keyState = 0;
};

} // namespace vrel::gui::context
