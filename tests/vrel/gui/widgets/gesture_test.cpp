// Real mouse and keyboard input through the host-style dispatch: what each gesture sends and leaves.
#include <chrono>
#include <functional>
#include <thread>

#include "WidgetFixture.h"
#include "vrel/gui/SButton.h"
#include "vrel/gui/SCOL.h"
#include "vrel/gui/SDial.h"

using namespace pwtest;
using namespace vrel::gui;
using Button = SButton<false>;
using Dial = SDial<int>;

namespace {

// Plays scripted mouse, wheel and keyboard input on buttons and dials and compares what the panel
// receives, and the value left behind, with a table. A row holds a settings callback, a list of
// steps, the expected events and the final value; small functions build the steps, so a row reads
// like a script. Run prepares and places a widget, performs the steps in order through the
// fixture's input helpers, then checks and removes it. The rows of a test share one panel and one
// pointer, so Run moves the pointer away first and empties the panel's record last.
enum class Op { Move, Press, Release, Click, SlowClick, Control, Wheel, Program, Value, Hover };

// The meaning of a and b depends on op: coordinates for Move, the button number in a for presses
// and releases, 0 or 1 in a for Control, Wheel and Hover, and the value with its notify flag for
// Program.
struct Step {
    Op op;
    int a = 0;
    int b = 0;
};

Step MoveTo(int x, int y)
{
    return {Op::Move, x, y};
}
Step Press(int button)
{
    return {Op::Press, button};
}
Step Release(int button)
{
    return {Op::Release, button};
}
Step Click(int button)
{
    return {Op::Click, button};
}
// Far enough from the last press not to be a double click.
Step SlowClick(int button)
{
    return {Op::SlowClick, button};
}
// The bool is stored as 1 or 0 in Step::a, and Run turns it back with a != 0.
Step ControlKey(bool down)
{
    return {Op::Control, down};
}
Step Wheel(bool up)
{
    return {Op::Wheel, up};
}
// The program sets a value, as the editor's refresh does.
Step Program(int value, bool notify)
{
    return {Op::Program, value, notify};
}
// Checks in the middle of a gesture.
Step ValueIs(int value)
{
    return {Op::Value, value};
}
Step Hovering(bool on)
{
    return {Op::Hover, on};
}

// The part of a received event that differs between rows; Run checks the argument a and the sender
// separately. The defaulted comparison lets whole vectors be compared, so a missing, extra or
// swapped event fails the row.
struct Sent {
    int type;
    int b;
    bool operator==(const Sent&) const = default;
};

struct GestureCase {
    const char* name;
    // Takes the base class so that buttons and dials can share this row type; dial rows cast with
    // AsDial. It runs before the widget is placed.
    std::function<void(SControl*)> settings;
    std::vector<Step> gesture;
    std::vector<Sent> sent;
    // The holder's value once the whole gesture is over; values on the way are checked by ValueIs
    // steps.
    int value;
};

constexpr int Click3 = eventClick;
constexpr int Change5 = eventValueChange;

class GestureTest : public WidgetTest {
protected:
    // Runs one row on a fresh widget; the pointer starts outside it.
    void Run(SControl* widget, SIValueHolder<int>* holder, SIHoverable* hover, const GestureCase& c)
    {
        SCOPED_TRACE(c.name);
        // The widgets start at (50, 50) and reach at most to (110, 110), so this point is outside
        // both kinds. A pointer left there by the row before would already be over the new widget.
        host.MoveTo(panel->window, 300, 350);
        // Settings come before Place, so a style bit such as styleCapture is set before any input
        // step is played.
        c.settings(widget);
        Place(widget);
        for (const Step& s : c.gesture) {
            switch (s.op) {
            case Op::Move:
                // Coordinates count from the widget's own corner: on a 60 pixel wide button x = 59
                // is the last column and x = 60 is one beyond it.
                host.MoveTo(widget->window, s.a, s.b);
                break;
            case Op::Press:
                // The qualified name picks the fixture's member, which performs the input; the
                // free function of the same name just builds a Step.
                WidgetTest::Press(static_cast<unsigned>(s.a));
                break;
            case Op::Release:
                WidgetTest::Release(static_cast<unsigned>(s.a));
                break;
            case Op::Click:
                WidgetTest::Click(static_cast<unsigned>(s.a));
                break;
            case Op::SlowClick:
                // The wait lies in front of the click, so Click(1), SlowClick(1) gives two presses
                // at least 400 ms apart.
                std::this_thread::sleep_for(std::chrono::milliseconds(400));
                WidgetTest::Click(static_cast<unsigned>(s.a));
                break;
            case Op::Control:
                WidgetTest::ControlKey(s.a != 0);
                break;
            case Op::Wheel:
                // X reports the wheel as buttons: 4 for up and 5 for down.
                WidgetTest::Click(s.a ? 4u : 5u);
                break;
            case Op::Program:
                // Goes through the value holder interface, so the same step serves buttons and
                // dials.
                holder->SetValue(s.a, s.b != 0);
                host.Pump();
                break;
            case Op::Value:
                EXPECT_EQ(holder->GetValue(), s.a) << "during the gesture";
                break;
            case Op::Hover:
                EXPECT_EQ(hover->hovering, s.a != 0) << "during the gesture";
                break;
            }
        }
        std::vector<Sent> sent;
        // Both kinds must send 1 as the first argument and name themselves as sender; what
        // remains, type and b, is compared with the row.
        for (const Received& r : panel->received) {
            EXPECT_EQ(r.a, 1);
            EXPECT_EQ(r.sender, widget);
            sent.push_back({r.type, r.b});
        }
        EXPECT_EQ(sent, c.sent);
        EXPECT_EQ(holder->GetValue(), c.value);
        // Passing true also deletes the widget, so it must not be touched after this. The record
        // is cleared after the pump, so that nothing delivered during removal, and no pointer to
        // the deleted widget, reaches the next row.
        panel->Remove(widget, true);
        host.Pump();
        panel->received.clear();
    }
};

// Buttons are 60 x 30.
const GestureCase buttonCases[] = {
    {"push: on at the press, back silently at the release", [](SControl* w) { w->SetType(2); },
     {MoveTo(30, 15), Press(1), ValueIs(1), Release(1)}, {{Click3, 1}}, 0},
    {"push: back silently when the pointer leaves while held", [](SControl* w) { w->SetType(2); },
     {MoveTo(30, 15), Press(1), ValueIs(1), MoveTo(90, 15), ValueIs(0), Release(1)},
     {{Click3, 1}}, 0},
    {"toggle: on, then off", [](SControl* w) { w->SetType(4); },
     {MoveTo(30, 15), Click(1), SlowClick(1)}, {{Click3, 1}, {Click3, 0}}, 0},
    {"toggle: a double click is a second press", [](SControl* w) { w->SetType(4); },
     {MoveTo(30, 15), Click(1), Click(1), Click(1)}, {{Click3, 1}, {Click3, 0}, {Click3, 1}}, 1},
    {"plain type: off again silently", [](SControl* w) { w->SetType(0); },
     {MoveTo(30, 15), Click(1), SlowClick(1)}, {{Click3, 1}}, 0},
    {"inert: presses only hover", [](SControl* w) { w->SetType(1); },
     {MoveTo(30, 15), Click(1), Click(3), Click(2), Hovering(true)}, {}, 0},
    {"trigger: every press reports its button", [](SControl* w) { w->SetType(8); },
     {MoveTo(30, 15), Click(1), ValueIs(0), Click(3), Click(2), SlowClick(1)},
     {{Click3, 1}, {Click3, 3}, {Click3, 2}, {Click3, 1}}, 0},
    // With the capture the release reaches the button wherever the pointer is.
    {"the edge pixel beyond the window counts as inside",
     [](SControl* w) {
         // The last pixel of a 60 x 30 window is (59, 29). Released at (60, 30) the button still
         // hovers, released at (61, 15) it does not. The three presses toggle it to 1, 0 and 1,
         // and neither release changes the value.
         w->SetType(4);
         w->style |= styleCapture;
     },
     {MoveTo(30, 15), Press(1), MoveTo(60, 30), Release(1), Hovering(true),
      MoveTo(30, 15), SlowClick(1), MoveTo(30, 15), Press(1), MoveTo(61, 15), Release(1),
      Hovering(false)},
     {{Click3, 1}, {Click3, 0}, {Click3, 1}}, 1},
    {"values from the program: only with notification, any int",
     [](SControl* w) { w->SetType(4); },
     {Program(1, false), Program(1, true), Program(5, true), Program(-7, false),
      Program(0x7fffffff, true)},
     {{Click3, 5}, {Click3, 0x7fffffff}}, 0x7fffffff},
    {"nothing while the widget option is off",
     [](SControl* w) {
         // Even the toggling type keeps 0 and sends nothing here, whereas a dial with the option
         // off still sends its clicks.
         w->SetType(4);
         w->widgetOption = false;
     },
     {MoveTo(30, 15), Click(1)}, {}, 0},
};

// The cast has no runtime check, so it may be used just in dialCases, whose rows the Dials test
// runs on Dial objects.
Dial* AsDial(SControl* w)
{
    return static_cast<Dial*>(w);
}

// Dials are 40 x 60, range 0 to 100, value 50, default 10, the whole control
// as handle zone. Every press also sends the label's click.
const GestureCase dialCases[] = {
    {"drag up: the step distance changes nothing, one pixel more one step",
     [](SControl* w) { AsDial(w)->dragPixels = 10; },
     {MoveTo(20, 40), Press(1), MoveTo(20, 30), ValueIs(50), MoveTo(20, 29), ValueIs(51),
      MoveTo(20, 19), ValueIs(51), MoveTo(20, 18), Release(1)},
     {{Click3, 1}, {Change5, 51}, {Change5, 52}}, 52},
    {"drag down", [](SControl*) {},
     {MoveTo(20, 20), Press(1), MoveTo(20, 25), ValueIs(50), MoveTo(20, 26), Release(1)},
     {{Click3, 1}, {Change5, 49}}, 49},
    {"right button: the fine distance", [](SControl* w) { AsDial(w)->fineDragPixels = 25; },
     {MoveTo(20, 50), Press(3), MoveTo(20, 25), ValueIs(50), MoveTo(20, 24), Release(3)},
     {{Click3, 3}, {Change5, 51}}, 51},
    {"unstepped: by the motion, clipped to the top, then nothing",
     [](SControl* w) {
         // Without steps the value moves by the pixels travelled: y 40 to 33 is 7 up, and 97 + 7 =
         // 104 is clipped to 100. The further move to y 20 finds the value at its limit and sends
         // nothing.
         AsDial(w)->steppedDrag = false;
         // Set with false, so the preset itself sends no event that would show up in the row's
         // list.
         AsDial(w)->SetValue(97, false);
     },
     {MoveTo(20, 40), Press(1), MoveTo(20, 33), ValueIs(100), MoveTo(20, 20), Release(1)},
     {{Click3, 1}, {Change5, 100}}, 100},
    {"unstepped: down by the motion", [](SControl* w) { AsDial(w)->steppedDrag = false; },
     {MoveTo(20, 20), Press(1), MoveTo(20, 27), Release(1)}, {{Click3, 1}, {Change5, 43}}, 43},
    {"at the top nothing goes up", [](SControl* w) { AsDial(w)->SetValue(100, false); },
     {MoveTo(30, 40), Wheel(true), Click(2), Press(1), MoveTo(30, 10), Release(1)},
     {{Click3, 2}, {Click3, 1}}, 100},
    {"at the bottom nothing goes down", [](SControl* w) { AsDial(w)->SetValue(0, false); },
     {MoveTo(10, 20), Wheel(false), Click(2), Press(1), MoveTo(10, 50), Release(1)},
     {{Click3, 2}, {Click3, 1}}, 0},
    {"wheel steps", [](SControl*) {}, {MoveTo(20, 30), Wheel(true), Wheel(true), Wheel(false)},
     {{Change5, 51}, {Change5, 52}, {Change5, 51}}, 51},
    {"middle clicks by halves; the middle column lowers", [](SControl*) {},
     {MoveTo(20, 30), Click(2), MoveTo(21, 30), SlowClick(2)},
     {{Click3, 2}, {Change5, 49}, {Click3, 2}, {Change5, 50}}, 50},
    {"a middle double click is a second press", [](SControl*) {},
     {MoveTo(30, 30), Click(2), Click(2)},
     {{Click3, 2}, {Change5, 51}, {Click3, 2}, {Change5, 52}}, 52},
    {"Control + press resets to the default", [](SControl*) {},
     {MoveTo(20, 30), ControlKey(true), Click(1), ControlKey(false)},
     {{Click3, 1}, {Change5, 10}}, 10},
    {"Control + press at the default sends no change",
     [](SControl* w) { AsDial(w)->SetValue(10, false); },
     {MoveTo(20, 30), ControlKey(true), Click(1), ControlKey(false)}, {{Click3, 1}}, 10},
    {"a press outside the handle zone releases the capture",
     [](SControl* w) { AsDial(w)->SetHandleZone(Rectangle{0, 0, 40, 30}); },
     {MoveTo(20, 45), Press(1), MoveTo(20, 10), MoveTo(20, 2), Release(1)}, {{Click3, 1}}, 50},
    {"a press inside the handle zone drags",
     [](SControl* w) { AsDial(w)->SetHandleZone(Rectangle{0, 0, 40, 30}); },
     {MoveTo(20, 25), Press(1), MoveTo(20, 10), Release(1)}, {{Click3, 1}, {Change5, 51}}, 51},
    {"nothing but clicks while the widget option is off",
     [](SControl* w) { w->widgetOption = false; },
     {MoveTo(20, 40), Press(1), MoveTo(20, 20), Release(1), Wheel(true), Click(2)},
     {{Click3, 1}, {Click3, 2}}, 50},
    {"values from the program never send", [](SControl*) {},
     {Program(7, true), Program(-100000, false), Program(-100000, true)}, {}, -100000},
};

} // namespace

TEST_F(GestureTest, Buttons)
{
    for (const GestureCase& c : buttonCases) {
        auto* b = new Button(&globals, panel, 40, "button", 0, 50, 50, 60, 30, 0, false);
        // One object serves as control, value holder and hover state. Run ends its life, so
        // nothing is deleted here.
        Run(b, b, b, c);
    }
}

TEST_F(GestureTest, Dials)
{
    for (const GestureCase& c : dialCases) {
        // The rows count from the trailing 50, 0, 100 and 10: a wheel step up gives 51, an
        // unstepped drag is clipped at 100, and Control + press lands on 10.
        auto* d = new Dial(&globals, panel, 50, "dial", 0, 50, 50, 40, 60, false, true, 0, 50, 0,
                           100, 10);
        Run(d, d, d, c);
    }
}
