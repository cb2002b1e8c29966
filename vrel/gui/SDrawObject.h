// Tool-tip content: a filled rectangle, and a line of text on one, in its own font or the context's.
#pragma once

#include "vrel/data/datastring.h"
#include "vrel/math/geom.h"

namespace vrel::gui {

namespace context {
class SDrawing;
class SDrawFont;
} // namespace context

class SDrawObject {
public:
    using Rectangle = vrel::math::geom::Rectangle<int, 2>;

    SDrawObject() = default;
    virtual ~SDrawObject() = default;
    // Fills rect, moved by offset, in backgroundColour; keeps the context's background.
    virtual void Draw(context::SDrawing* drawing);

    Rectangle rect{0, 0, 0, 0};
    int offset[2] = {0, 0};
    int backgroundColour = 0;
    int foregroundColour = 0;

protected:
    Rectangle Moved(const int by[2]) const
    {
        return Rectangle{rect.left + by[0], rect.top + by[1], rect.right + by[0],
                         rect.bottom + by[1]};
    }
};

class STextObject : public SDrawObject {
public:
    // The background, then the text in textColour and the context's font.
    void Draw(context::SDrawing* drawing) override;

    vrel::data::datastring<32, char> text;
    int textOffset[2] = {0, 0};
    int textColour = 0;
    int alignment = 0;
};

class STextObjectX : public STextObject {
public:
    // As the text object, in its own font.
    void Draw(context::SDrawing* drawing) override;

    // Not owned.
    context::SDrawFont* font = nullptr;
};

} // namespace vrel::gui
