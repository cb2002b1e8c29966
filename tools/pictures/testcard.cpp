// Draws every operation of the drawing context once, the title artwork and the
// 29 panel colours into a pixmap and writes it as an XPM file.
//
//   sh tests/with-xvfb.sh build/x86_64/tools/pictures/pw-testcard testcard.xpm
//   convert testcard.xpm testcard.png
#include <cstdio>
#include <functional>
#include <iterator>

#include <X11/Xlib.h>
#include <X11/xpm.h>

#include "editor/SGlobals.h"
#include "editor/SStaticData.h"
#include "vrel/gui/XConnection.h"
#include "vrel/gui/context/SDrawBitmap.h"
#include "vrel/gui/context/SDrawDevice.h"
#include "vrel/gui/context/SDrawMemoryDevice.h"
#include "vrel/gui/context/SDrawing.h"
#include "vrel/images/text_logo.h"

using namespace vrel::gui::context;
using Point = SDrawing::Point;
using Rect = SDrawing::Rectangle;

namespace {

// Draws into an off-screen pixmap, never a visible window. main paints the background and title,
// then runs a table of named operations, one per grid cell, and finishes with the colour swatches.
// All of them share one drawing context, so the loop sets pen and brush before each operation, and
// an operation that changes the device or the logic puts it back. X errors are counted along the
// way, and the pixmap is written only if there were none.
constexpr int Width = 480;
constexpr int Height = 400;
// Columns are Cell + 1 = 59 apart. The eighth caption box runs from 417 to 475, so eight columns
// just fit in 480.
constexpr int Cell = 58;
constexpr int CellTop = 52;
// Holds a drawing 44 high and a caption that ends at 60, with 12 left over. The 24 operations fill
// exactly three rows; a 25th would run into the swatches.
constexpr int RowHeight = 72;

int C(int k)
{
    return statdata.Colour(k);
}

// Any X error means some operation sent a bad request: the card then fails.
int xErrors = 0;
// Takes the place of Xlib's default handler, which would end the program at the first error.
// Returning lets the drawing go on, so one run reports all failing requests. Errors arrive late,
// so the count is complete only after a sync.
int CountError(Display* display, XErrorEvent* event)
{
    char text[128];
    XGetErrorText(display, event->error_code, text, sizeof text);
    std::fprintf(stderr, "pw-testcard: X error: %s (request %d)\n", text, event->request_code);
    ++xErrors;
    return 0;
}

// Runs on each return from main after the connection is open. Resources are released while the
// connection still exists, then the shared pointer is cleared, then the display is closed.
struct Cleanup {
    Display* display;
    ~Cleanup()
    {
        statdata.FreeResources();
        vrel::gui::dps.store(nullptr);
        XCloseDisplay(display);
    }
};

} // namespace

int main(int argc, char** argv)
{
    const char* out = argc > 1 ? argv[1] : "testcard.xpm";
    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        std::fputs("pw-testcard: no X server (run it under tests/with-xvfb.sh)\n", stderr);
        return 1;
    }
    XSetErrorHandler(CountError);
    vrel::gui::dps.store(display);
    // Must stay above canvas, the devices and the drawing context: locals are destroyed in reverse
    // order, so these go first, while the display is still open.
    Cleanup cleanup{display};
    statdata.AddColours();

    SDrawBitmap canvas(nullptr, Width, Height, false);
    SGlobals globals;
    SDrawing d(new SDrawDevice(canvas.pixmap), &globals);
    SDrawFont* caption = statdata.FindFont(7, false, false);
    SDrawFont* text = statdata.FindFont(10, true, false);
    SDrawFont* big = statdata.FindFont(14, true, false);

    // Panel background and the lower band, as the panel paints them.
    d.SetColours(C(colourPanel), C(colourMuted), C(colourLowerBand), C(colourText),
                 C(colourStepLit), C(colourText), C(colourStepLit));
    d.DrawBackground(Rect{0, 0, Width, Height}, false);
    // The lower band starts below the three rows of operations, at 52 + 3 * 72 = 268.
    d.DrawBackground(Rect{0, CellTop + 3 * RowHeight, Width, Height}, true);

    // The title, copied in from its bitmap.
    SDrawBitmap logo(vrel::images::text_logo, 0, 0, false);
    SDrawMemoryDevice logoDevice(d.GetDevice(), &logo);
    // Centres the title: a logo 300 wide would start at (480 - 300) / 2 = 90.
    d.DrawMemory(&logoDevice, Point{(Width - logo.Width()) / 2, 8},
                 Rect{0, 0, logo.Width(), logo.Height()});

    Point triangle[3] = {{6, 40}, {26, 6}, {46, 40}};
    // The sixth point repeats the first, so the outline ends where it began.
    Point star[6] = {{26, 4}, {36, 40}, {6, 16}, {46, 16}, {16, 40}, {26, 4}};
    SDrawBitmap buffer(nullptr, 48, 44, false);
    SDrawMemoryDevice bufferDevice(d.GetDevice(), &buffer);

    // draw receives the top left corner of its cell and should stay within 48 x 44, since the
    // caption starts 46 below that corner.
    struct Op {
        const char* name;
        std::function<void(int x, int y)> draw;
    };
    const Op ops[] = {
        {"DrawPoint", [&](int x, int y) {
             // Twelve points in a zigzag: i % 8 alternates between 0 and 4, so they lie at y + 20
             // and y + 24 in turn.
             for (int i = 0; i < 48; i += 4) d.DrawPoint(x + i, y + 20 + (i % 8));
         }},
        {"DrawLine", [&](int x, int y) { d.DrawLine(x, y + 40, x + 46, y + 2); }},
        {"DrawRect", [&](int x, int y) { d.DrawRect(x + 2, y + 2, x + 46, y + 42); }},
        {"RoundedRect", [&](int x, int y) { d.DrawRoundedRect(Rect{x + 2, y + 2, x + 46, y + 42}, 12, 12); }},
        {"DrawEllipse", [&](int x, int y) { d.DrawEllipse(x + 2, y + 2, x + 46, y + 42); }},
        {"DrawChord", [&](int x, int y) { d.DrawChord(x + 2, y + 2, x + 46, y + 42, 30, 240); }},
        {"DrawPie", [&](int x, int y) { d.DrawPie(x + 2, y + 2, x + 46, y + 42, 30, 240); }},
        {"DrawPoly", [&](int x, int y) {
             Point p[6];
             for (int i = 0; i < 6; ++i) p[i] = {star[i].x + x, star[i].y + y};
             d.DrawPoly(p, 6);
         }},
        {"FillRect", [&](int x, int y) { d.FillRect(x + 2, y + 2, x + 46, y + 42); }},
        {"FillRounded", [&](int x, int y) { d.FillRoundedRect(x + 2, y + 2, x + 46, y + 42, 12, 12); }},
        {"FillEllipse", [&](int x, int y) { d.FillEllipse(x + 2, y + 2, x + 46, y + 42); }},
        {"FillChord", [&](int x, int y) { d.FillChord(x + 2, y + 2, x + 46, y + 42, 30, 240); }},
        {"FillPie", [&](int x, int y) { d.FillPie(x + 2, y + 2, x + 46, y + 42, 30, 240); }},
        {"FillPoly", [&](int x, int y) {
             Point p[3];
             for (int i = 0; i < 3; ++i) p[i] = {triangle[i].x + x, triangle[i].y + y};
             d.FillPoly(p, 3);
         }},
        {"SetLogic xor", [&](int x, int y) {
             // The two squares overlap from 16,14 to 32,30. There the brush colour is combined
             // with itself, and xor of equal values gives 0.
             d.FillRect(x + 2, y + 2, x + 32, y + 30);
             d.SetLogic(logicXor);
             d.FillRect(x + 16, y + 14, x + 46, y + 42);
             // The context is shared, so without this the caption and the later operations would
             // be drawn with xor too.
             d.SetLogic(logicCopy);
         }},
        {"DrawMemory", [&](int x, int y) {
             // Double buffer: paint off-screen, then one copy.
             SDrawDevice* window = d.GetDevice();
             d.SetDevice(&bufferDevice);
             d.SetPen(statdata.FindPen(C(colourLowerBand)));
             d.SetBrush(statdata.FindBrush(C(colourLowerBand)));
             // Covers the whole buffer, so nothing it held before gets into the copy.
             d.FillRect(0, 0, 48, 44);
             d.SetBrush(statdata.FindBrush(C(colourThruLit)));
             d.FillEllipse(4, 4, 44, 40);
             d.SetBrush(statdata.FindBrush(C(colourControlBackground)));
             d.FillEllipse(16, 14, 32, 30);
             // Must come before DrawMemory, so that the copy goes from the buffer to the card and
             // not into the buffer itself. It also sends the later operations back to the card.
             d.SetDevice(window);
             d.DrawMemory(&bufferDevice, Point{x, y}, Rect{0, 0, 48, 44});
         }},
        {"DrawText", [&](int x, int y) {
             d.SetFont(text);
             d.SetTextColour(C(colourText), false);
             d.DrawText("Step", x + 2, y + 4);
             d.SetFont(big);
             d.DrawText("16", x + 2, y + 18);
         }},
        {"DrawLabel", [&](int x, int y) {
             d.SetFont(caption);
             d.SetTextColour(C(colourText), false);
             Rect r{x, y, x + 48, y + 44};
             d.DrawRect(r);
             // aligns and marks are read with the same index: alignLeft | alignTop goes with tl,
             // and 0, with no flag set, goes with c.
             const int aligns[9] = {alignLeft | alignTop, alignTop, alignRight | alignTop, alignLeft, 0, alignRight,
                                     alignLeft | alignBottom, alignBottom, alignRight | alignBottom};
             const char* marks[9] = {"tl", "t", "tr", "l", "c", "r", "bl", "b", "br"};
             for (int i = 0; i < 9; ++i) d.DrawLabel(marks[i], Rect{x + 2, y + 1, x + 46, y + 43}, aligns[i], Point{});
         }},
        {"DrawLabelRect", [&](int x, int y) {
             d.SetFont(text);
             d.SetTextColour(C(colourText), false);
             d.DrawLabelRect("On", Rect{x + 4, y + 10, x + 44, y + 34}, C(colourAccent), Point{});
         }},
        {"RotatedText", [&](int x, int y) {
             d.SetFont(text);
             d.SetTextColour(C(colourStepFrame), false);
             d.DrawRotatedText("Pulse", Rect{x, y, x + 48, y + 44}, 45, 0, Point{});
         }},
        {"VerticalLabel", [&](int x, int y) {
             d.SetFont(text);
             d.SetTextColour(C(colourStepLit), false);
             d.DrawVerticalLabel("Walk", Rect{x, y, x + 48, y + 44}, 0, 0, Point{}, true, false, nullptr);
         }},
        {"PixelNumber", [&](int x, int y) {
             for (int i = 0; i < 10; ++i) d.DrawPixelNumber(x + (i % 5) * 9, y + 6 + (i / 5) * 14, i);
         }},
        {"Background", [&](int x, int y) {
             d.SetBackground(C(colourPresetBand), false);
             d.DrawBackground(Rect{x + 2, y + 2, x + 46, y + 42}, false);
             // Puts back the panel colour for what is drawn afterwards. Pen and brush need no such
             // step, as the loop sets them again.
             d.SetBackground(C(colourPanel), false);
         }},
        {"Pen + Brush", [&](int x, int y) {
             d.SetBrush(statdata.FindBrush(C(colourResetLit)));
             d.FillRoundedRect(x + 2, y + 2, x + 46, y + 42, 8, 8);
             d.SetPen(statdata.FindPen(C(colourSpareYellowGreen)));
             d.DrawRoundedRect(x + 2, y + 2, x + 46, y + 42, 8, 8);
         }},
    };

    // Twelve colours for 24 operations, so each serves twice: the loop wraps round, and FillPie,
    // at index 12, gets colourText again.
    const ColourIndex colours[] = {colourText,     colourStepFrame,  colourThruLit,
                                   colourStepLit,  colourSignal,     colourStepValueLabel,
                                   colourResetLit, colourAccent,     colourPlayModeLabel,
                                   colourMuted,    colourSpareGreen, colourSpareLime};
    int i = 0;
    for (const Op& op : ops) {
        int col = i % 8, row = i / 8;
        // Operation 9 is in column 1 of row 1, so x = 4 + 59 + 5 = 68 and y = 52 + 72 = 124.
        int x = 4 + col * (Cell + 1) + 5, y = CellTop + row * RowHeight;
        int colour = C(colours[static_cast<std::size_t>(i) % std::size(colours)]);
        d.SetPen(statdata.FindPen(colour));
        d.SetBrush(statdata.FindBrush(colour));
        op.draw(x, y);
        // Set after the operation, because several of them leave their own font and text colour
        // behind.
        d.SetFont(caption);
        d.SetTextColour(C(colourMuted), false);
        d.DrawLabel(op.name, Rect{x - 5, y + 46, x + Cell - 5, y + 60}, 0, Point{});
        ++i;
    }

    // The colour table: Ck swatches with their index.
    const int swatchTop = CellTop + 3 * RowHeight + 10;
    // Fifteen swatches to a row. Colour 17 is in column 2 of row 1, at x = 75 and y = 278 + 56 =
    // 334. A third row would start at 390 and run past the bottom at 400, so the card has room for
    // 30 colours.
    for (int k = 0; k < statdata.ColourCount(); ++k) {
        int col = k % 15, row = k / 15;
        int x = 15 + col * 30, y = swatchTop + row * 56;
        d.SetBrush(statdata.FindBrush(C(k)));
        d.FillRect(x, y, x + 26, y + 26);
        d.SetPen(statdata.FindPen(C(colourLabelDimmed)));
        d.DrawRect(x - 1, y - 1, x + 27, y + 27);
        char label[16];
        std::snprintf(label, sizeof label, "C%d", k);
        d.SetFont(caption);
        d.SetTextColour(C(colourText), false);
        d.DrawLabel(label, Rect{x - 2, y + 28, x + 28, y + 42}, 0, Point{});
    }

    // Xlib buffers requests and errors come back later. The round trip makes sure errors from the
    // drawing have reached CountError before the count is tested.
    XSync(display, False);
    if (xErrors) return 1;
    // Runs while canvas still exists; the 0 means there is no shape mask.
    int result = XpmWriteFileFromPixmap(display, out, canvas.pixmap, 0, nullptr);
    if (result != XpmSuccess) {
        std::fprintf(stderr, "pw-testcard: writing %s failed (%s)\n", out,
                     XpmGetErrorString(result));
        return 1;
    }
    std::printf("%s\n", out);
    return 0;
}
