// The value range operations, the dial's painting in its states and the texts it shows for values.
#include <climits>
#include <cstring>
#include <functional>

#include "WidgetFixture.h"
#include "vrel/gui/SCOL.h"
#include "vrel/gui/SDial.h"
#include "vrel/gui/context/SDrawFont.h"

using namespace pwtest;
using namespace vrel::gui;
using Dial = SDial<int>;

// Works on the bare value class, without a widget or a display.
TEST(ValueRange, RangeOperationsKeepTheDefaultInsideAndNeverClipTheValue)
{
    // The default is pulled into the range, while the value stays as it is. The middle is rounded
    // down: -5 to 4 gives -1, and 7 to 10 gives 8. The scale is one over the width of the range,
    // with 1 for an empty range, where a division would fail. Moving a single bound leaves the
    // scale as SetValueRange computed it. The widest range is 4294967295 wide, more than an int
    // can hold.
    struct Case {
        const char* name;
        std::function<void(SIControllable<int>&)> apply;
        int value, def, min, max, med;
        float scale;
    } cases[] = {
        {"empty range", [](auto& r) { r.SetValueRange(0, 0, 5); }, 0, 0, 0, 0, 0, 1.0f},
        {"default above", [](auto& r) { r.SetValueRange(0, 10, 20); }, 0, 10, 0, 10, 5, 0.1f},
        {"default below", [](auto& r) { r.SetValueRange(-5, 4, -9); }, 0, -5, -5, 4, -1, 1 / 9.0f},
        {"raising the minimum drags the default",
         [](auto& r) {
             // The default of 5 falls below the new minimum of 7 and must move up to it.
             r.SetValueRange(0, 10, 5);
             r.SetValueMin(7);
         },
         0, 7, 7, 10, 8, 0.1f},
        {"lowering the maximum drags the default",
         [](auto& r) {
             r.SetValueRange(0, 10, 7);
             r.SetValueMax(3);
         },
         0, 3, 0, 3, 1, 0.1f},
        {"the value stays outside",
         [](auto& r) {
             // 500 is set first, and the range of 0 to 10 that follows must not pull it back.
             r.SetValue(500, false);
             r.SetValueRange(0, 10, 1);
         },
         500, 1, 0, 10, 5, 0.1f},
        {"clipped setting", [](auto& r) {
             r.SetValueRange(0, 10, 1);
             // 200 is cut to 10, which is a change. 11 is cut to 10 as well, so the second call
             // finds nothing to change and returns false.
             EXPECT_TRUE(r.SetValueClipped(200));
             EXPECT_FALSE(r.SetValueClipped(11));
         },
         10, 1, 0, 10, 5, 0.1f},
        {"to the middle directly", [](auto& r) {
             r.SetValueRange(0, 9, 1);
             // The middle of 0 to 9 is 4. The second call asks for the value already set and so
             // returns false.
             EXPECT_TRUE(r.SetValueMed());
             EXPECT_FALSE(r.SetValueMed());
         },
         4, 1, 0, 9, 4, 1 / 9.0f},
        {"reset to the default", [](auto& r) {
             r.SetValueRange(0, 9, 3);
             // Moves the value away from the default of 3, or Reset would have nothing to show.
             r.SetValue(8, false);
             r.Reset();
         },
         3, 3, 0, 9, 4, 1 / 9.0f},
        {"the widest range", [](auto& r) { r.SetValueRange(INT_MIN, INT_MAX, 0); }, 0, 0, INT_MIN,
         INT_MAX, -1, 1.0f / 4294967295.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SIControllable<int> r;
        c.apply(r);
        EXPECT_EQ(r.GetValue(), c.value);
        EXPECT_EQ(r.GetValueDef(), c.def);
        EXPECT_EQ(r.GetValueMin(), c.min);
        EXPECT_EQ(r.GetValueMax(), c.max);
        EXPECT_EQ(r.GetValueMed(), c.med);
        // Compared with a small tolerance, since fractions such as 1/9 have no exact binary form.
        EXPECT_FLOAT_EQ(r.valueScale, c.scale);
    }
}

namespace {

// All different, so that each count or bounding box picks out one part of the dial.
struct Colours {
    int bg = SCOL(40, 80, 120);
    int parentBg = SCOL(200, 10, 10);
    int text = SCOL(250, 250, 0);
    int dim = SCOL(90, 90, 90);
    int handle = SCOL(0, 0, 160);
    int outline = SCOL(0, 250, 0);
    int hovered = SCOL(250, 0, 250);
    int special = SCOL(255, 128, 0);
};

class DialTest : public WidgetTest {
protected:
    // A dial of 40 x 30 that starts at 42. The choice of label background is a parameter because
    // the constructor takes it, so a case can't set it afterwards.
    Dial* Make(int style, bool labelBackground = false)
    {
        auto* d = new Dial(&globals, panel, 50, "dial", style, 50, 50, 40, 30, labelBackground,
                           true, 0, 42, 0, 127, 0);
        d->SetColours(k.bg, k.bg, k.parentBg, 0, 0, k.text, k.text);
        // With an empty label the number is the only thing painted in the text colour, as InkOf
        // and the colour counts need.
        d->SetLabel("", Font(), 0);
        d->SetValueFont(Font());
        d->SetLabelColours(k.text, k.dim);
        d->SetHoverColours(k.outline, k.hovered);
        d->SetControlColours(0, 0, 0, k.handle);
        return d;
    }
    context::SDrawFont* Font() { return statdata.FindFont(10, true, false); }

    // Bounding box of the pixels in a colour.
    Rectangle InkOf(Window w, int colour)
    {
        XSync(host.display, False);
        XImage* image = XGetImage(host.display, w, 0, 0, 40, 30, AllPlanes, ZPixmap);
        // Starts inside out, so that the first pixel found sets all four sides. Without a match
        // right stays below left, which a caller can test for.
        Rectangle box{40, 30, -1, -1};
        for (int y = 0; y < 30; ++y)
            for (int x = 0; x < 40; ++x)
                if ((XGetPixel(image, x, y) & 0xffffff) == Px(colour)) {
                    box.left = std::min(box.left, x);
                    box.top = std::min(box.top, y);
                    // Right and bottom lie one past the last pixel, so their distance to the
                    // dial's size is the free room on that side.
                    box.right = std::max(box.right, x + 1);
                    box.bottom = std::max(box.bottom, y + 1);
                }
        XDestroyImage(image);
        return box;
    }

    Colours k;
};

// One look of the dial: how it is made, what is changed once it is shown, and the colours that
// must and must not appear.
struct LookCase {
    const char* name;
    int style;
    bool labelBackground;
    std::function<void(Dial*)> setup;
    std::vector<std::tuple<int, int, int>> pixels;
    int textColour;
    int notText;
};

} // namespace

TEST_F(DialTest, EachStatePaintsItsColours)
{
    const Colours& c = k;
    // The plain handle already covers (5, 5). With the smaller handle from (10, 5) to (30, 25),
    // the pixel at (3, 15) falls beside it and shows the background, while (11, 15) falls inside.
    const LookCase cases[] = {
        {"plain", 0, false, [](Dial*) {}, {{0, 0, c.outline}, {39, 29, c.outline}, {5, 5, c.handle}},
         c.text, c.dim},
        {"hovered", 0, false, [](Dial* d) { d->hovering = true; },
         {{0, 0, c.hovered}, {5, 5, c.handle}}, c.text, c.dim},
        {"disabled", 0, false, [](Dial* d) { d->Enable(false); }, {{5, 5, c.handle}}, c.dim,
         c.text},
        {"special colour for its value", 0, false,
         [](Dial* d) {
             // The special colour needs both the flag and a matching value, so the dial is moved
             // from 42 to 0.
             d->useSpecialColour = true;
             d->specialValue = 0;
             d->SetValue(0, false);
         },
         {{5, 5, c.handle}}, c.special, c.text},
        {"special colour not for other values", 0, false,
         [](Dial* d) {
             // Here the value stays at 42 and doesn't match 0, so the number keeps its normal
             // colour.
             d->useSpecialColour = true;
             d->specialValue = 0;
         },
         {{5, 5, c.handle}}, c.text, c.special},
        {"rounded", styleRounded, false, [](Dial*) {},
         {{0, 0, c.parentBg}, {20, 0, c.outline}, {5, 5, c.handle}}, c.text, c.dim},
        {"smaller handle", 0, false,
         [](Dial* d) { d->handleRect = Rectangle{10, 5, 30, 25}; },
         {{3, 15, c.bg}, {11, 15, c.handle}, {0, 15, c.outline}}, c.text, c.dim},
        {"label background", 0, true,
         [](Dial* d) { d->handleRect = Rectangle{10, 5, 30, 25}; },
         {{3, 15, c.bg}, {11, 15, c.handle}, {0, 0, c.outline}}, c.text, c.dim},
    };
    for (const LookCase& lc : cases) {
        SCOPED_TRACE(lc.name);
        Dial* d = Make(lc.style, lc.labelBackground);
        // Given to every case; it has no effect on those that leave useSpecialColour off, as their
        // counts of the text colour show.
        d->specialColour = k.special;
        Place(d);
        lc.setup(d);
        // Fields such as hovering and handleRect are written directly, so the repaint has to be
        // asked for.
        d->Refresh();
        host.Pump();
        for (auto [x, y, colour] : lc.pixels)
            EXPECT_EQ(PixelAt(d->window, x, y), Px(colour)) << "at " << x << "," << y;
        EXPECT_GT(CountColour(d->window, 40, 30, lc.textColour), 0);
        EXPECT_EQ(CountColour(d->window, 40, 30, lc.notText), 0);
        panel->Remove(d, true);
        host.Pump();
    }
}

TEST_F(DialTest, TheNumberIsCentredInTheHandleMovedByTheLabelOffset)
{
    Dial* d = Place(Make(0));
    // Place has already pumped the events, so the number is on the screen by now.
    const Rectangle plain = InkOf(d->window, k.text);
    d->SetLabelOffset(Point{5, 3});
    d->Refresh();
    host.Pump();
    const Rectangle moved = InkOf(d->window, k.text);
    // Rules out an empty box, whose starting values would make the comparisons below meaningless.
    ASSERT_GT(plain.right, plain.left);
    EXPECT_EQ(moved.left, plain.left + 5);
    EXPECT_EQ(moved.top, plain.top + 3);
    // Centred: as much room on either side, give or take the glyphs' bearings.
    EXPECT_NEAR(plain.left, 40 - plain.right, 2);
    // The tolerance is wider than for the sides, as digits don't fill the line from ascent to
    // descent.
    EXPECT_NEAR(plain.top, 30 - plain.bottom, 3);
}

TEST_F(DialTest, ValuesOutsideTheTextTableShowTheirNumber)
{
    Dial* d = Place(Make(0));
    // Owned by the dial, as the panel hands its tables over.
    d->valueTexts = new Dial::ValueText[3]{Dial::ValueText("off"), Dial::ValueText("on"),
                                           Dial::ValueText("auto")};
    // From here on the dial frees the array, so it has to come from new[].
    d->ownsTexts = true;
    d->valueTexts2 = new Dial::ValueText[3]{Dial::ValueText("A"), Dial::ValueText("B"),
                                            Dial::ValueText("C")};
    d->ownsTexts2 = true;
    // The range ends at 2, but the cases go beyond it on purpose: SetValue doesn't clip, so the
    // text lookup must cope with any int.
    d->SetValueRange(0, 2, 0);
    // The number of entries in each table. Values from 0 to 2 may be looked up; 3 is the first one
    // past the end.
    d->valueCount = 3;
    // The first table wins when both are switched on, so value 0 gives "off" and not "A". A
    // negative value or one past the last entry falls back to its number.
    struct Case {
        bool table1, table2;
        int value;
        const char* text;
    } cases[] = {
        {false, false, 42, "42"}, {true, false, 1, "on"},
        {true, false, 2, "auto"}, {true, false, 3, "3"},
        {true, false, -1, "-1"},  {true, false, INT_MIN, "-2147483648"},
        {false, true, 2, "C"},    {false, true, 3, "3"},
        {true, true, 0, "off"},   {true, false, INT_MAX, "2147483647"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        d->useTextTable = c.table1;
        d->useTextTable2 = c.table2;
        // Room for the longest case: "-2147483648" takes 11 characters and the terminating zero.
        char number[16];
        EXPECT_STREQ(d->TextFor(c.value, number), c.text);
        // And painted: a table read past its end would show under the sanitizers.
        d->SetValue(c.value, false);
        host.Pump();
        EXPECT_GT(CountColour(d->window, 40, 30, k.text), 0);
    }
    // A table the creator left out shows numbers too.
    d->useTextTable = true;
    d->useTextTable2 = false;
    delete[] d->valueTexts;
    // The dial still owns this pointer; null keeps it from freeing the array a second time.
    d->valueTexts = nullptr;
    char number[16];
    // 1 is within valueCount, so it is the null table that brings the number here, not the range
    // check.
    EXPECT_STREQ(d->TextFor(1, number), "1");
}

TEST_F(DialTest, WithoutABufferNothingIsPainted)
{
    Dial* d = Place(Make(0));
    // Takes away the off-screen device that Draw paints through.
    d->bufferDevice.reset();
    const unsigned long before = XNextRequest(host.display);
    d->Draw(d->client);
    // An unchanged serial number shows that Draw returned without sending the server anything.
    EXPECT_EQ(XNextRequest(host.display), before);
    // SetDoubleBuffer makes it again, at the stored size.
    d->SetDoubleBuffer();
    d->Refresh();
    host.Pump();
    EXPECT_EQ(PixelAt(d->window, 5, 5), Px(k.handle));
    // Painted off-screen first: the buffer holds the same picture.
    EXPECT_EQ(PixelAt(d->bufferBitmap->pixmap, 5, 5), Px(k.handle));
    // The outline is in the buffer too, so the border is not added on the window afterwards.
    EXPECT_EQ(PixelAt(d->bufferBitmap->pixmap, 0, 0), Px(k.outline));
}

TEST_F(DialTest, AChangeToTheSameValueRequestsNothing)
{
    Dial* d = Place(Make(0));
    const unsigned long before = XNextRequest(host.display);
    // 42 is the value the dial was made with.
    EXPECT_FALSE(d->SetValue(42, true));
    EXPECT_EQ(XNextRequest(host.display), before);
    EXPECT_TRUE(d->SetValue(43, true));
    // The change asks for a repaint with a single request, and the painting follows when the
    // events are pumped.
    EXPECT_EQ(XNextRequest(host.display), before + 1);
    host.Pump();
    // Even after the pump the panel has heard nothing, although it listens for value changes:
    // SetValue by itself reports no event.
    EXPECT_TRUE(panel->received.empty());
}
