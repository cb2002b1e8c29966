// A shared fill colour (optionally with a pattern bitmap it owns).
#pragma once

#include "vrel/gui/context/SDrawBitmap.h"

namespace vrel::gui::context {

class SDrawBrush {
public:
    static constexpr int Solid = -1;

    SDrawBrush(int colour, int style, SDrawBitmap* pattern)
        : pattern(pattern), style(style), colour(colour)
    {
    }
    ~SDrawBrush() { delete pattern; }
    SDrawBrush(const SDrawBrush&) = delete;
    SDrawBrush& operator=(const SDrawBrush&) = delete;

    // The pixel the brush paints with.
    int Pixel() const { return style == Solid ? colour : secondPixel; }

    SDrawBitmap* pattern;
    int style;
    int colour;
    int secondPixel = 0;
};

} // namespace vrel::gui::context
