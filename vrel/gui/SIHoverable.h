// The hover part of a widget: its two hover outline colours and whether the pointer is over it.
#pragma once

namespace vrel::gui {

class SIHoverable {
public:
    virtual ~SIHoverable() = default;
    // The first colour is the one for the off state (or not hovered, for value controls).
    virtual void SetHoverColours(int off, int on)
    {
        hoverColourOff = off;
        hoverColourOn = on;
    }

    int hoverColourOn = 0;
    int hoverColourOff = 0;
    // Only the thread that dispatches the widget's events touches it.
    bool hovering = false;
};

} // namespace vrel::gui
