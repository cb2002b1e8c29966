// Real mouse and keyboard input through the host-style dispatch: what each gesture sends and leaves.
#include <chrono>
#include <functional>
#include <thread>

#include "WidgetFixture.h"
#include "vrel/gui/SButton.h"
#include "vrel/gui/SCOL.h"

using namespace pwtest;
using namespace vrel::gui;
using Button = SButton<false>;

namespace {

enum class Op { Move, Press, Release, Click, SlowClick, Control, Wheel, Program, Value, Hover };

struct Step {
    Op op;
    int a = 0;
    int b = 0;
};

Step MoveTo(int x, int y) { return {Op::Move, x, y}; }
Step Press(int button) { return {Op::Press, button}; }
Step Release(int button) { return {Op::Release, button}; }
Step Click(int button) { return {Op::Click, button}; }
// Far enough from the last press not to be a double click.
Step SlowClick(int button) { return {Op::SlowClick, button}; }
[[maybe_unused]] Step ControlKey(bool down) { return {Op::Control, down}; }
[[maybe_unused]] Step Wheel(bool up) { return {Op::Wheel, up}; }
// The program sets a value, as the editor's refresh does.
Step Program(int value, bool notify) { return {Op::Program, value, notify}; }
// Checks in the middle of a gesture.
Step ValueIs(int value) { return {Op::Value, value}; }
Step Hovering(bool on) { return {Op::Hover, on}; }

struct Sent {
    int type;
    int b;
    bool operator==(const Sent&) const = default;
};

struct GestureCase {
    const char* name;
    std::function<void(SControl*)> settings;
    std::vector<Step> gesture;
    std::vector<Sent> sent;
    int value;
};

constexpr int Click3 = eventClick;

class GestureTest : public WidgetTest {
protected:
    // Runs one row on a fresh widget; the pointer starts outside it.
    void Run(SControl* widget, SIValueHolder<int>* holder, SIHoverable* hover,
             const GestureCase& c)
    {
        SCOPED_TRACE(c.name);
        host.MoveTo(panel->window, 300, 350);
        c.settings(widget);
        Place(widget);
        for (const Step& s : c.gesture) {
            switch (s.op) {
            case Op::Move: host.MoveTo(widget->window, s.a, s.b); break;
            case Op::Press: WidgetTest::Press(static_cast<unsigned>(s.a)); break;
            case Op::Release: WidgetTest::Release(static_cast<unsigned>(s.a)); break;
            case Op::Click: WidgetTest::Click(static_cast<unsigned>(s.a)); break;
            case Op::SlowClick:
                std::this_thread::sleep_for(std::chrono::milliseconds(400));
                WidgetTest::Click(static_cast<unsigned>(s.a));
                break;
            case Op::Control: WidgetTest::ControlKey(s.a != 0); break;
            case Op::Wheel: WidgetTest::Click(s.a ? 4u : 5u); break;
            case Op::Program: holder->SetValue(s.a, s.b != 0); host.Pump(); break;
            case Op::Value: EXPECT_EQ(holder->GetValue(), s.a) << "during the gesture"; break;
            case Op::Hover: EXPECT_EQ(hover->hovering, s.a != 0) << "during the gesture"; break;
            }
        }
        std::vector<Sent> sent;
        for (const Received& r : panel->received) {
            EXPECT_EQ(r.a, 1);
            EXPECT_EQ(r.sender, widget);
            sent.push_back({r.type, r.b});
        }
        EXPECT_EQ(sent, c.sent);
        EXPECT_EQ(holder->GetValue(), c.value);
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
         w->SetType(4);
         w->widgetOption = false;
     },
     {MoveTo(30, 15), Click(1)}, {}, 0},
};

} // namespace

TEST_F(GestureTest, Buttons)
{
    for (const GestureCase& c : buttonCases) {
        auto* b = new Button(&globals, panel, 40, "button", 0, 50, 50, 60, 30, 0, false);
        Run(b, b, b, c);
    }
}
