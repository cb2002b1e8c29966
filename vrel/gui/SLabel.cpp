#include "vrel/gui/SLabel.h"

#include <cstring>

#include "editor/SStaticData.h"
#include "vrel/gui/SInput.h"
#include "vrel/gui/XConnection.h"
#include "vrel/gui/context/SDrawFont.h"
#include "vrel/gui/context/SDrawing.h"

namespace vrel::gui {

using namespace context;

SLabel<false>::SLabel(SGlobals* g, SControl* p, unsigned i, const char* n, int s, int x, int y,
                      int width, int height, int hostWindow, bool flag)
    : SWindow(g, p, i, n, s, x, y, width, height, hostWindow, flag)
{
}

SLabel<false>::~SLabel() = default;

SLabel<false>::Text& SLabel<false>::GetLabel()
{
    return labelText;
}

void SLabel<false>::SetAlignment(int align)
{
    alignment = align;
}

void SLabel<false>::SetLabelOffset(Point& offset)
{
    labelOffset = offset;
}

void SLabel<false>::SetLabelOffset(const Point& offset)
{
    labelOffset = offset;
}

void SLabel<false>::SetLabelRounding(int r)
{
    rounding = r;
}

void SLabel<false>::SetLabelColours(int active, int inactive)
{
    labelColour = active;
    labelColourInactive = inactive;
}

int SLabel<false>::GetLabelColour()
{
    return Enabled() ? labelColour : labelColourInactive;
}

void SLabel<false>::Highlight(bool on, int colour, int, int)
{
    // Stored ahead of the unchanged test, so a new colour given to an already highlighted label is
    // kept and appears when the outlines are next drawn.
    highlightColour = colour;
    if (on == highlighted) return;
    highlighted = on;
    // Without an outline of its own nothing would paint over the old
    // highlight frame, so switching it off needs the whole label again.
    if (!on && !(style & styleOutlineFrame))
        Refresh();
    else
        RefreshOutlines();
}

void SLabel<false>::SetSize(int width, int height)
{
    // The base resizes first because RedrawLabel works from the client area. The text is not
    // measured again.
    SWindow::SetSize(width, height);
    RedrawLabel();
}

void SLabel<false>::SetLabel(const char* text)
{
    if (!labelFont) return;
    labelText.Set(text ? text : "");
    lines.clear();
    lineRects.clear();
    const Rectangle whole{0, 0, client.right - client.left, client.bottom - client.top};
    if (!std::strchr(labelText.c_str(), '\n')) {
        lines.push_back(labelText);
        lineRects.push_back(whole);
        return;
    }

    // The block is measured over the newline-separated pieces.
    textWidth = 0;
    textHeight = 0;
    XFontStruct* fs = labelFont->Info();
    if (fs && !labelText.empty()) {
        const int pieceHeight = fs->ascent + fs->descent;
        int emptyHeight = -1;
        int lastHeight = -1;
        const char* p = labelText.c_str();
        for (;;) {
            const char* end = std::strchr(p, '\n');
            const int len = static_cast<int>(end ? end - p : std::strlen(p));
            if (len > 0) {
                int direction = 0;
                int ascent = 0;
                int descent = 0;
                XCharStruct overall{};
                XTextExtents(fs, p, len, &direction, &ascent, &descent, &overall);
                if (overall.width > textWidth) textWidth = overall.width;
                textHeight += pieceHeight;
                lastHeight = pieceHeight;
            } else {
                // Fixed at the first empty piece: the height measured just
                // before it, else that of "W" (the font's line height too).
                if (emptyHeight < 0) emptyHeight = lastHeight >= 0 ? lastHeight : pieceHeight;
                textHeight += emptyHeight;
            }
            if (!end) break;
            p = end + 1;
        }
    }
    labelText.Tokenize(lines, "\n\t\r");
    LayOutLines();
}

void SLabel<false>::SetLabel(const Text& text)
{
    SetLabel(text.c_str());
}

void SLabel<false>::SetLabel(const char* text, SDrawFont* font, int align)
{
    // Font and alignment go in first, since the text form needs the font. The label borrows the
    // font and does not delete it.
    labelFont = font;
    alignment = align;
    SetLabel(text);
}

void SLabel<false>::SetLabel(const Text& text, SDrawFont* font, int align)
{
    SetLabel(text.c_str(), font, align);
}

// Appends to lineRects, so it must be empty on entry. The block size is the one SetLabel measured
// last.
void SLabel<false>::LayOutLines()
{
    const int W = client.right - client.left;
    const int H = client.bottom - client.top;
    Rectangle b{};
    // The right flag wins over the left one, and neither means centred: for a client width of 300
    // and a text width of 100, b.left is 200, 0 or 100.
    if (alignment & alignRight) {
        b.left = W - textWidth;
        b.top = H - textHeight;
    } else if (!(alignment & alignLeft)) {
        b.left = (W - textWidth) >> 1;
        b.top = (H - textHeight) >> 1;
    }
    b.right = b.left + textWidth;
    b.bottom = b.top + textHeight;
    if (alignment & alignTop) {
        b.top = 0;
        b.bottom = textHeight;
    } else if (!(alignment & alignBottom)) {
        // Neither vertical flag set means centred: with H = 150 and textHeight = 39 the block runs
        // from 55 to 94.
        b.top = (H - textHeight) >> 1;
        b.bottom = b.top + textHeight;
    }

    const int n = static_cast<int>(lines.size());
    if (n == 1) {
        lineRects.push_back(b);
        return;
    }
    // Keeps the division below from dividing by zero.
    if (n == 0) return;
    // The last line takes the remainder of the division: a block 40 high with 3 lines gives s =
    // 13, tops at 0, 13 and 26, and a last bottom of 40.
    const int s = (b.bottom - b.top) / n;
    for (int i = 0; i < n - 1; ++i)
        lineRects.push_back(Rectangle{b.left, b.top + i * s, b.right, b.top + (i + 1) * s});
    lineRects.push_back(Rectangle{b.left, b.top + (n - 1) * s, b.right, b.bottom});
}

void SLabel<false>::RedrawLabel()
{
    if (!labelFont || lines.empty()) return;
    lineRects.clear();
    if (lines.size() == 1) {
        lineRects.push_back(
            Rectangle{0, 0, client.right - client.left, client.bottom - client.top});
        return;
    }
    LayOutLines();
}

void SLabel<false>::DrawLabel()
{
    if (lines.empty() || !labelFont || !drawing) return;
    drawing->SetFont(labelFont);
    drawing->SetTextColour(Enabled() ? labelColour : labelColourInactive, false);
    drawing->SetPen(statdata.FindPen(drawing->GetTextColour(false)));
    // The shorter vector sets the limit, so neither index can run past its end.
    const std::size_t n = std::min(lines.size(), lineRects.size());
    for (std::size_t i = 0; i < n; ++i)
        drawing->DrawLabel(lines[i], lineRects[i], alignment, labelOffset);
}

void SLabel<false>::Draw(const Rectangle&)
{
    if (!drawing) return;
    // The rectangle passed in is ignored; the whole client area is painted each time.
    const Rectangle whole{0, 0, client.right - client.left, client.bottom - client.top};
    if (!(style & styleRounded)) {
        SControl::Draw(whole);
        DrawLabel();
        return;
    }
    drawing->DrawBackground(whole, true);
    // Pen and brush share the background colour, so the filled shape shows no edge. The outline
    // comes last and lies over the text.
    const int bg = drawing->GetBackgroundColour();
    drawing->SetPen(statdata.FindPen(bg));
    drawing->SetBrush(statdata.FindBrush(bg));
    drawing->FillRoundedRect(whole, rounding, rounding);
    DrawLabel();
    DrawOutlines(whole);
}

void SLabel<false>::DrawOutlines(const Rectangle& r)
{
    if (!drawing) return;
    int colour;
    // The highlight outranks the frame style, so a label without styleOutlineFrame still gets an
    // outline while highlighted.
    if (highlighted)
        colour = highlightColour;
    else if (!(style & styleOutlineFrame))
        return;
    else
        colour = GetFrameColour(Enabled(), false);
    drawing->SetPen(statdata.FindPen(colour));
    if (style & styleRounded)
        drawing->DrawRoundedRect(r, rounding, rounding);
    else
        drawing->DrawRect(r);
}

void SLabel<false>::MouseStateChanged(bool* state, int code)
{
    SWindow::MouseStateChanged(state, code);
    // A double press sends a click as well: msButton3 and msDouble3 both report button 3, and a
    // release reports none.
    if (const int button = PressedButton(code))
        SendEvent(eventClick, 1, button, 0.0f, nullptr, this, nullptr);
}

// On failure root is left untouched, but p may already have been overwritten by the query.
bool SLabel<false>::PointerInWindow(Point& p, Point* root)
{
    Display* d = CurrentDisplay();
    if (!d || !window) return false;
    Window r = 0;
    Window child = 0;
    int rx = 0;
    int ry = 0;
    unsigned mask = 0;
    // Asked of this window, the server answers in its coordinates as well.
    if (!XQueryPointer(d, window, &r, &child, &rx, &ry, &p.x, &p.y, &mask)) return false;
    if (root) *root = Point{rx, ry};
    return true;
}

} // namespace vrel::gui
