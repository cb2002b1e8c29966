// Mouse input through the host's dispatch loop: codes, the state array, capture, wheel, crossing.
#include <gtest/gtest.h>

#include <X11/Xatom.h>
#include <X11/keysym.h>

#include <chrono>
#include <future>
#include <memory>
#include <mutex>
#include <ostream>
#include <string>

#include "Fixture.h"
#include "vrel/gui/SAtoms.h"
#include "vrel/gui/SEventLoop.h"

using namespace pwtest;
using namespace vrel::gui::context;
using vrel::gui::capture;
using vrel::gui::SControl;

TEST_F(ToolkitTest, HostFindsEventProcBothWays)
{
    // Via the ReparentNotify (fixture) and via the first child, the same
    // callable address, below 2 GiB so that a 32-bit item carries it whole.
    EXPECT_EQ(host.ProcFromFirstChild(), host.proc);
    EXPECT_GT(host.rawProc, 0L);
    EXPECT_LT(static_cast<unsigned long>(host.rawProc), 0x80000000UL);
#if !defined(__x86_64__)
    EXPECT_EQ(reinterpret_cast<void*>(host.proc),
              reinterpret_cast<void*>(&vrel::gui::SEventLoop::HostEvent));
#endif
    // Every plug-in window carries it.
    EXPECT_EQ(host.ReadEventProc(a->window), host.proc);
}

TEST_F(ToolkitTest, FirstChildCarriesEventProcBeforeAnythingIsMapped)
{
    // Hosts of the other kind read the first child once, right after the
    // editor opened, before mapping or pumping anything.
    Window frame = XCreateSimpleWindow(host.display, DefaultRootWindow(host.display), 0, 0, 100,
                                       100, 0, 0, 0);
    auto editor = std::make_unique<Probe>(&globals, nullptr, 2, "editor", 0, 0, 0, 50, 50,
                                          static_cast<int>(frame), false);
    Window root = 0;
    Window parent = 0;
    Window* children = nullptr;
    unsigned count = 0;
    ASSERT_TRUE(XQueryTree(host.display, frame, &root, &parent, &children, &count));
    ASSERT_EQ(count, 1u);
    EXPECT_EQ(children[0], editor->window);
    XFree(children);
    EXPECT_EQ(host.ReadEventProc(editor->window), host.proc);
    // The editor closes before the host destroys its window.
    editor.reset();
    XDestroyWindow(host.display, frame);
}

TEST_F(ToolkitTest, RealClickReachesControl)
{
    // The pointer stays where the last test in this server left it; start
    // outside the control so that moving in crosses its border.
    host.MoveTo(panel->window, 300, 200);
    panel->Clear();
    a->Clear();
    b->Clear();
    host.MoveTo(a->window, 20, 20);
    host.Button(1, true);
    host.Button(1, false);
    const std::vector<int> codes = a->Codes();
    ASSERT_GE(codes.size(), 3u);
    EXPECT_EQ(codes.front(), msEntered);
    EXPECT_EQ(codes[codes.size() - 2], msButton1);
    EXPECT_EQ(codes.back(), msReleased);
    EXPECT_TRUE(a->mouse[codes.size() - 2].state[msButton1]);
    EXPECT_TRUE(a->mouse[codes.size() - 2].state[msInside]);
    EXPECT_EQ(a->input->x, 20);
    EXPECT_EQ(a->input->y, 20);
    EXPECT_TRUE(b->mouse.empty());
}

struct DoubleCase {
    unsigned firstButton;
    unsigned secondButton;
    Time gap;
    int expectedCode;
};

void PrintTo(const DoubleCase& c, std::ostream* os)
{
    *os << c.firstButton << " then " << c.secondButton << " after " << c.gap << " ms";
}

class DoubleClickTest : public ToolkitTest, public ::testing::WithParamInterface<DoubleCase> {};

TEST_P(DoubleClickTest, SecondPressCode)
{
    const DoubleCase c = GetParam();
    Dispatch(ButtonEvent(ButtonPress, a->window, c.firstButton, 10000));
    Dispatch(ButtonEvent(ButtonRelease, a->window, c.firstButton, 10050));
    a->Clear();
    Dispatch(ButtonEvent(ButtonPress, a->window, c.secondButton, 10000 + c.gap));
    EXPECT_EQ(a->Codes(), std::vector<int>{c.expectedCode});
}

INSTANTIATE_TEST_SUITE_P(Timing, DoubleClickTest,
                         ::testing::Values(DoubleCase{1, 1, 359, msDouble1},
                                           DoubleCase{1, 1, 360, msButton1},
                                           DoubleCase{3, 3, 100, msDouble3},
                                           DoubleCase{2, 2, 0, msDouble2},
                                           DoubleCase{1, 3, 100, msButton3}),
                         [](const ::testing::TestParamInfo<DoubleCase>& info) {
    const DoubleCase& c = info.param;
    return "button" + std::to_string(c.firstButton) + "then" + std::to_string(c.secondButton)
           + "after" + std::to_string(c.gap) + "ms";
});

TEST_F(ToolkitTest, PressBetweenBreaksDoubleClick)
{
    Dispatch(ButtonEvent(ButtonPress, a->window, 1, 5000));
    Dispatch(ButtonEvent(ButtonRelease, a->window, 1, 5010));
    Dispatch(ButtonEvent(ButtonPress, a->window, 3, 5020));
    Dispatch(ButtonEvent(ButtonRelease, a->window, 3, 5030));
    a->Clear();
    Dispatch(ButtonEvent(ButtonPress, a->window, 1, 5040));
    EXPECT_EQ(a->Codes(), std::vector<int>{msButton1});
}

TEST_F(ToolkitTest, ButtonEntriesReplaceEachOther)
{
    Dispatch(ButtonEvent(ButtonPress, a->window, 3, 1000));
    ASSERT_TRUE(a->input->state[msButton3]);
    a->Clear();
    Dispatch(ButtonEvent(ButtonPress, a->window, 1, 3000));
    ASSERT_EQ(a->Codes(), std::vector<int>{msButton1});
    EXPECT_FALSE(a->mouse[0].state[msButton3]);
    EXPECT_TRUE(a->mouse[0].state[msButton1]);
    a->Clear();
    // Entry 3 is still set: no new press code.
    Dispatch(ButtonEvent(ButtonPress, a->window, 1, 6000));
    EXPECT_TRUE(a->mouse.empty());
}

TEST_F(ToolkitTest, CaptureAndReleaseOutside)
{
    Probe* c = Child(30, 10, 100, 80, 40, vrel::gui::styleCapture);
    host.Pump();
    host.MoveTo(c->window, 10, 10);
    host.Button(1, true);
    EXPECT_EQ(capture.load(), c);
    EXPECT_TRUE(c->input->state[msCaptured]);
    // Drag across another control and release outside the pressed window.
    a->Clear();
    host.MoveTo(a->window, 30, 20);
    EXPECT_TRUE(a->mouse.empty()) << "crossing while captured must not reach other controls: "
                                  << ::testing::PrintToString(a->Codes());
    EXPECT_FALSE(c->input->state[msInside]);
    host.Button(1, false);
    EXPECT_EQ(capture.load(), nullptr);
    EXPECT_FALSE(c->input->state[msCaptured]);
    EXPECT_TRUE(c->input->state[msLeft]);
    const std::vector<int> codes = c->Codes();
    ASSERT_GE(codes.size(), 2u);
    EXPECT_EQ(codes[codes.size() - 2], msReleased);
    EXPECT_EQ(codes.back(), msCaptured);

    // Released inside, entry 2 is cleared.
    host.MoveTo(c->window, 10, 10);
    host.Button(1, true);
    host.Button(1, false);
    EXPECT_EQ(capture.load(), nullptr);
    EXPECT_FALSE(c->input->state[msLeft]);
}

TEST_F(ToolkitTest, CrossingWhileCapturedIsConsumed)
{
    Probe* c = Child(30, 10, 100, 80, 40, vrel::gui::styleCapture);
    host.Pump();
    Dispatch(ButtonEvent(ButtonPress, c->window, 1, 100));
    ASSERT_EQ(capture.load(), c);
    EXPECT_EQ(Dispatch(CrossingEvent(EnterNotify, a->window)), 1);
    EXPECT_EQ(Dispatch(CrossingEvent(LeaveNotify, a->window)), 1);
    EXPECT_TRUE(a->mouse.empty());
    EXPECT_FALSE(a->input->state[msInside]);
    c->MouseReleaseCapture();
}

TEST_F(ToolkitTest, WheelGoesToParent)
{
    const int wheel = vrel::gui::styleWheelToParentA | vrel::gui::styleWheelToParentB;
    Probe* inner = Child(40, 0, 0, 30, 20, wheel, a);
    host.Pump();
    EXPECT_EQ(Dispatch(ButtonEvent(ButtonPress, inner->window, 5, 100)), 1);
    EXPECT_TRUE(inner->mouse.empty());
    ASSERT_EQ(a->Codes(), std::vector<int>{msWheel});
    EXPECT_TRUE(a->mouse[0].state[msWheelDown]);
    EXPECT_FALSE(a->mouse[0].state[msWheelUp]);

    // Without the styles the control takes the step itself.
    a->Clear();
    Dispatch(ButtonEvent(ButtonPress, a->window, 4, 200));
    ASSERT_EQ(a->Codes(), std::vector<int>{msWheel});
    EXPECT_TRUE(a->mouse[0].state[msWheelUp]);
}

TEST_F(ToolkitTest, WheelWithoutParentIsConsumed)
{
    const int wheel = vrel::gui::styleWheelToParentA | vrel::gui::styleWheelToParentB;
    Probe lone(&globals, nullptr, 50, "lone", wheel, 0, 0, 20, 20, static_cast<int>(host.top),
               false);
    EXPECT_EQ(Dispatch(ButtonEvent(ButtonPress, lone.window, 4, 100)), 1);
    EXPECT_TRUE(lone.mouse.empty());
}

TEST_F(ToolkitTest, EnabledTestWalksParentChain)
{
    Probe* inner = Child(40, 0, 0, 30, 20, 0, a);
    host.Pump();
    panel->Enable(false);
    EXPECT_FALSE(inner->Enabled());
    EXPECT_EQ(Dispatch(ButtonEvent(ButtonPress, inner->window, 1, 100)), 1);
    EXPECT_TRUE(inner->mouse.empty());

    inner->activeWithoutParent = true;
    EXPECT_TRUE(inner->Enabled());
    Dispatch(ButtonEvent(ButtonPress, inner->window, 1, 2000));
    EXPECT_EQ(inner->Codes(), std::vector<int>{msButton1});
}

TEST_F(ToolkitTest, ForeignWindowsAreIgnored)
{
    // A window of another client that carries a forged "_VRELWND" naming a
    // live control: the dispatcher knows its own windows and ignores it.
    Display* other = XOpenDisplay(nullptr);
    ASSERT_NE(other, nullptr);
    Window foreign = XCreateSimpleWindow(other, host.top, 0, 0, 10, 10, 0, 0, 0);
    Atom vrel = XInternAtom(other, "_VRELWND", False);
    long forged = static_cast<long>(reinterpret_cast<std::uintptr_t>(a));
    XChangeProperty(other, foreign, vrel, vrel, 32, PropModeReplace,
                    reinterpret_cast<unsigned char*>(&forged), 1);
    XSync(other, False);

    const unsigned long before = XNextRequest(host.display);
    EXPECT_EQ(Dispatch(ButtonEvent(ButtonPress, foreign, 1, 100)), 0);
    EXPECT_EQ(Dispatch(ButtonEvent(ButtonPress, host.top, 1, 100)), 0);
    EXPECT_EQ(Dispatch(ButtonEvent(ButtonPress, 0, 1, 100)), 0);
    EXPECT_EQ(XNextRequest(host.display), before) << "foreign events must cost no request";
    EXPECT_TRUE(a->mouse.empty());

    // Rewriting our own window's property changes nothing either.
    long bogus = 0x1234;
    XChangeProperty(other, a->window, vrel, vrel, 32, PropModeReplace,
                    reinterpret_cast<unsigned char*>(&bogus), 1);
    XSync(other, False);
    Dispatch(ButtonEvent(ButtonPress, a->window, 1, 100));
    EXPECT_EQ(a->Codes(), std::vector<int>{msButton1});

    XDestroyWindow(other, foreign);
    XCloseDisplay(other);
}

TEST_F(ToolkitTest, EventsNamingNoConnectionUseOurs)
{
    // A hand-made event may leave the connection out. The key lookup and the
    // keyboard mapping refresh take it from the event, so the dispatcher
    // must hand them its own, not the missing one.
    const KeyCode code = XKeysymToKeycode(host.display, XK_a);
    ASSERT_NE(code, 0);
    XEvent key{};
    key.xkey.type = KeyPress;
    key.xkey.window = a->window;
    key.xkey.keycode = code;
    XEvent keyboard{};
    keyboard.xmapping.type = MappingNotify;
    keyboard.xmapping.window = a->window;
    keyboard.xmapping.request = MappingKeyboard;
    XEvent modifiers = keyboard;
    modifiers.xmapping.request = MappingModifier;

    EXPECT_EQ(Dispatch(key), 1);
    EXPECT_EQ(Dispatch(keyboard), 1);
    EXPECT_EQ(Dispatch(modifiers), 1);
    // The lookup still works after the mapping was dropped and read again.
    EXPECT_EQ(Dispatch(key), 1);
    ASSERT_EQ(a->keys.size(), 2u);
    for (const Probe::KeyCall& k : a->keys) {
        EXPECT_EQ(k.code, 'a');
        EXPECT_TRUE(k.pressed);
    }
}

TEST_F(ToolkitTest, EventsOfDestroyedControlAreForeign)
{
    const Window gone = b->window;
    panel->Remove(b, true);
    b = nullptr;
    EXPECT_EQ(Dispatch(ButtonEvent(ButtonPress, gone, 1, 100)), 0);
    host.Pump();
}

TEST_F(ToolkitTest, MotionCodes)
{
    Dispatch(CrossingEvent(EnterNotify, a->window, 1, 1));
    XEvent m{};
    m.xmotion.type = MotionNotify;
    m.xmotion.display = host.display;
    m.xmotion.window = a->window;
    m.xmotion.x = 3;
    m.xmotion.y = 4;
    Dispatch(m);
    m.xmotion.x = 6;
    Dispatch(m);
    // Entered, then one "moving" for the first movement only.
    EXPECT_EQ(a->Codes(), (std::vector<int>{msEntered, msMoving}));
    EXPECT_EQ(a->input->dx, 3);
    EXPECT_EQ(a->input->dy, 0);
    Dispatch(CrossingEvent(LeaveNotify, a->window, 200, 4));
    EXPECT_EQ(a->Codes().back(), msLeft);
    EXPECT_FALSE(a->input->state[msInside]);
}

// A host dispatches on its own thread while the loop's thread may be in a
// pass: the host's event waits for the pass, and one of another connection
// (Ardour passes every event of its own) is refused without waiting.
TEST_F(ToolkitTest, HostEventsWaitForThePassButForeignOnesDoNot)
{
    std::unique_lock gui(vrel::gui::SEventLoop::Lock());
    XEvent foreign = ButtonEvent(ButtonPress, a->window, 1, 1);
    Display* other = XOpenDisplay(nullptr);
    ASSERT_NE(other, nullptr);
    foreign.xany.display = other;
    auto refused = std::async(std::launch::async, [&] { return Dispatch(foreign); });
    ASSERT_EQ(refused.wait_for(std::chrono::seconds(5)), std::future_status::ready);
    EXPECT_EQ(refused.get(), 0);
    XEvent ours = ButtonEvent(ButtonPress, a->window, 1, 2);
    auto dispatched = std::async(std::launch::async, [&] { return Dispatch(ours); });
    EXPECT_EQ(dispatched.wait_for(std::chrono::milliseconds(50)), std::future_status::timeout)
        << "dispatched during the pass";
    gui.unlock();
    ASSERT_EQ(dispatched.wait_for(std::chrono::seconds(5)), std::future_status::ready);
    dispatched.get();
    Dispatch(ButtonEvent(ButtonRelease, a->window, 1, 3));
    XCloseDisplay(other);
}
