// A control's tool-tip content: text lines laid out as draw objects, their bounds, placement and offsets.
#pragma once

#include <memory>
#include <vector>

#include "vrel/data/datastring.h"
#include "vrel/gui/SDrawObject.h"
#include "vrel/math/geom.h"

namespace vrel::gui {

class SControl;
class SToolTip;

class SToolTipData {
public:
    using Text = vrel::data::datastring<32, char>;
    using Point = vrel::math::geom::Point<int, 2>;
    using Rectangle = vrel::math::geom::Rectangle<int, 2>;

    // placement: 0 above the control, 1 right, 2 below, 3 left.
    SToolTipData(SToolTip* tip, SControl* control, int placement);
    SToolTipData(const SToolTipData&) = delete;
    SToolTipData& operator=(const SToolTipData&) = delete;

    // Lays out a text as one text object per line; 0 without a tip or its font.
    int AddLabel(Text& text, unsigned unused);
    int AddLabel(const Text& text, unsigned unused);
    int AddLabel(const char* text, unsigned unused);
    // tipBounds over all objects; a wider bound widens every object to it.
    void Calculate();
    // Added to the computed position: flippedOffset when the tip was flipped.
    Point GetOffset() const;
    void Close();

    SToolTip* tip;
    SControl* control;
    std::vector<std::unique_ptr<SDrawObject>> objects;
    Rectangle tipBounds{0, 0, 0, 0};
    Point tipOffset{0, 0};
    Point flippedOffset{0, 0};
    std::vector<Text> lines;
    std::vector<Rectangle> lineRects;
    int placement;
    int width = 16;
    int height = 16;
};

} // namespace vrel::gui
