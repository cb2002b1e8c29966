// A shared line style: width, dashing and colour; holds no X resource.
#pragma once

namespace vrel::gui::context {

class SDrawPen {
public:
    SDrawPen(int colour, int width, bool dashed) : width(width), dashed(dashed), colour(colour) {}

    int width;
    bool dashed;
    int colour;
};

} // namespace vrel::gui::context
