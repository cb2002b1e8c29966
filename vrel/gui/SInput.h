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

// The button (1, 2 or 3) whose press or double press a mouse-state code
// reports; 0 for every other code.
constexpr int PressedButton(int code)
{
    switch (code) {
    case msButton1:
    case msDouble1:
        return 1;
    case msButton3:
    case msDouble3:
        return 3;
    case msButton2:
    case msDouble2:
        return 2;
    default:
        return 0;
    }
}

// Kinds of key passed to KeyStateChanged, with the code of each kind.
enum KeyKind : int {
    keyCharacter = 0, // the key symbol; keypad keys as their ASCII character
    keyModifier = 3,  // a ModifierKey
    keyEditing = 4,   // an EditingKey
    keyFunction = 5,  // the key symbol of KP_F1 to KP_F4 and F1 to F24
};

// Codes of the modifier keys; left and right keys give the same code.
enum ModifierKey : int {
    keyShift = 17,
    keyControl = 18,
    keyAlt = 19,
};

// Codes of the editing and navigation keys; keypad keys give the same codes.
enum EditingKey : int {
    keyReturn = 0,
    keyEscape = 1,
    keyTab = 2,
    keyBackSpace = 3,
    keyDelete = 4,
    keyInsert = 5,
    keyUp = 6,
    keyDown = 7,
    keyLeft = 8,
    keyRight = 9,
    keyPageUp = 10,
    keyPageDown = 11,
    keyHome = 12,
    keyEnd = 13,
    keyCapsLock = 14,
    keyPrint = 15,
    keyPause = 16,
};

// The modifier mask passed with keys, built from the Shift, Control and Alt
// entries of the mouse-state array.
enum ModifierBit : int {
    modShift = 0x1,
    modControl = 0x2,
    modAlt = 0x4,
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
    // Where the last press happened, in this window, as its event says: a
    // gesture is judged by its events, however late they are read.
    int pressX = -1;
    int pressY = -1;
    // The window's place on the screen at that press: pointer events that
    // reach another of our windows during the drag are moved into this one.
    int originX = 0;
    int originY = 0;
};

} // namespace vrel::gui::context
