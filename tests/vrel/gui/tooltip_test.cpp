// Tool tips: layout of their text, placement and flips at the desktop's edges, the arrow, the switch.
#include <gtest/gtest.h>

#include <string>

#include "Fixture.h"
#include "OnScreen.h"
#include "editor/SStaticData.h"
#include "vrel/gui/SToolTip.h"
#include "vrel/gui/SToolTipData.h"
#include "vrel/gui/context/SDrawFont.h"

using namespace pwtest;
using vrel::gui::Point;
using vrel::gui::Rectangle;
using vrel::gui::STextObjectX;
using vrel::gui::SToolTip;
using vrel::gui::SToolTipData;

namespace {

// The fixture adds one tool tip object, attached to the panel, to the toolkit fixture. The tests
// take their expected sizes from the tip's own font, so they hold for whatever font the server
// supplies.
class ToolTipTest : public ToolkitTest {
protected:
    void SetUp() override
    {
        ToolkitTest::SetUp();
        tip = new SToolTip(panel, false);
        // A fatal failure in SetUp makes the test framework skip the test body, so the tests may
        // use the font's metrics without checking for null again.
        ASSERT_NE(tip->normalFont->Info(), nullptr);
        const XFontStruct* fs = tip->normalFont->Info();
        lineHeight = fs->ascent + fs->descent;
    }

    // Gives the advance width of one line in the normal font, the sum of the character widths and
    // not the extent of the inked pixels. It does not split at line breaks, so callers pass a
    // single line.
    int TextWidth(const std::string& s) const
    {
        int dir = 0;
        int asc = 0;
        int desc = 0;
        XCharStruct overall{};
        XTextExtents(tip->normalFont->Info(), s.data(), static_cast<int>(s.size()), &dir, &asc,
                     &desc, &overall);
        return overall.width;
    }

    STextObjectX* Line(SToolTipData* d, int i)
    {
        // An index past the last line throws instead of reading beyond the list. The cast is
        // unchecked, so the object at that index must be a text line.
        return static_cast<STextObjectX*>(d->objects.at(static_cast<std::size_t>(i)).get());
    }

    // A control of its own at a root position, for the edges of the desktop.
    Probe* At(int x, int y, const char* text, int placement)
    {
        // Without a parent the coordinates count from the root window. The control still joins the
        // panel's children afterwards, which lets a test drop it again through the panel.
        auto* c = new Probe(&globals, nullptr, 50, "edge", 0x400100, x, y, 100, 40, 0, false);
        c->Show();
        panel->Add(c);
        c->SetTooltip(tip, text, placement);
        host.Pump();
        return c;
    }

    SToolTip* tip = nullptr;
    int lineHeight = 0;
};

} // namespace

TEST_F(ToolTipTest, OneLineTextSizesTheTip)
{
    const std::string text = "Action: Copy Preset";
    const int w = TextWidth(text);
    a->SetTooltip(tip, text.c_str(), 0);
    SToolTipData* d = a->tooltipData;
    ASSERT_NE(d, nullptr);
    // The width is 24 on either side of the text. The height is 6 above, the text block of one
    // line plus 4, and 10 below: a 13 pixel line gives a block from 6 to 23 in a tip 33 high.
    EXPECT_EQ(d->width, w + 48);
    EXPECT_EQ(d->height, lineHeight + 20);
    ASSERT_EQ(d->objects.size(), 1u);
    // Centred in the tip: 24 in from the left, 6 down.
    EXPECT_EQ(d->tipBounds, (Rectangle{24, 6, 24 + w, 6 + lineHeight + 4}));
    EXPECT_EQ(Line(d, 0)->font, tip->normalFont);
    tip->Open(d, Point{300, 300});
    // Open takes the point as the tip's top left corner as it stands; flips and edge limits come
    // from Placement, which is not involved here.
    EXPECT_EQ(tip->Rect(), (Rectangle{300, 300, 300 + w + 48, 300 + lineHeight + 20}));
    EXPECT_TRUE(tip->shown);
    tip->Close();
    EXPECT_FALSE(tip->shown);
}

TEST_F(ToolTipTest, ActionLineIsHighlightedAndTheSecondMayBeBold)
{
    for (bool bold : {false, true}) {
        // Set before the text is attached, because the line's font is checked straight after
        // SetTooltip.
        tip->secondLineBold = bold;
        a->SetTooltip(tip, "Action:\nCopy Preset", 0);
        SToolTipData* d = a->tooltipData;
        ASSERT_EQ(d->objects.size(), 2u);
        EXPECT_EQ(Line(d, 0)->text.c_str(), std::string("Action:"));
        EXPECT_EQ(Line(d, 1)->text.c_str(), std::string("Copy Preset"));
        EXPECT_EQ(Line(d, 0)->textColour, tip->firstLineColour);
        EXPECT_EQ(Line(d, 1)->textColour, tip->tipTextColour);
        EXPECT_EQ(Line(d, 1)->font, bold ? tip->boldFont : tip->normalFont);
        // Both lines take the width of the wider one and share the block.
        const int w = TextWidth("Copy Preset");
        EXPECT_EQ(Line(d, 0)->rect.Width(), w);
        EXPECT_EQ(Line(d, 1)->rect.Width(), w);
        EXPECT_EQ(Line(d, 0)->rect.bottom, Line(d, 1)->rect.top);
        // The 4 extra pixels are added once for the block and not for each line: with 13 pixel
        // lines, two lines give 30 and three give 43.
        EXPECT_EQ(d->tipBounds.Height(), 2 * lineHeight + 4);
    }
    // An empty line between two takes the height of the line before it.
    a->SetTooltip(tip, "Option:\n\nOn", 0);
    EXPECT_EQ(a->tooltipData->objects.size(), 2u) << "empty pieces make no line";
    EXPECT_EQ(a->tooltipData->tipBounds.Height(), 3 * lineHeight + 4);
}

TEST_F(ToolTipTest, AttachingTwiceRegistersOnceAndReplacesTheContent)
{
    a->SetTooltip(tip, "first", 0);
    a->SetTooltip(tip, "second", 0);
    b->SetTooltip(tip, "other", 0);
    // The list keeps the order of first attachment, and the second call for the same control adds
    // no entry.
    EXPECT_EQ(tip->registeredControls, (std::vector<vrel::gui::SControl*>{a, b}));
    EXPECT_EQ(Line(a->tooltipData, 0)->text.c_str(), std::string("second"));
}

TEST_F(ToolTipTest, ToggleSwitchesEveryRegisteredControlAndTheIndicator)
{
    a->SetTooltip(tip, "a", 0);
    b->SetTooltip(tip, "b", 0);
    EXPECT_FALSE(a->HasState(vrel::gui::stateTooltip)) << "tool tips start off";
    EXPECT_EQ(tip->indicatorColour, statdata.Colour(colourAccent));
    tip->ToggleTooltips();
    EXPECT_TRUE(a->HasState(vrel::gui::stateTooltip));
    EXPECT_TRUE(b->HasState(vrel::gui::stateTooltip));
    EXPECT_EQ(tip->indicatorColour, statdata.Colour(colourSignal));
    tip->ToggleTooltips();
    EXPECT_FALSE(a->HasState(vrel::gui::stateTooltip));
    EXPECT_FALSE(b->HasState(vrel::gui::stateTooltip));
    EXPECT_FALSE(panel->HasState(vrel::gui::stateTooltip)) << "only registered controls";
    EXPECT_EQ(tip->indicatorColour, statdata.Colour(colourAccent));
}

namespace {

// Names the edge of the tip that carries the arrow, not where the tip lies: a tip above its
// control has its arrow at Down.
enum class Side { Down, Up, Left, Right };

// The arrow's tip pixel for a side of a tip of size (W, H).
Point ArrowPixel(Side s, int W, int H)
{
    // For a tip of 200 x 50 the pixels are (100, 47) for Down, (100, 3) for Up, (3, 25) for Left
    // and (197, 25) for Right.
    switch (s) {
    case Side::Down:
        return {W >> 1, H - 3};
    case Side::Up:
        return {W >> 1, 3};
    case Side::Left:
        return {3, H >> 1};
    case Side::Right:
        return {W - 3, H >> 1};
    }
    return {};
}

} // namespace

// The desktop is the 1280 x 1024 screen; each control is 100 x 40.
TEST_F(ToolTipTest, PlacementFlipsAtEachEdgeAndTheArrowPointsAtTheControl)
{
    const std::string text = "Action:\nReset the preset";
    const int w = TextWidth("Reset the preset") + 48;
    const int h = 2 * lineHeight + 4 + 16;
    // Placement 0 is above, 1 right, 2 below and 3 left, each with a gap of 3. With w = 150, a
    // control at x = 500 centres its tip at 500 + (-50 >> 1) = 475. Above a control at y = 5 there
    // is no room, so the tip flips to 5 + 40 + 3 = 48. Along the other axis it is only pushed
    // inside: at x = 0 the centred -25 becomes 0, and flipped stays false.
    struct Case {
        const char* what;
        int x, y, placement;
        bool flipped;
        Point at;
        Side arrow;
    } cases[] = {
        {"above", 500, 500, 0, false, {500 + ((100 - w) >> 1), 500 - h - 3}, Side::Down},
        {"above at the top", 500, 5, 0, true, {500 + ((100 - w) >> 1), 48}, Side::Up},
        {"below", 500, 500, 2, false, {500 + ((100 - w) >> 1), 543}, Side::Up},
        {"below at the bottom",
         500,
         1000,
         2,
         true,
         {500 + ((100 - w) >> 1), 1000 - h - 3},
         Side::Down},
        {"right", 500, 500, 1, false, {603, 500 + ((40 - h) >> 1)}, Side::Left},
        {"right at the right edge",
         1200,
         500,
         1,
         true,
         {1200 - w - 3, 500 + ((40 - h) >> 1)},
         Side::Right},
        {"left", 500, 500, 3, false, {500 - w - 3, 500 + ((40 - h) >> 1)}, Side::Right},
        {"left at the left edge", 2, 500, 3, true, {105, 500 + ((40 - h) >> 1)}, Side::Left},
        {"above at the left edge", 0, 500, 0, false, {0, 500 - h - 3}, Side::Down},
        {"above at the right edge", 1220, 500, 0, false, {1280 - w, 500 - h - 3}, Side::Down},
        {"above in the top left corner", 0, 0, 0, true, {0, 43}, Side::Up},
    };
    ASSERT_GT(w, 100) << "wider than the control, so the side edges matter";
    for (const Case& c : cases) {
        Probe* control = At(c.x, c.y, text.c_str(), c.placement);
        SToolTipData* d = control->tooltipData;
        // Placement also sets flipped on the tip, so the flag is read only after this call.
        const Point at = tip->Placement(d);
        EXPECT_EQ(tip->flipped, c.flipped) << c.what;
        EXPECT_EQ(at, c.at) << c.what;
        EXPECT_GE(at.x, 0) << c.what;
        EXPECT_GE(at.y, 0) << c.what;
        EXPECT_LE(at.x + w, 1280) << c.what;
        EXPECT_LE(at.y + h, 1024) << c.what;

        // Opens the tip directly, so the pixels can be checked although the tool tip switch is
        // still off.
        control->ShowTooltip(at);
        host.Pump();
        const Pixels p = Grab(host.display, tip->window);
        // The pixel index below uses w as the row length, so a wrong size has to stop the test
        // before any lookup.
        ASSERT_EQ(p.width, w) << c.what;
        ASSERT_EQ(p.height, h) << c.what;
        for (Side s : {Side::Down, Side::Up, Side::Left, Side::Right}) {
            const Point px = ArrowPixel(s, w, h);
            // Pixels lie row by row: (100, 3) in a tip 200 wide is entry 700. All four spots are
            // looked at, so an arrow on a wrong side fails as well as a lacking one.
            const bool orange = p.values[static_cast<std::size_t>(px.y * w + px.x)]
                                == static_cast<unsigned long>(tip->arrowColour);
            EXPECT_EQ(orange, s == c.arrow) << c.what << ", side " << static_cast<int>(s);
        }
        control->HideTooltip();
        panel->Remove(control, true);
    }
}

TEST_F(ToolTipTest, EnteringShowsTheTipOnlyWhenSwitchedOnAndLeavingHidesIt)
{
    a->SetTooltip(tip, "Action:\nCopy Preset", 0);
    host.MoveTo(a->window, 20, 20);
    EXPECT_FALSE(tip->shown) << "tool tips are off";
    // The pointer has to leave first: the server reports an enter only when the pointer crosses
    // into the window, and switching the tips on does not move it.
    host.MoveTo(host.top, 600, 400);
    tip->ToggleTooltips();
    host.MoveTo(a->window, 20, 20);
    EXPECT_TRUE(tip->shown);
    EXPECT_EQ(tip->currentData, a->tooltipData);
    XWindowAttributes attrs{};
    XGetWindowAttributes(host.display, tip->window, &attrs);
    // Asks the server as well as the toolkit's own flag; viewable means the window and all its
    // ancestors are mapped.
    EXPECT_EQ(attrs.map_state, IsViewable);
    // a sits at the top of the screen: its tip opens below it.
    EXPECT_TRUE(tip->flipped);
    // The control's top, its height and the gap: 63.
    EXPECT_EQ(tip->Rect().top, 10 + 50 + 3);
    host.MoveTo(host.top, 600, 400);
    EXPECT_FALSE(tip->shown);
    // Onto the tip itself: the control is left, the tip closes.
    host.MoveTo(a->window, 20, 20);
    ASSERT_TRUE(tip->shown);
    host.MoveTo(tip->window, 5, 5);
    EXPECT_FALSE(tip->shown);
}

TEST_F(ToolTipTest, ContentGoingWithItsControlLeavesTheTipSound)
{
    Probe* c = Child(60, 260, 10, 100, 50);
    c->SetTooltip(tip, "going", 0);
    c->ShowTooltip(Point{10, 10});
    ASSERT_EQ(tip->currentData, c->tooltipData);
    // The control goes while the tip is open on its content, so the tip must close, drop its
    // pointer to that content and unregister the control.
    panel->Remove(c, true);
    EXPECT_FALSE(tip->shown);
    EXPECT_EQ(tip->currentData, nullptr);
    EXPECT_EQ(tip->registeredControls.size(), 0u);
    // Nothing is expected of the result: the call walks the registered controls and would touch
    // the deleted one if it were still listed.
    tip->ToggleTooltips();
}
