// The button's painting in each state, and the value operations the mouse table builds on.
#include <functional>

#include "WidgetFixture.h"
#include "vrel/gui/SButton.h"
#include "vrel/gui/SCOL.h"
#include "vrel/gui/context/SDrawFont.h"

using namespace pwtest;
using namespace vrel::gui;
using Button = SButton<false>;

namespace {

// Each picture is 4 x 4 in a single colour, so any one pixel inside it tells which of the two was
// painted.
const char* const upXpm[] = {"4 4 1 1", "u c #102030", "uuuu", "uuuu", "uuuu", "uuuu"};
const char* const downXpm[] = {"4 4 1 1", "d c #A0B0C0", "dddd", "dddd", "dddd", "dddd"};

// All values differ, so a pixel or a count in one colour can't be mistaken for another part of the
// button.
struct Colours {
    int bg = SCOL(40, 80, 120);
    int bgOn = SCOL(0, 200, 100);
    int parentBg = SCOL(200, 10, 10);
    int text = SCOL(250, 250, 0);
    int textOn = SCOL(255, 255, 255);
    int dim = SCOL(90, 90, 90);
    int frame = SCOL(0, 0, 250);
    int frameOn = SCOL(250, 120, 0);
    int frameOff = SCOL(0, 100, 0);
    int hoverOff = SCOL(250, 0, 250);
    int hoverOn = SCOL(0, 250, 250);
    int light = SCOL(250, 250, 250);
};

// One state of the button and what must be seen in it. The setup runs on a button already shown;
// each pixel entry is x, y and the expected colour.
struct LookCase {
    const char* name;
    int style;
    std::function<void(Button*)> setup;
    std::vector<std::tuple<int, int, int>> pixels;
    int textColour; // -1: no text expected
    int notText;    // -1: not checked
    // Text ink must (or must not) reach the left strip x < 14.
    int leftInk = -1;
};

class ButtonTest : public WidgetTest {
protected:
    // The button is 60 x 30, which is why (59, 29) is its last pixel in the tables, and it starts
    // switched off. Each part gets a colour of its own.
    Button* Make(int style)
    {
        auto* b = new Button(&globals, panel, 40, "button", style, 50, 50, 60, 30, 0, false);
        b->SetColours(k.bg, k.bgOn, k.parentBg, 0, 0, k.text, k.textOn);
        b->SetFrameColour(k.frame, k.frameOn, k.frameOff);
        // A narrow letter, so that its ink stays clear of the left strip and the wide alternative
        // text can be told from it.
        b->SetLabel("i", statdata.FindFont(10, true, false), 0);
        b->SetLabelColours(k.text, k.dim);
        b->SetLabelColourActive(k.textOn);
        b->SetHoverColours(k.hoverOff, k.hoverOn);
        b->SetType(4);
        return b;
    }
    Colours k;
};

} // namespace

TEST_F(ButtonTest, EachStatePaintsItsColours)
{
    // The highlight case captures this by reference, so it has to live as long as the table does.
    const Colours& c = k;
    // Pixel (5, 5) shows the background and (0, 0) the border. On the border a highlight wins over
    // hovering and hovering over the frame. Any positive value gives the background for on, but
    // the active text colour needs exactly 1: value 5 paints bgOn with the ordinary text colour,
    // and -3 counts as off. Rounded buttons show the parent's colour in the corner, so their frame
    // is looked for at (30, 0), in the middle of the top edge.
    const LookCase cases[] = {
        {"off", 0, [](Button*) {}, {{5, 5, c.bg}, {0, 0, c.parentBg}, {59, 29, c.parentBg}},
         c.text, c.textOn},
        {"on", 0, [](Button* b) { b->SetValue(1, false); }, {{5, 5, c.bgOn}, {0, 0, c.parentBg}},
         c.textOn, c.text},
        {"on with another value", 0, [](Button* b) { b->SetValue(5, false); },
         {{5, 5, c.bgOn}}, c.text, c.textOn},
        {"negative value is off", 0, [](Button* b) { b->SetValue(-3, false); },
         {{5, 5, c.bg}}, c.text, c.textOn},
        {"hovered off", 0, [](Button* b) { b->hovering = true; }, {{0, 0, c.hoverOff}}, c.text,
         c.textOn},
        {"hovered on", 0,
         [](Button* b) {
             // Written straight into the field, which spares the test a real pointer over the
             // button.
             b->hovering = true;
             b->SetValue(1, false);
         },
         {{0, 0, c.hoverOn}, {5, 5, c.bgOn}}, c.textOn, c.text},
        {"framed off", styleOutlineFrame, [](Button*) {}, {{0, 0, c.frame}, {59, 29, c.frame}},
         c.text, c.textOn},
        {"framed on", styleOutlineFrame, [](Button* b) { b->SetValue(1, false); },
         {{0, 0, c.frameOn}, {5, 5, c.bgOn}}, c.textOn, c.text},
        {"framed and hovered", styleOutlineFrame, [](Button* b) { b->hovering = true; },
         {{0, 0, c.hoverOff}}, c.text, c.textOn},
        {"disabled", styleOutlineFrame, [](Button* b) { b->Enable(false); },
         {{0, 0, c.frameOff}, {5, 5, c.bg}}, c.dim, c.text},
        {"disabled on", styleOutlineFrame,
         [](Button* b) {
             // Switched on before it is disabled: the background keeps the colour for on while
             // text and frame turn to their disabled colours.
             b->SetValue(1, false);
             b->Enable(false);
         },
         {{0, 0, c.frameOff}, {5, 5, c.bgOn}}, c.dim, c.textOn},
        {"rounded", styleRounded, [](Button*) {},
         {{0, 0, c.parentBg}, {30, 0, c.parentBg}, {5, 15, c.bg}}, c.text, c.textOn},
        {"rounded framed on", styleRounded | styleOutlineFrame,
         [](Button* b) { b->SetValue(1, false); },
         {{0, 0, c.parentBg}, {30, 0, c.frameOn}, {5, 15, c.bgOn}}, c.textOn, c.text},
        {"highlighted over hover", styleOutlineFrame,
         [&](Button* b) {
             b->hovering = true;
             b->Highlight(true, c.light, 0, 0);
         },
         {{0, 0, c.light}}, c.text, c.textOn},
        {"alternative text while on", 0,
         [](Button* b) {
             // Five wide letters reach into the strip left of x = 14, which the plain label leaves
             // empty. That is how leftInk tells the two texts apart.
             b->SetLabelAlternative("WWWWW", true);
             b->SetValue(1, false);
         },
         {{5, 5, c.bgOn}}, c.textOn, c.text, 1},
        {"alternative text not while off", 0,
         [](Button* b) { b->SetLabelAlternative("WWWWW", true); }, {{5, 5, c.bg}}, c.text,
         c.textOn, 0},
        {"bitmaps", 0,
         [](Button* b) {
             b->SetBitmaps(const_cast<char**>(upXpm), const_cast<char**>(downXpm), 0, 0);
         },
         {{1, 1, SCOL(0x10, 0x20, 0x30)}, {3, 3, SCOL(0x10, 0x20, 0x30)}}, -1, -1},
        {"bitmaps on", 0,
         [](Button* b) {
             // The same pair as in the case before, with value 1: now the second picture must be
             // the one painted.
             b->SetBitmaps(const_cast<char**>(upXpm), const_cast<char**>(downXpm), 0, 0);
             b->SetValue(1, false);
         },
         {{1, 1, SCOL(0xa0, 0xb0, 0xc0)}}, -1, -1},
    };
    for (const LookCase& lc : cases) {
        SCOPED_TRACE(lc.name);
        // A fresh button for each case, so no state carries over from the one before.
        Button* b = Place(Make(lc.style));
        lc.setup(b);
        // Needed because some setups write fields directly, which by itself causes no repaint.
        b->Refresh();
        host.Pump();
        for (auto [x, y, colour] : lc.pixels)
            EXPECT_EQ(PixelAt(b->window, x, y), Px(colour)) << "at " << x << "," << y;
        // Cases with bitmaps use -1 here, as no label is expected in them.
        if (lc.textColour >= 0) {
            EXPECT_GT(CountColour(b->window, 60, 30, lc.textColour), 0);
        }
        // Bitmaps paint only their own 4 x 4 pixels.
        if (lc.notText >= 0) {
            EXPECT_EQ(CountColour(b->window, 60, 30, lc.notText), 0);
        }
        if (lc.leftInk >= 0) {
            // Compares two truths: ink in the strip must be there for 1 and absent for 0.
            EXPECT_EQ(CountColour(b->window, 14, 30, lc.textColour) > 0, lc.leftInk == 1);
        }
        panel->Remove(b, true);
        host.Pump();
    }
}

TEST_F(ButtonTest, BitmapsThatDoNotDecodeLeaveTheColouredLook)
{
    const char* const broken[] = {"broken"};
    Button* b = Place(Make(0));
    // The first picture is valid and the second is not. The pair counts as a whole, so the good
    // one is dropped too and the button keeps its colours.
    b->SetBitmaps(const_cast<char**>(upXpm), const_cast<char**>(broken), 0, 0);
    EXPECT_EQ(b->buttonType & buttonBitmaps, 0);
    EXPECT_EQ(b->upBitmap, nullptr);
    // A failed attempt must not stand in the way of a later good pair.
    b->SetBitmaps(const_cast<char**>(upXpm), const_cast<char**>(downXpm), 0, 0);
    EXPECT_NE(b->buttonType & buttonBitmaps, 0);
    // Passing null for both takes the bitmaps away again and clears the type bit.
    b->SetBitmaps(nullptr, nullptr);
    EXPECT_EQ(b->buttonType & buttonBitmaps, 0);
    b->Refresh();
    host.Pump();
    EXPECT_EQ(PixelAt(b->window, 5, 5), Px(k.bg));
}

TEST_F(ButtonTest, ToggleNotifiesSwitchingOffOnlyWhenItsTypeAsks)
{
    // The type is a set of bits. Each case toggles twice, on and off again, and lists the events
    // that must arrive.
    struct Case {
        int type;
        std::vector<Received> sent;
    } cases[] = {
        {4, {}},
        {2 | 4, {}},
        {0x40, {}},
        {0, {}},
    };
    // The sender stays null for now, since the button doesn't exist yet; the loop fills it in. The
    // last number is the value after the toggle.
    cases[0].sent = {{eventClick, 1, 1, nullptr}, {eventClick, 1, 0, nullptr}};
    cases[1].sent = {{eventClick, 1, 1, nullptr}, {eventClick, 1, 0, nullptr}};
    cases[2].sent = {{eventClick, 1, 1, nullptr}, {eventClick, 1, 0, nullptr}};
    // With no type bit set the second toggle still switches off, but reports nothing.
    cases[3].sent = {{eventClick, 1, 1, nullptr}};
    for (Case& c : cases) {
        SCOPED_TRACE(c.type);
        Button* b = Place(Make(0));
        b->SetType(c.type);
        b->Toggle();
        b->Toggle();
        for (Received& r : c.sent) r.sender = b;
        EXPECT_EQ(panel->received, c.sent);
        // Back at 0 in every case, including the one that kept silent about it.
        EXPECT_EQ(b->GetValue(), 0);
        panel->Remove(b, true);
        // These records hold the address of the button just removed.
        panel->received.clear();
    }
}

TEST_F(ButtonTest, ResetAndClearState)
{
    Button* b = Place(Make(0));
    // Sets the value without an event, so the one compared below can only come from Reset.
    b->SetValue(1, false);
    b->Reset();
    EXPECT_EQ(panel->received, (std::vector<Received>{{eventClick, 1, 0, b}}));
    panel->received.clear();
    // Clearing a held push button drops it silently and repaints it off at once.
    b->SetType(2);
    b->SetValue(1, false);
    // Paints the button in its state for on, so that the colour read after ClearState shows a real
    // change.
    host.Pump();
    b->hovering = true;
    b->ClearState();
    EXPECT_EQ(b->GetValue(), 0);
    EXPECT_FALSE(b->hovering);
    EXPECT_TRUE(panel->received.empty());
    // No pump comes between ClearState and this read, so the repaint can't have waited for a later
    // event.
    EXPECT_EQ(PixelAt(b->window, 5, 5), Px(k.bg));
    // A toggle keeps its value.
    b->SetType(4);
    b->SetValue(1, false);
    b->ClearState();
    EXPECT_EQ(b->GetValue(), 1);
}

TEST_F(ButtonTest, ARepeatedValueRequestsNoRepaint)
{
    Button* b = Place(Make(0));
    b->SetValue(1, false);
    // XNextRequest gives the serial number of the next request on this connection. If it hasn't
    // moved, nothing was sent in between, not even a request to clear the window.
    const unsigned long before = XNextRequest(host.display);
    EXPECT_FALSE(b->SetValue(1, true));
    EXPECT_EQ(XNextRequest(host.display), before);
    EXPECT_TRUE(b->SetValue(0, false));
    // A real change costs one request. The painting itself would take more, so it is left for
    // later; a pump before this line would spoil the count.
    EXPECT_EQ(XNextRequest(host.display), before + 1);
    EXPECT_TRUE(panel->received.empty());
}
