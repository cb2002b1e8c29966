// The text widget: one or more lines in a font, aligned in its window, with an optional rounded look and outline.
#pragma once

#include <vector>

#include "vrel/data/datastring.h"
#include "vrel/gui/SWindow.h"

namespace vrel::gui {

namespace context {
class SDrawFont;
}

// Style bit the widgets read: the rounded look.
constexpr int styleRounded = 0x10;

template <bool B>
class SLabel;

template <>
class SLabel<false> : public SWindow {
public:
    using Text = vrel::data::datastring<32, char>;

    SLabel(SGlobals* globals, SControl* parent, unsigned id, const char* name, int style, int x,
           int y, int width, int height, int hostWindow, bool flag);
    ~SLabel() override;

    void Draw(const Rectangle& r) override;
    void DrawOutlines(const Rectangle& r) override;
    void MouseStateChanged(bool* state, int code) override;
    Text& GetLabel() override;
    void SetAlignment(int align) override;
    void SetLabelOffset(Point& offset) override;
    void Highlight(bool on, int colour, int, int) override;
    void SetSize(int width, int height) override;

    // Appended after the container's interface, in this order.
    virtual void SetLabelColours(int active, int inactive);
    virtual int GetLabelColour();
    virtual void SetLabel(const char* text);
    virtual void SetLabel(const Text& text);
    virtual void SetLabel(const char* text, context::SDrawFont* font, int align);
    virtual void SetLabel(const Text& text, context::SDrawFont* font, int align);
    virtual void RedrawLabel();
    virtual void SetLabelOffset(const Point& offset);
    virtual void SetLabelRounding(int r);
    virtual void DrawLabel();

    context::SDrawFont* labelFont = nullptr;
    Text labelText;
    std::vector<Text> lines;
    std::vector<Rectangle> lineRects;
    int textWidth = 1;
    int textHeight = 1;
    int labelColour = 0;
    int labelColourInactive = 0;
    Point labelOffset{0, 0};
    int alignment = 0;
    int rounding = 7;
    bool highlighted = false;
    int highlightColour = 0;

protected:
    // Where the pointer is now, in this window's coordinates: one round trip.
    // False when the server could not tell (another screen, no window).
    bool PointerInWindow(Point& p, Point* root = nullptr);
    // The block of a multi-line text placed in the client area by the
    // alignment, then cut into one rectangle per drawn line.
    void LayOutLines();
};

} // namespace vrel::gui
