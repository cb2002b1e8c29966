// Pixels drawn by SDrawing into a pixmap of the test's own X server.
#include <functional>
#include <memory>
#include <vector>

#include "XServerFixture.h"
#include "editor/SGlobals.h"
#include "editor/SStaticData.h"
#include "vrel/gui/SControl.h"
#include "vrel/gui/context/SDrawBrush.h"
#include "vrel/gui/context/SDrawBitmap.h"
#include "vrel/gui/context/SDrawDevice.h"
#include "vrel/gui/context/SDrawMemoryDevice.h"
#include "vrel/gui/context/SDrawing.h"

using vrel::gui::context::SDrawBitmap;
using vrel::gui::context::SDrawDevice;
using vrel::gui::context::SDrawing;
using vrel::gui::context::SDrawMemoryDevice;
using Point = SDrawing::Point;
using Rect = SDrawing::Rectangle;
using vrel::gui::context::alignLeft;
using vrel::gui::context::logicCopy;

namespace {

// The ink of most tests here, with all 24 colour bits set, against a ground cleared to 0.
constexpr unsigned long White = 0xffffff;

// Gives each test a drawing on the fixture's pixmap. White is set straight on the GC, so shapes
// can be tested without a pen, brush or colour role.
class DrawingTest : public pwtest::XServerFixture {
protected:
    void SetUp() override
    {
        XServerFixture::SetUp();
        drawing = std::make_unique<SDrawing>(new SDrawDevice(pixmap));
        XSetForeground(display, drawing->GetDevice()->Get(), White);
    }
    void TearDown() override
    {
        // The drawing uses the fixture's display, so it goes before the base class takes that
        // down.
        drawing.reset();
        XServerFixture::TearDown();
    }
    std::unique_ptr<SDrawing> drawing;
};

// One drawing call and what it must leave behind: points that are white, points that stay 0 and,
// where the exact number is known, the count for the whole picture, which also catches stray
// pixels.
struct ShapeCase {
    const char* name;
    std::function<void(SDrawing&)> draw;
    std::vector<Point> set;
    std::vector<Point> unset;
    int count; // pixels set in all, -1 when not checked
};

// Rectangles leave out their right and bottom edges, while lines include their end point. Rect{2,
// 3, 5, 7} is 3 wide and 4 high, so 12 pixels; the outline of a 10 by 10 box has 4 * 10 - 4 = 36;
// the line from x = 2 to x = 12 has 11.
TEST_F(DrawingTest, ShapesSetExactlyTheirPixels)
{
    // The long side runs from (20, 0) to (0, 20), so points with x + y above 20, such as (15, 15),
    // lie outside.
    Point tri[3] = {{0, 0}, {20, 0}, {0, 20}};
    // A V shape whose ends share row 0: a closing line would light (10, 0), so that point tells an
    // open polyline from a closed one.
    Point zigzag[3] = {{0, 0}, {10, 10}, {20, 0}};
    // The pie and chord rows share a 40 by 40 box with its centre at (20, 20), and 0 to 90 degrees
    // is the upper right quarter. The chord's straight edge runs from (40, 20) to (20, 0): (22,
    // 18) lies on the centre's side of it and stays empty, (34, 6) lies beyond it and is filled.
    const ShapeCase cases[] = {
        {"FillRect covers right and bottom exclusive", [](SDrawing& d) { d.FillRect(0, 0, 10, 10); },
         {{0, 0}, {9, 0}, {0, 9}, {9, 9}}, {{10, 0}, {0, 10}, {10, 10}}, 100},
        {"FillRect by Rectangle", [](SDrawing& d) { d.FillRect(Rect{2, 3, 5, 7}); },
         {{2, 3}, {4, 6}}, {{5, 3}, {2, 7}, {1, 3}}, 12},
        {"DrawRect outlines the first and last rows and columns",
         [](SDrawing& d) { d.DrawRect(Point{0, 0}, Point{10, 10}); },
         {{0, 0}, {9, 0}, {0, 9}, {9, 9}, {5, 0}, {0, 5}, {9, 5}, {5, 9}},
         {{1, 1}, {5, 5}, {8, 8}, {10, 5}, {5, 10}}, 36},
        {"DrawRect of an empty rectangle draws nothing", [](SDrawing& d) { d.DrawRect(4, 4, 4, 9); },
         {}, {}, 0},
        {"FillRoundedRect leaves the corners out",
         [](SDrawing& d) { d.FillRoundedRect(0, 0, 20, 20, 8, 8); },
         {{10, 0}, {0, 10}, {19, 10}, {10, 19}, {10, 10}, {3, 3}},
         {{0, 0}, {19, 0}, {0, 19}, {19, 19}, {20, 10}, {10, 20}}, -1},
        {"DrawRoundedRect outlines with round corners",
         [](SDrawing& d) { d.DrawRoundedRect(Rect{0, 0, 20, 20}, 8, 8); },
         {{10, 0}, {0, 10}, {19, 10}, {10, 19}},
         {{0, 0}, {19, 0}, {0, 19}, {19, 19}, {10, 10}, {20, 10}}, -1},
        {"DrawLine", [](SDrawing& d) { d.DrawLine(Point{2, 5}, Point{12, 5}); },
         {{2, 5}, {7, 5}, {12, 5}}, {{2, 4}, {13, 5}}, 11},
        {"DrawPoint", [](SDrawing& d) { d.DrawPoint(Point{7, 8}); }, {{7, 8}}, {}, 1},
        {"FillEllipse fills the inside, not the box corners",
         [](SDrawing& d) { d.FillEllipse(0, 0, 20, 20); }, {{10, 10}, {10, 1}, {1, 10}},
         {{0, 0}, {19, 19}, {21, 10}}, -1},
        {"DrawEllipse is an outline", [](SDrawing& d) { d.DrawEllipse(0, 0, 20, 20); },
         {{10, 0}, {0, 10}, {20, 10}, {10, 20}}, {{10, 10}, {0, 0}}, -1},
        {"FillPie of the first quadrant (angles in degrees, counter-clockwise)",
         [](SDrawing& d) { d.FillPie(0, 0, 40, 40, 0, 90); }, {{30, 10}, {21, 19}},
         {{10, 10}, {10, 30}, {30, 30}}, -1},
        {"FillChord cuts the pie's triangle off",
         [](SDrawing& d) { d.FillChord(0, 0, 40, 40, 0, 90); }, {{34, 6}},
         {{22, 18}, {10, 10}, {30, 30}}, -1},
        {"FillPoly", [&](SDrawing& d) { d.FillPoly(tri, 3); }, {{2, 2}, {8, 8}},
         {{15, 15}, {19, 19}}, -1},
        {"DrawPoly is an open polyline", [&](SDrawing& d) { d.DrawPoly(zigzag, 3); },
         {{0, 0}, {5, 5}, {15, 5}, {20, 0}}, {{10, 0}, {10, 5}}, -1},
        {"DrawPoly and FillPoly need two points",
         [&](SDrawing& d) {
             // Too few points or a null array must be turned away before anything is drawn, hence
             // the count of 0 for this row.
             d.DrawPoly(tri, 1);
             d.FillPoly(tri, 1);
             d.FillPoly(nullptr, 3);
         },
         {}, {}, 0},
        {"DrawPixelNumber 8 lights all seven segments",
         [](SDrawing& d) { d.DrawPixelNumber(0, 0, 8); },
         {{1, 3}, {3, 3}, {1, 5}, {5, 4}, {3, 6}, {1, 8}, {5, 8}, {3, 9}}, {{0, 0}, {3, 4}, {3, 8}}, -1},
        {"DrawPixelNumber 1 is the right column only",
         [](SDrawing& d) { d.DrawPixelNumber(0, 0, 1); }, {{5, 4}, {5, 7}},
         {{1, 4}, {1, 7}, {3, 3}, {3, 6}, {3, 9}}, -1},
        {"DrawPixelNumber outside 0 to 9 draws nothing",
         [](SDrawing& d) {
             d.DrawPixelNumber(0, 0, 10);
             d.DrawPixelNumber(0, 0, -1);
         },
         {}, {}, 0},
    };
    for (const ShapeCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The count covers the whole picture, so ink of the case before would spoil it.
        Clear(0);
        c.draw(*drawing);
        for (Point p : c.set) EXPECT_EQ(PixelAt(p.x, p.y), White) << p.x << "," << p.y;
        for (Point p : c.unset) EXPECT_EQ(PixelAt(p.x, p.y), 0u) << p.x << "," << p.y;
        if (c.count >= 0) {
            EXPECT_EQ(InkOf().count, c.count);
        }
    }
    // Drawing requests are answered only when they fail, so a rejected one shows up in this count
    // and not at the call.
    EXPECT_EQ(pwtest::XErrorCount(), 0);
}

// The codes are the class's own numbering, not X's: code 1 is exclusive or, which X numbers 6.
// Source and destination bits meet in all four combinations, so each of the 16 functions gives a
// different nibble: 1100 xor 1010 is 0110, hence 0x666666, and code 5, and, gives 1000, hence
// 0x888888. Codes outside 0 to 15 draw as a plain copy.
TEST_F(DrawingTest, LogicFunctionsCombineSourceAndDestination)
{
    // Per nibble: source 1100, destination 1010.
    constexpr unsigned long S = 0xcccccc, D = 0xaaaaaa;
    const struct {
        int code;
        unsigned long result;
    } cases[] = {
        {0, 0x000000},  {1, 0x666666},  {2, 0x555555},  {3, 0xdddddd},  {4, 0x444444},
        {5, 0x888888},  {6, 0xeeeeee},  {7, 0x222222},  {8, D},         {9, 0x111111},
        {10, 0x999999}, {11, 0x333333}, {12, 0xbbbbbb}, {13, 0x777777}, {14, 0xffffff},
        {15, S},        {-1, S},        {99, S},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.code);
        Clear(D);
        drawing->SetLogic(c.code);
        XSetForeground(display, drawing->GetDevice()->Get(), S);
        drawing->FillRect(0, 0, 4, 4);
        EXPECT_EQ(PixelAt(1, 1), c.result);
        // Outside the 4 by 4 rectangle the destination must keep its value.
        EXPECT_EQ(PixelAt(5, 5), D);
        // The field keeps the code as given, even 99, which draws as a copy.
        EXPECT_EQ(drawing->logic, c.code);
    }
}

// Bits 1, 2, 4 and 8 stand for left, top, right and bottom; without them the text is centred. In
// the 40 by 20 box, top puts the baseline at the ascent, 11, and bottom at 20 - 3 = 17; right puts
// the pen at 40 - 9 = 31. When both bits of an axis are set, left wins (5) and top wins (10).
TEST_F(DrawingTest, TextBaselineFollowsTheAlignmentBits)
{
    auto* font = statdata.FindFont(10, false, false);
    ASSERT_NE(font->Info(), nullptr);
    // The expected positions below are worked out for this font and glyph.
    ASSERT_EQ(font->Info()->ascent, 11);
    ASSERT_EQ(font->Info()->descent, 3);
    drawing->SetFont(font);
    drawing->SetTextColour(White, false);

    const struct {
        int align;
        Point offset;
        int baseline; // the lowest row of "H" is baseline - 1
        int pen;      // its leftmost column is pen + 1
    } cases[] = {
        {0, {0, 0}, 14, 16}, // centred: 0 + (11 >> 1) + (20 >> 1) - 1; 20 - (9 >> 1)
        {2, {0, 0}, 11, 16}, {8, {0, 0}, 17, 16}, {10, {0, 0}, 11, 16}, {1, {0, 0}, 14, 0},
        {4, {0, 0}, 14, 31}, {5, {0, 0}, 14, 0},  {3, {3, 2}, 13, 3},   {12, {-5, 0}, 17, 26},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.align);
        Clear(0);
        drawing->DrawLabel("H", Rect{0, 0, 40, 20}, c.align, c.offset);
        Ink ink = InkOf();
        EXPECT_EQ(ink.bottom, c.baseline - 1);
        // The glyph is nine rows high, from baseline - 9 to baseline - 1.
        EXPECT_EQ(ink.top, c.baseline - 9);
        EXPECT_EQ(ink.left, c.pen + 1);
    }

    Clear(0);
    drawing->DrawText("H", 5, 7); // y is the top of the line
    Ink ink = InkOf();
    // The baseline is the given top plus the ascent, 18, and the lowest row of ink lies one above
    // it.
    EXPECT_EQ(ink.bottom, 7 + 11 - 1);
    EXPECT_EQ(ink.left, 6);
}

// Xlib numbers every request, so an unchanged next number proves that nothing was sent, which an
// empty picture alone would not.
TEST_F(DrawingTest, TextWithoutFontOrTextSendsNoRequest)
{
    SDrawing::Text empty;
    SDrawing::Text filled("H");
    unsigned long before = XNextRequest(display);
    drawing->DrawText("H", 0, 0); // no font yet
    drawing->DrawLabel(filled, Rect{0, 0, 40, 20}, 0, Point{});
    EXPECT_EQ(XNextRequest(display), before);

    drawing->SetFont(statdata.FindFont(10, false, false));
    // Read again because looking up and setting the font may send requests of their own.
    before = XNextRequest(display);
    drawing->DrawText("", 0, 0);
    drawing->DrawText(nullptr, 0, 0);
    drawing->DrawText(empty, 0, 0);
    drawing->DrawLabel("", Rect{0, 0, 40, 20}, 0, Point{});
    EXPECT_EQ(XNextRequest(display), before);
    EXPECT_EQ(InkOf().count, 0);
}

TEST_F(DrawingTest, DrawMemoryCopiesWithTheSourceGC)
{
    SDrawBitmap bitmap(nullptr, 16, 16, false);
    ASSERT_NE(bitmap.pixmap, 0u);
    ASSERT_EQ(bitmap.Width(), 16);
    // The device draws on bitmap, so bitmap is declared first and outlives the drawing that uses
    // the device.
    SDrawMemoryDevice* memory = new SDrawMemoryDevice(drawing->GetDevice(), &bitmap);
    SDrawing offscreen(memory);
    XSetForeground(display, memory->Get(), 0x123456);
    offscreen.FillRect(0, 0, 16, 16);
    // The source GC inverts; the destination's would clear.
    offscreen.SetLogic(11);
    drawing->SetLogic(0);

    Clear(0);
    // Code 11 copies the source inverted, so 0x123456 arrives as 0xedcba9. Eight pixels from 4 on
    // cover 4 to 11, which leaves 3 and 12 untouched.
    drawing->DrawMemory(memory, Point{4, 4}, Rect{0, 0, 8, 8});
    EXPECT_EQ(PixelAt(4, 4), 0xedcba9u);
    EXPECT_EQ(PixelAt(11, 11), 0xedcba9u);
    EXPECT_EQ(PixelAt(12, 12), 0u);
    EXPECT_EQ(PixelAt(3, 3), 0u);

    // A null source must be ignored, not copied from.
    drawing->DrawMemory(nullptr, 0, 0, 0, 0, 8, 8);
    EXPECT_EQ(PixelAt(0, 0), 0u);
}

// Follows the order a double-buffered paint uses: point the drawing at the memory device, paint,
// point it back at the window, then copy once.
TEST_F(DrawingTest, DoubleBufferPaintsOffscreenThenCopiesOnce)
{
    SDrawBitmap bitmap(nullptr, Size, Size, false);
    SDrawMemoryDevice memory(drawing->GetDevice(), &bitmap);
    EXPECT_EQ(memory.GetDrawable(), bitmap.pixmap);
    EXPECT_EQ(memory.parent, drawing->GetDevice());

    SDrawDevice* window = drawing->GetDevice();
    drawing->SetDevice(&memory);
    XSetForeground(display, memory.Get(), White);
    drawing->FillRect(0, 0, Size, Size);
    drawing->SetForegroundColour(false);
    // Set after SetForegroundColour, which chooses a role's colour for the same GC and would
    // otherwise replace this one.
    XSetForeground(display, memory.Get(), 0x00ff00);
    drawing->FillRect(10, 10, 20, 20);
    EXPECT_EQ(PixelAt(0, 0), 0u) << "nothing reaches the target before the copy";
    // Needed before the copy, which goes to the current device, and before the end of the test:
    // memory is a local, while the drawing lives on until TearDown.
    drawing->SetDevice(window);
    drawing->DrawMemory(&memory, Point{0, 0}, Rect{0, 0, Size, Size});
    EXPECT_EQ(PixelAt(0, 0), White);
    EXPECT_EQ(PixelAt(15, 15), 0x00ff00u);
    EXPECT_EQ(pwtest::XErrorCount(), 0);
}

// The flag of DrawBackground chooses between the control's own background (false) and its parent's
// (true). The two get different colours, so a mix-up shows in the pixels.
TEST_F(DrawingTest, BackgroundFillUsesTheRoleAndNeedsGlobals)
{
    drawing->SetBackground(0x0000ff, false);
    drawing->parentBackground = 0xff0000;
    drawing->DrawBackground(Rect{0, 0, 8, 8}, false);
    EXPECT_EQ(PixelAt(1, 1), 0u) << "a context without globals draws no background";

    SGlobals globals;
    SDrawing withGlobals(new SDrawDevice(pixmap), &globals);
    withGlobals.SetBackground(0x0000ff, false);
    withGlobals.parentBackground = 0xff0000;
    withGlobals.DrawBackground(Rect{0, 0, 8, 8}, false);
    // The rectangle is given by its edges, so it covers columns 8 to 15 and touches the first one
    // without overlap: column 7 stays blue and column 8 is red.
    withGlobals.DrawBackground(Rect{8, 0, 16, 8}, true);
    EXPECT_EQ(PixelAt(7, 7), 0x0000ffu);
    EXPECT_EQ(PixelAt(8, 0), 0xff0000u);
    EXPECT_EQ(PixelAt(8, 8), 0u);
    ASSERT_NE(withGlobals.brush, nullptr);
    // The brush keeps the colour of the last fill.
    EXPECT_EQ(withGlobals.brush->Pixel(), 0xff0000);
}

} // namespace

namespace {

// Checks the direction by the shape of the ink: "Hello" is wider than tall, so a quarter turn must
// make it taller than wide and a half turn must not.
TEST_F(DrawingTest, RotatedTextTurnsItsInkAroundTheBoxCentre)
{
    drawing->SetFont(statdata.FindFont(10, true, false));
    drawing->SetTextColour(White, false);
    const Rect box{0, 0, Size, Size};
    const struct {
        int angle;
        bool upright; // taller than wide
    } cases[] = {{0, false}, {90, true}, {180, false}, {270, true}};
    for (auto const& c : cases) {
        SCOPED_TRACE(c.angle);
        Clear(0);
        drawing->DrawRotatedText("Hello", box, c.angle, 0, Point{});
        Ink ink = InkOf();
        ASSERT_GT(ink.count, 0);
        int w = ink.right - ink.left + 1, h = ink.bottom - ink.top + 1;
        EXPECT_EQ(h > w, c.upright) << w << " x " << h;
        // The tolerance of 3 pixels is there because the ink does not fill its line box evenly, so
        // its middle is not exactly that of the box.
        EXPECT_NEAR((ink.left + ink.right) / 2.0, Size / 2.0, 3);
        EXPECT_NEAR((ink.top + ink.bottom) / 2.0, Size / 2.0, 3);
    }
    Clear(0);
    drawing->DrawVerticalLabel("Hello", Rect{0, 0, 20, Size}, alignLeft, 0, Point{}, true, false,
                               nullptr);
    Ink ink = InkOf();
    // The vertical label must run along the long side and stay inside its strip of 20 columns.
    EXPECT_GT(ink.bottom - ink.top, ink.right - ink.left);
    EXPECT_LT(ink.right, 20);
}

} // namespace

namespace {

// Takes one context through its whole life: built for a control with default roles, recoloured,
// moved to a second control and finally cleaned, after which it has no device.
TEST_F(DrawingTest, ContextOfAControlStartsWithItsRolesOnTheControlsWindow)
{
    Window root = XDefaultRootWindow(display);
    Window first = XCreateSimpleWindow(display, root, 0, 0, 20, 20, 0, 0, 0);
    // The inner scope ends the context, the globals and both controls before the windows they
    // refer to are destroyed.
    Window second = XCreateSimpleWindow(display, root, 0, 0, 20, 20, 0, 0, 0);
    {
        vrel::gui::SControl a, b;
        a.window = first;
        b.window = second;
        SGlobals globals;
        SDrawing context(&a, &globals);
        ASSERT_NE(context.GetDevice(), nullptr);
        EXPECT_EQ(context.GetDevice()->GetDrawable(), first);
        EXPECT_NE(context.GetDevice()->Get(), nullptr);
        EXPECT_EQ(context.control, &a);
        EXPECT_EQ(context.globals, &globals);
        EXPECT_EQ(context.GetBackgroundColour(), 0);
        EXPECT_EQ(context.GetParentBackgroundColour(), 0);
        EXPECT_EQ(context.GetForegroundColour(), 0xffffff);
        EXPECT_EQ(context.GetTextColour(true), 0xffffff);
        // The first flag decides here: with true the frame has the background's colour, 0, and
        // with false a grey.
        EXPECT_EQ(context.GetFrameColour(true, false), 0);
        EXPECT_EQ(context.GetFrameColour(false, false), 0x8a9196);
        EXPECT_EQ(context.logic, logicCopy);
        EXPECT_EQ(context.GetFillMode(), EvenOddRule);

        // Seven different values show which argument lands in which role: 1 and 2 are the
        // background for false and true, 3 is the parent's background and 5 the foreground for
        // true.
        context.SetColours(1, 2, 3, 4, 5, 6, 7);
        EXPECT_EQ(context.GetBackgroundColour(), 1);
        EXPECT_EQ(context.GetFrameColour(true, true), 1);
        EXPECT_EQ(context.GetParentBackgroundColour(), 3);
        context.SetBackgroundColour(true);
        EXPECT_EQ(context.GetBackgroundColour(), 2);
        // After SetBackground the getter gives the colour just set, whichever flag went with it.
        context.SetBackground(9, false);
        EXPECT_EQ(context.GetBackgroundColour(), 9);
        context.SetBackground(8, true);
        EXPECT_EQ(context.GetBackgroundColour(), 8);
        context.SetForegroundColour(true);
        EXPECT_EQ(context.GetForegroundColour(), 5);
        context.SetFillMode(WindingRule);
        // The rule replaced is kept, so the earlier one can still be read after a change.
        EXPECT_EQ(context.previousFillRule, EvenOddRule);
        EXPECT_EQ(context.GetFillMode(), WindingRule);

        // The same context is bound to another control, and its device must follow to that
        // control's window.
        context.InitDrawing(&b, nullptr);
        EXPECT_EQ(context.GetDevice()->GetDrawable(), second);
        EXPECT_EQ(context.control, &b);
        context.CleanDrawing();
        EXPECT_EQ(context.GetDevice(), nullptr);
        // With no device left, drawing and choosing a colour must both do nothing.
        context.FillRect(0, 0, 10, 10);
        context.SetForegroundColour(false);
        // The test destroys the windows itself, so the controls must no longer name them when they
        // go.
        a.window = b.window = 0;
    }
    XDestroyWindow(display, first);
    XDestroyWindow(display, second);
    // Errors arrive late; the round trip makes sure that any have come in before they are counted.
    XSync(display, False);
    EXPECT_EQ(pwtest::XErrorCount(), 0);
}

} // namespace
