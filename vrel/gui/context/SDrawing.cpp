/*
 * Turns drawing calls into Xlib requests on the current device's drawable and GC. Colours are kept
 * as fields in normal and highlighted variants; the setters choose between them, and some also
 * write the choice to the GC's foreground at once. A request is drawn with whatever foreground,
 * font and line state the GC holds at that moment, so state has to be set before the call that
 * relies on it. Without a display, GC or drawable a draw call does nothing. Rectangles are
 * half-open: the right and bottom coordinates lie just outside the area.
 */
#include "vrel/gui/context/SDrawing.h"

#include <cmath>
#include <cstring>
#include <vector>

#include <X11/Xmu/Drawing.h>
#include <X11/Xutil.h>

#include "editor/SStaticData.h"
#include "vrel/gui/SCOL.h"
#include "vrel/gui/SControl.h"
#include "vrel/gui/XConnection.h"
#include "vrel/gui/context/SDrawBrush.h"
#include "vrel/gui/context/SDrawDevice.h"
#include "vrel/gui/context/SDrawFont.h"

namespace vrel::gui::context {

namespace {

// The display, GC and drawable one request goes to; empty when any is missing.
struct Target {
    Display* display = nullptr;
    GC gc = nullptr;
    Drawable drawable = 0;

    explicit Target(SDrawDevice* device)
    {
        // With no device the fields stay empty and the test below is false, so callers need no
        // null check of their own.
        if (!device) return;
        display = CurrentDisplay();
        gc = device->Get();
        drawable = device->GetDrawable();
    }
    explicit operator bool() const { return display && gc && drawable; }
};

// The frame colour of an inactive control, whatever colours the control sets.
int InactiveFrameGrey()
{
    return SCOL(138, 145, 150);
}

// The step through unsigned stops sign extension where long has 64 bits: a colour of -1 becomes
// 0xffffffff, not a value with its upper half set too.
unsigned long Pixel(int colour)
{
    return static_cast<unsigned long>(static_cast<unsigned>(colour));
}

int LogicFunction(int code)
{
    static constexpr int functions[15] = {
        GXclear, GXxor, GXinvert, GXorReverse,    GXandReverse, GXand,  GXor,  GXandInverted,
        GXnoop,  GXnor, GXequiv,  GXcopyInverted, GXorInverted, GXnand, GXset,
    };
    // The code indexes the table, so 1 gives GXxor and 5 gives GXand; a code outside 0 to 14 falls
    // back to GXcopy, the plain overwrite.
    return code >= 0 && code < 15 ? functions[code] : GXcopy;
}

const char* TextOf(SDrawing::Text const& text)
{
    return text.c_str();
}

// Owners of the scratch X resources of rotated text.
struct ScratchPixmap {
    Display* display;
    Pixmap pixmap;
    ~ScratchPixmap()
    {
        if (pixmap) XFreePixmap(display, pixmap);
    }
};
struct ScratchGC {
    Display* display;
    GC gc;
    ~ScratchGC()
    {
        if (gc) XFreeGC(display, gc);
    }
};
struct ScratchImage {
    XImage* image;
    ~ScratchImage()
    {
        if (image) XDestroyImage(image);
    }
};

} // namespace

// A null control, or one without a window yet, gives a device with drawable 0 and no GC: the
// drawing can be used, but its requests go nowhere until InitDrawing or SetDevice supplies a real
// target.
SDrawing::SDrawing(vrel::gui::SControl* c, SGlobals* g)
    : device(new SDrawDevice(c ? c->window : 0)), control(c), globals(g)
{
    InitColours();
}

// Takes ownership of the device: the destructor deletes it. No control is recorded.
SDrawing::SDrawing(SDrawDevice* d, SGlobals* g) : device(d), globals(g)
{
    InitColours();
}

// Gives the colour fields a usable value before a control sets its own. Only fields change here;
// the GC keeps the X default foreground until a pen, brush or colour setter writes to it.
void SDrawing::InitColours()
{
    int black = SCOL(0, 0, 0);
    int white = SCOL(255, 255, 255);
    background = parentBackground = highlightedBackground = normalBackground = black;
    foreground = highlightedForeground = normalForeground = white;
    normalText = highlightedText = white;
    activeFrame = secondActiveFrame = black;
    inactiveFrame = InactiveFrameGrey();
}

SDrawing::~SDrawing()
{
    delete device;
    device = nullptr;
}

SDrawDevice* SDrawing::GetDevice()
{
    return device;
}

// Only swaps the pointer. The former device is not deleted, so the caller must keep hold of it,
// and whichever device is set at the end is deleted by the destructor.
void SDrawing::SetDevice(SDrawDevice* d)
{
    device = d;
}

// Rebinds the drawing to a control's window. The new device has a fresh GC with X defaults, while
// the font, brush and colour fields keep their values, so GC state has to be set again before
// drawing.
void SDrawing::InitDrawing(vrel::gui::SControl* c, SDrawing*)
{
    delete device;
    device = new SDrawDevice(c ? c->window : 0);
    control = c;
}

void SDrawing::CleanDrawing()
{
    delete device;
    device = nullptr;
}

// Resets the whole colour set, including the three frame colours, so a SetFrameColour meant to
// last must come after it. The highlighted colours are only stored; the current background and
// foreground start as the normal ones.
void SDrawing::SetColours(int bg, int bgHighlighted, int parentBg, int fg, int fgHighlighted,
                          int text, int textHighlighted)
{
    normalBackground = background = activeFrame = secondActiveFrame = bg;
    highlightedBackground = bgHighlighted;
    parentBackground = parentBg;
    foreground = normalForeground = fg;
    highlightedForeground = fgHighlighted;
    normalText = text;
    highlightedText = textHighlighted;
    inactiveFrame = InactiveFrameGrey();
}

// Changes the field alone; DrawBackground reads it later. The argument's type picks the overload:
// a bool chooses a stored variant, an int is taken as the colour itself.
void SDrawing::SetBackgroundColour(bool highlighted)
{
    background = highlighted ? highlightedBackground : normalBackground;
}

void SDrawing::SetBackgroundColour(int colour)
{
    background = colour;
}

void SDrawing::SetBackground(int colour, bool highlighted)
{
    if (highlighted)
        highlightedBackground = colour;
    else
        normalBackground = colour;
    // The variant just stored also becomes the current background, even if the other one was
    // current before.
    SetBackgroundColour(highlighted);
}

void SDrawing::SetBackgroundMode(bool) {}

int SDrawing::GetBackgroundColour()
{
    return background;
}

int SDrawing::GetParentBackgroundColour()
{
    return parentBackground;
}

// Unlike the background setter this also writes the GC, so lines and text drawn next use the
// colour at once.
void SDrawing::SetForegroundColour(bool highlighted)
{
    foreground = highlighted ? highlightedForeground : normalForeground;
    if (Target t{device}) XSetForeground(t.display, t.gc, Pixel(foreground));
}

int SDrawing::GetForegroundColour()
{
    return foreground;
}

int SDrawing::GetFrameColour(bool active, bool second)
{
    // An inactive frame has one colour, so the second flag counts only for an active one.
    if (!active) return inactiveFrame;
    return second ? secondActiveFrame : activeFrame;
}

void SDrawing::SetFrameColour(int active, int second, int inactive)
{
    activeFrame = active;
    secondActiveFrame = second;
    inactiveFrame = inactive;
}

void SDrawing::SetFillMode(int rule)
{
    // Keeps the rule that was in force before this call, one step back only: two calls in a row
    // lose the first rule.
    previousFillRule = fillRule;
    if (Target t{device}) XSetFillRule(t.display, t.gc, rule);
    // Recorded even when there is no target to receive it, so GetFillMode reports the last rule
    // asked for.
    fillRule = rule;
}

int SDrawing::GetFillMode()
{
    return fillRule;
}

void SDrawing::SetFillStyle(int style)
{
    fillStyle = style;
    if (Target t{device}) XSetFillStyle(t.display, t.gc, style);
}

int SDrawing::GetFillStyle()
{
    return fillStyle;
}

void SDrawing::SetLogic(int code)
{
    // The field keeps the caller's code; the GC gets the X function it maps to, which stays in
    // force for later requests until it is set again.
    logic = code;
    if (Target t{device}) XSetFunction(t.display, t.gc, LogicFunction(code));
}

void SDrawing::DrawBackground(Rectangle const& rect, bool parent)
{
    int colour = parent ? GetParentBackgroundColour() : GetBackgroundColour();
    // The pens and brushes are looked up only for a drawing that was given globals; without them
    // the background is left unpainted.
    if (!globals) return;
    // Pen and brush both write the GC's foreground, so the brush has to come second for the fill
    // to use its pixel. The foreground stays at this colour afterwards: set a pen or text colour
    // before drawing on top.
    if (device) device->SetPen(statdata.FindPen(colour));
    SetBrush(statdata.FindBrush(colour));
    FillRect(rect);
}

void SDrawing::DrawPoint(int x, int y)
{
    if (Target t{device}) XDrawPoint(t.display, t.drawable, t.gc, x, y);
}

void SDrawing::DrawPoint(Point const& p)
{
    DrawPoint(p.x, p.y);
}

void SDrawing::DrawLine(int x1, int y1, int x2, int y2)
{
    // With a zero-width pen set by SetPen, the CapNotLast style leaves out the end point (x2, y2).
    if (Target t{device}) XDrawLine(t.display, t.drawable, t.gc, x1, y1, x2, y2);
}

void SDrawing::DrawLine(Point const& a, Point const& b)
{
    DrawLine(a.x, a.y, b.x, b.y);
}

void SDrawing::DrawRect(int x1, int y1, int x2, int y2)
{
    // X outlines cover one pixel more than the given size, hence the -1. From (10, 10) to (20, 15)
    // the size is 9 by 4 and the outline touches columns 10 to 19 and rows 10 to 14, the edge
    // pixels of the same FillRect.
    int w = x2 - x1 - 1;
    int h = y2 - y1 - 1;
    // An empty rectangle would wrap to a 65535-pixel outline.
    if (w < 0 || h < 0) return;
    if (Target t{device})
        XDrawRectangle(t.display, t.drawable, t.gc, x1, y1, static_cast<unsigned>(w),
                       static_cast<unsigned>(h));
}

void SDrawing::DrawRect(Point const& a, Point const& b)
{
    DrawRect(a.x, a.y, b.x, b.y);
}

void SDrawing::DrawRect(Rectangle const& r)
{
    DrawRect(r.left, r.top, r.right, r.bottom);
}

void SDrawing::DrawRoundedRect(int x1, int y1, int x2, int y2, int ew, int eh)
{
    int w = x2 - x1 - 1;
    int h = y2 - y1 - 1;
    // Same sizes and same refusal of empty boxes as in DrawRect; ew and eh are the width and
    // height of the corner arcs.
    if (w < 0 || h < 0) return;
    if (Target t{device})
        XmuDrawRoundedRectangle(t.display, t.drawable, t.gc, x1, y1, w, h, ew, eh);
}

void SDrawing::DrawRoundedRect(Point const& a, Point const& b, int ew, int eh)
{
    DrawRoundedRect(a.x, a.y, b.x, b.y, ew, eh);
}

void SDrawing::DrawRoundedRect(Rectangle const& r, int ew, int eh)
{
    DrawRoundedRect(r.left, r.top, r.right, r.bottom, ew, eh);
}

// The lowest text call: y is the baseline, and the text must not be null because its length is
// taken unchecked. DrawText and DrawLabel test for that before they come here.
void SDrawing::DrawString(char const* text, int x, int baseline)
{
    if (Target t{device})
        XDrawString(t.display, t.drawable, t.gc, x, baseline, text,
                    static_cast<int>(std::strlen(text)));
}

void SDrawing::DrawText(char const* text, int x, int y)
{
    if (!font || !font->Info() || !text || !*text) return;
    // The caller gives the top of the text while X wants the baseline, so the ascent is added: y
    // 10 with an ascent of 12 draws at 22.
    DrawString(text, x, y + font->Info()->ascent);
}

void SDrawing::DrawText(char const* text, Point const& p)
{
    DrawText(text, p.x, p.y);
}

void SDrawing::DrawText(Text& text, int x, int y)
{
    if (text.empty()) return;
    DrawText(text.c_str(), x, y);
}

void SDrawing::DrawText(Text& text, Point const& p)
{
    if (text.empty()) return;
    DrawText(text.c_str(), p.x, p.y);
}

// Measures with the font field but draws with the GC's font; SetFont keeps the two in step. Text
// is not clipped to the rectangle, and its colour is the GC's current foreground.
void SDrawing::DrawLabel(char const* text, Rectangle rect, int align, Point const& offset)
{
    if (!font || !font->Info() || !text || !*text) return;
    XFontStruct* fs = font->Info();
    // The rectangle was passed by value, so shifting it leaves the caller's copy alone.
    rect.left += offset.x;
    rect.right += offset.x;
    rect.top += offset.y;
    rect.bottom += offset.y;

    int y;
    // Top wins over bottom when both bits are set, and neither means centred. Centring puts the
    // baseline half an ascent below the middle, less one pixel: a box from 0 to 20 with an ascent
    // of 11 gives 0 + 5 + 10 - 1 = 14.
    if (align & alignTop)
        y = rect.top + fs->ascent;
    else if (align & alignBottom)
        y = rect.bottom - fs->descent;
    else
        y = rect.top + (fs->ascent >> 1) + ((rect.bottom - rect.top) >> 1) - 1;

    int length = static_cast<int>(std::strlen(text));
    int x;
    // Left wins over right, and neither centres: a 31-pixel text in a box from 0 to 100 starts at
    // 50 - 15 = 35. Left needs no width, so the text is measured only for the other two.
    if (align & alignLeft) {
        x = rect.left;
    } else {
        int width = XTextWidth(fs, text, length);
        if (align & alignRight)
            x = rect.right - width;
        else
            x = rect.left + ((rect.right - rect.left) >> 1) - (width >> 1);
    }
    DrawString(text, x, y);
}

void SDrawing::DrawLabel(Text const& text, Rectangle rect, int align, Point const& offset)
{
    DrawLabel(TextOf(text), rect, align, offset);
}

void SDrawing::DrawLabelRect(char const* text, Rectangle const& rect, int pixel,
                             Point const& offset)
{
    // Only a missing font object stops the call here. If the font failed to load, the box is still
    // filled and DrawLabel then draws no text.
    if (!font || !text || !*text) return;
    Target t{device};
    if (!t) return;
    XSetForeground(t.display, t.gc, Pixel(pixel));
    FillRect(rect);
    // The fill colour would hide the text; it is drawn in the text colour.
    XSetForeground(t.display, t.gc, Pixel(normalText));
    // Alignment 0 sets no bit, which centres the text both ways. The GC is left with the normal
    // text colour as its foreground.
    DrawLabel(text, rect, 0, offset);
}

void SDrawing::DrawLabelRect(Text const& text, Rectangle const& rect, int pixel,
                             Point const& offset)
{
    DrawLabelRect(TextOf(text), rect, pixel, offset);
}

// Renders the text into a one-bit scratch pixmap, reads it back and plots it
// turned by the angle (degrees, counter-clockwise) around the centre of the
// turned text's box, aligned in the rectangle by the DrawLabel bits.
void SDrawing::DrawRotatedText(char const* text, Rectangle rect, int angle, int align,
                               Point const& offset)
{
    if (!font || !font->Info() || !text || !*text) return;
    Target t{device};
    if (!t) return;
    XFontStruct* fs = font->Info();
    int length = static_cast<int>(std::strlen(text));
    int w = XTextWidth(fs, text, length);
    int h = fs->ascent + fs->descent;
    // X rejects a pixmap with a zero side, so text without extent ends here.
    if (w <= 0 || h <= 0) return;

    ScratchPixmap scratch{t.display,
                          XCreatePixmap(t.display, XDefaultRootWindow(t.display),
                                        static_cast<unsigned>(w), static_cast<unsigned>(h), 1)};
    // A GC works only with drawables of its own depth, so the one-bit pixmap needs its own rather
    // than the target's. The scratch owners are destroyed in reverse order on every return below.
    ScratchGC pen{t.display, XCreateGC(t.display, scratch.pixmap, 0, nullptr)};
    // A new pixmap has undefined contents; without this clearing, stray set bits would be plotted
    // as part of the text.
    XSetForeground(t.display, pen.gc, 0);
    XFillRectangle(t.display, scratch.pixmap, pen.gc, 0, 0, static_cast<unsigned>(w),
                   static_cast<unsigned>(h));
    XSetForeground(t.display, pen.gc, 1);
    // The scratch GC starts with the server's default font, which would not match the width and
    // height measured above.
    XSetFont(t.display, pen.gc, font->font);
    XDrawString(t.display, scratch.pixmap, pen.gc, 0, fs->ascent, text, length);
    // Reading the pixmap back waits for the server, so each rotated text costs a round trip.
    ScratchImage image{XGetImage(t.display, scratch.pixmap, 0, 0, static_cast<unsigned>(w),
                                 static_cast<unsigned>(h), 1, XYPixmap)};
    if (!image.image) return;

    rect.left += offset.x;
    rect.right += offset.x;
    rect.top += offset.y;
    rect.bottom += offset.y;
    double radians = angle * 3.14159265358979323846 / 180.0;
    double c = std::cos(radians);
    double s = std::sin(radians);
    // Size of the upright box around the turned text. A text of 40 by 10 turned by 90 degrees
    // needs a box 10 wide and 40 high.
    double bw = std::fabs(w * c) + std::fabs(h * s);
    double bh = std::fabs(w * s) + std::fabs(h * c);
    // The box is aligned, not the unturned text, so a left-aligned label turned by 90 degrees
    // still touches the left edge.
    double cx = (align & alignLeft)    ? rect.left + bw / 2
                : (align & alignRight) ? rect.right - bw / 2
                                       : (rect.left + rect.right) / 2.0;
    double cy = (align & alignTop)      ? rect.top + bh / 2
                : (align & alignBottom) ? rect.bottom - bh / 2
                                        : (rect.top + rect.bottom) / 2.0;

    // Each target pixel of the turned box samples the text image, so the
    // turned glyphs have no holes.
    std::vector<XPoint> points;
    // One spare pixel on each side absorbs rounding; positions that fall outside the text image
    // are dropped in the loop.
    int left = static_cast<int>(std::floor(cx - bw / 2)) - 1;
    int top = static_cast<int>(std::floor(cy - bh / 2)) - 1;
    int right = static_cast<int>(std::ceil(cx + bw / 2)) + 1;
    int bottom = static_cast<int>(std::ceil(cy + bh / 2)) + 1;
    for (int y = top; y < bottom; ++y)
        for (int x = left; x < right; ++x) {
            // Samples at the pixel's centre, measured from the centre of the box.
            double dx = x + 0.5 - cx;
            double dy = y + 0.5 - cy;
            // Turns the target position back into the text image. At 0 degrees this is only a
            // shift; at 90 degrees sx becomes w / 2 - dy, so moving up the screen moves forward
            // through the text.
            int sx = static_cast<int>(std::floor(dx * c - dy * s + w / 2.0));
            int sy = static_cast<int>(std::floor(dx * s + dy * c + h / 2.0));
            // The bounds test must come first: XGetPixel may only be asked for positions inside
            // the image.
            if (sx < 0 || sy < 0 || sx >= w || sy >= h || !XGetPixel(image.image, sx, sy)) continue;
            points.push_back({static_cast<short>(x), static_cast<short>(y)});
        }
    // The points go out in one request, in the target GC's foreground; pixels between the strokes
    // are left as they were.
    if (!points.empty())
        XDrawPoints(t.display, t.drawable, t.gc, points.data(), static_cast<int>(points.size()),
                    CoordModeOrigin);
}

void SDrawing::DrawRotatedText(Text const& text, Rectangle rect, int angle, int align,
                               Point const& offset)
{
    DrawRotatedText(TextOf(text), rect, angle, align, offset);
}

// Text turned a quarter: reading upwards or downwards.
void SDrawing::DrawVerticalLabel(char const* text, Rectangle rect, int align, int,
                                 Point const& offset, bool upwards, bool, char const*)
{
    // At 90 degrees the text runs from bottom to top, at 270 from top to bottom. The spacing,
    // pixel font and separator arguments have no effect.
    DrawRotatedText(text, rect, upwards ? 90 : 270, align, offset);
}

void SDrawing::DrawVerticalLabel(Text const& text, Rectangle rect, int align, int spacing,
                                 Point const& offset, bool upwards, bool pixelFont,
                                 char const* separator)
{
    DrawVerticalLabel(TextOf(text), rect, align, spacing, offset, upwards, pixelFont, separator);
}

void SDrawing::DrawPixelNumber(int x, int y, int digit)
{
    // Segments a to g of a seven-segment figure, one bit each.
    static constexpr unsigned char figures[10] = {
        0x3f, 0x06, 0x5b, 0x4f, 0x66, 0x6d, 0x7d, 0x07, 0x7f, 0x6f,
    };
    if (digit < 0 || digit > 9) return;
    // The figure sits inside its cell with a margin: at x 10 and y 20 it spans columns 11 to 15
    // and rows 23 to 29.
    int l = x + 1, r = x + 5, top = y + 3, mid = y + 6, bottom = y + 9;
    struct Segment {
        int x1, y1, x2, y2;
    };
    // The order matters: bit i of a figure switches on segment i, so the two tables must be
    // changed together.
    const Segment segments[7] = {
        {l, top, r, top},    {r, top, r, mid}, {r, mid, r, bottom}, {l, bottom, r, bottom},
        {l, mid, l, bottom}, {l, top, l, mid}, {l, mid, r, mid},
    };
    // The segments are ordinary lines, so the pen's width, dashing and colour in the GC apply to
    // them.
    for (int i = 0; i < 7; ++i)
        if (figures[digit] & (1 << i))
            DrawLine(segments[i].x1, segments[i].y1, segments[i].x2, segments[i].y2);
}

void SDrawing::DrawPixelNumber(Point& p, int digit)
{
    DrawPixelNumber(p.x, p.y, digit);
}

void SDrawing::DrawVerticalPixelNumber(int, int, int, bool) {}

void SDrawing::DrawVerticalPixelNumber(Point&, int, bool) {}

void SDrawing::DrawPixelLabel(char const*, Rectangle, int, Point const&) {}

void SDrawing::DrawVerticalPixelLabel(char const*, Rectangle, int, int, Point const&, bool, bool,
                                      char const*)
{
}

namespace {
// Outlines or fills an ellipse arc in the box (x1, y1)-(x2, y2); angles in
// degrees; X applies the arc mode to fills only.
void Arc(SDrawDevice* device, bool fill, int mode, int x1, int y1, int x2, int y2, int start,
         int extent)
{
    Target t{device};
    if (!t) return;
    // The mode stays set in the GC after the call. X counts angles in 64ths of a degree,
    // counter-clockwise from three o'clock, hence the factor below: 90 degrees become 5760. The
    // corners must be given top left first.
    XSetArcMode(t.display, t.gc, mode);
    (fill ? XFillArc : XDrawArc)(t.display, t.drawable, t.gc, x1, y1,
                                 static_cast<unsigned>(x2 - x1), static_cast<unsigned>(y2 - y1),
                                 start * 64, extent * 64);
}
} // namespace

void SDrawing::DrawEllipse(int x1, int y1, int x2, int y2)
{
    Arc(device, false, ArcPieSlice, x1, y1, x2, y2, 0, 360);
}

void SDrawing::DrawChord(int x1, int y1, int x2, int y2, int start, int extent)
{
    Arc(device, false, ArcChord, x1, y1, x2, y2, start, extent);
}

void SDrawing::DrawPie(int x1, int y1, int x2, int y2, int start, int extent)
{
    Arc(device, false, ArcPieSlice, x1, y1, x2, y2, start, extent);
}

void SDrawing::DrawArc(int, int, int, int, int, int) {}

void SDrawing::DrawBezier(int, int, int, int, int, int, int, int) {}

namespace {
// X points hold 16-bit coordinates, so values must lie between -32768 and 32767. The count must
// not be negative; both callers require at least two points.
std::vector<XPoint> Narrow(SDrawing::Point const* points, int count)
{
    std::vector<XPoint> out(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i)
        out[static_cast<std::size_t>(i)] = {static_cast<short>(points[i].x),
                                            static_cast<short>(points[i].y)};
    return out;
}
} // namespace

void SDrawing::DrawPoly(Point* points, int count)
{
    if (!points || count < 2) return;
    Target t{device};
    if (!t) return;
    std::vector<XPoint> xpoints = Narrow(points, count);
    // Draws count - 1 joined lines and does not close the figure: three points give two lines
    // unless the first point is repeated at the end.
    XDrawLines(t.display, t.drawable, t.gc, xpoints.data(), count, CoordModeOrigin);
}

void SDrawing::FillRect(int x1, int y1, int x2, int y2)
{
    // Corners in the wrong order would turn into huge unsigned sizes. Equal ones pass and paint
    // nothing.
    if (x2 < x1 || y2 < y1) return;
    // The right and bottom edges stay unpainted: x from 10 to 20 is a width of 10, columns 10 to
    // 19, so adjoining rectangles neither overlap nor leave a gap.
    if (Target t{device})
        XFillRectangle(t.display, t.drawable, t.gc, x1, y1, static_cast<unsigned>(x2 - x1),
                       static_cast<unsigned>(y2 - y1));
}

void SDrawing::FillRect(Point const& a, Point const& b)
{
    FillRect(a.x, a.y, b.x, b.y);
}

void SDrawing::FillRect(Rectangle const& r)
{
    FillRect(r.left, r.top, r.right, r.bottom);
}

void SDrawing::FillRoundedRect(int x1, int y1, int x2, int y2, int ew, int eh)
{
    // The same half-open box as FillRect; ew and eh size the corner arcs.
    if (x2 < x1 || y2 < y1) return;
    if (Target t{device})
        XmuFillRoundedRectangle(t.display, t.drawable, t.gc, x1, y1, x2 - x1, y2 - y1, ew, eh);
}

void SDrawing::FillRoundedRect(Point const& a, Point const& b, int ew, int eh)
{
    FillRoundedRect(a.x, a.y, b.x, b.y, ew, eh);
}

void SDrawing::FillRoundedRect(Rectangle const& r, int ew, int eh)
{
    FillRoundedRect(r.left, r.top, r.right, r.bottom, ew, eh);
}

void SDrawing::FillEllipse(int x1, int y1, int x2, int y2)
{
    Arc(device, true, ArcPieSlice, x1, y1, x2, y2, 0, 360);
}

void SDrawing::FillChord(int x1, int y1, int x2, int y2, int start, int extent)
{
    Arc(device, true, ArcChord, x1, y1, x2, y2, start, extent);
}

void SDrawing::FillPie(int x1, int y1, int x2, int y2, int start, int extent)
{
    Arc(device, true, ArcPieSlice, x1, y1, x2, y2, start, extent);
}

void SDrawing::FillPoly(Point* points, int count)
{
    if (!points || count < 2) return;
    Target t{device};
    if (!t) return;
    std::vector<XPoint> xpoints = Narrow(points, count);
    // X closes the outline itself. Nonconvex promises that the outline never crosses itself; for a
    // shape that does, the result is undefined and the hint would have to be Complex.
    XFillPolygon(t.display, t.drawable, t.gc, xpoints.data(), count, Nonconvex, CoordModeOrigin);
}

void SDrawing::PathStart() {}
void SDrawing::PathStroke(SDrawPath*) {}
void SDrawing::PathFill(SDrawPath*) {}
void SDrawing::PathStrokeFill(SDrawPath*) {}
void SDrawing::PathEnd() {}

void SDrawing::DrawBitmap(SDrawBitmap*, int, int, int, int, bool, SDrawBitmapMask*) {}

void SDrawing::DrawBitmap(SDrawBitmap* bitmap, Rectangle const& r, bool stretch,
                          SDrawBitmapMask* mask)
{
    DrawBitmap(bitmap, r.left, r.top, r.right, r.bottom, stretch, mask);
}

// Copies the half-open source area so that its top left corner lands at (dx, dy), without scaling.
// This is how an off-screen picture reaches its window.
void SDrawing::DrawMemory(SDrawDevice* source, int dx, int dy, int sx1, int sy1, int sx2, int sy2)
{
    if (!source || !device || sx2 < sx1 || sy2 < sy1) return;
    Display* display = CurrentDisplay();
    GC gc = source->Get();
    Drawable from = source->GetDrawable();
    Drawable to = device->GetDrawable();
    // A memory device whose bitmap has no pixmap reports neither GC nor drawable and is stopped
    // here. Source and destination must have the same depth, or X refuses the copy.
    if (!display || !gc || !from || !to) return;
    // The source's GC: its state, not this context's, governs the copy.
    XCopyArea(display, from, to, gc, sx1, sy1, static_cast<unsigned>(sx2 - sx1),
              static_cast<unsigned>(sy2 - sy1), dx, dy);
}

void SDrawing::DrawMemory(SDrawDevice* source, Point const& destination, Rectangle const& area)
{
    DrawMemory(source, destination.x, destination.y, area.left, area.top, area.right, area.bottom);
}

// The trailing byte is ignored: this is the same opaque copy as the plain form.
void SDrawing::DrawMemory(SDrawDevice* source, int dx, int dy, int sx1, int sy1, int sx2, int sy2,
                          unsigned char)
{
    DrawMemory(source, dx, dy, sx1, sy1, sx2, sy2);
}

void SDrawing::DrawMemory(SDrawDevice* source, Point const& destination, Rectangle const& area,
                          unsigned char)
{
    DrawMemory(source, destination, area);
}

// Neither the extra number nor the mask changes anything; every pixel of the area is copied.
void SDrawing::DrawMemory(SDrawDevice* source, int dx, int dy, int sx1, int sy1, int sx2, int sy2,
                          int, SDrawBitmapMask*)
{
    DrawMemory(source, dx, dy, sx1, sy1, sx2, sy2);
}

void SDrawing::DrawMemory(SDrawDevice* source, Point const& destination, Rectangle const& area, int,
                          SDrawBitmapMask*)
{
    DrawMemory(source, destination, area);
}

void SDrawing::DrawImage(SDrawImage*, Rectangle const&, Rectangle const&) {}

// The pen is not remembered here, unlike the brush and the font: it lives only in the current
// device's GC and does not follow a change of device.
void SDrawing::SetPen(SDrawPen* pen)
{
    if (device) device->SetPen(pen);
}

void SDrawing::SetBrush(SDrawBrush* b)
{
    brush = b;
    if (device) device->SetBrush(b);
}

// Remembers the font for measuring as well as setting it in the GC. A font that failed to load is
// still stored, and the text calls then return early on its missing metrics.
void SDrawing::SetFont(SDrawFont* f)
{
    font = f;
    if (device) device->SetFont(f);
}

void SDrawing::SetTextColour(int colour, bool highlighted)
{
    if (highlighted)
        highlightedText = colour;
    else
        normalText = colour;
    // The colour becomes the GC's foreground at once, whichever variant was stored, so it also
    // colours lines and fills until something else sets the foreground.
    if (Target t{device}) XSetForeground(t.display, t.gc, Pixel(colour));
}

int SDrawing::GetTextColour(bool highlighted) const
{
    return highlighted ? highlightedText : normalText;
}

// Uses the font passed in, which hides the field of the same name, so text can be measured without
// a device. Null or empty text, or a font without metrics, gives 0 by 0.
void SDrawing::GetTextDimensions(char const* text, int* width, int* height, SDrawFont* font)
{
    int w = 0;
    int h = 0;
    if (text && *text && font && font->Info()) {
        int direction, ascent, descent;
        XCharStruct overall{};
        XTextExtents(font->Info(), text, static_cast<int>(std::strlen(text)), &direction, &ascent,
                     &descent, &overall);
        // The width is the sum of the character advances. The height comes from the font, not from
        // the letters present: an ascent of 11 and a descent of 3 give 14 for any text.
        w = overall.width;
        h = font->Info()->ascent + font->Info()->descent;
    }
    // Either result pointer may be null when the caller wants only the other.
    if (width) *width = w;
    if (height) *height = h;
}

} // namespace vrel::gui::context
