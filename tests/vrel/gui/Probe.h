// A container control that records what the dispatcher calls on it.
#pragma once

#include <array>
#include <vector>

#include "vrel/gui/SInput.h"
#include "vrel/gui/SWindow.h"

namespace pwtest {

using vrel::gui::Rectangle;

// Keeps a separate list or counter for each kind of call, so the order is known within a kind but
// not between, say, a key and a mouse call.
class Probe : public vrel::gui::SWindow {
public:
    using SWindow::SWindow;

    struct MouseCall {
        int code;
        std::array<bool, vrel::gui::context::msCount> state;
    };
    struct KeyCall {
        int code;
        bool pressed;
        int modifiers;
        int kind;
    };

    void MouseStateChanged(bool* state, int code) override;
    void KeyStateChanged(int code, bool pressed, int modifiers, int kind) override;
    void Draw(const Rectangle& r) override;
    void DrawRegion(vrel::gui::context::SDrawRegion* region) override;
    void DrawArea(unsigned area) override;
    void DrawOutlines(const Rectangle& r) override;
    void CloseDialog() override;

    // Codes of the recorded mouse calls, oldest first.
    std::vector<int> Codes() const;
    void Clear();

    std::vector<MouseCall> mouse;
    std::vector<KeyCall> keys;
    int draws = 0;
    // Clear does not reset this, so it belongs to the current step only while draws is above 0.
    Rectangle lastDraw{};
    // The pointers as passed in, not copies of the regions.
    std::vector<vrel::gui::context::SDrawRegion*> regions;
    std::vector<unsigned> areas;
    std::vector<Rectangle> outlines;
    int dialogCloses = 0;
};

} // namespace pwtest
