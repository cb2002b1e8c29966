// The host destroys the window that holds the panel before it closes the editor.
#include <cstdio>
#include <cstdlib>
#include <unistd.h>

#include "Fixture.h"
#include "vrel/gui/SLiveControls.h"

using namespace pwtest;
using namespace vrel::gui;

namespace {

// Runs in a child process with Xlib's default error handler, which ends the
// process on the first error: exit code 0 means no request failed.
[[noreturn]] void DestroyHostWindowThenUseControls()
{
    XHostLoop host;
    if (!host.display) _exit(3);
    SGlobals globals;
    auto* panel = new Probe(&globals, nullptr, 1, "panel", 0, 0, 0, 400, 300, 0, false);
    panel->Show();
    panel->Reparent(static_cast<int>(host.top));
    auto* a = new Probe(&globals, panel, 10, "a", 0, 10, 10, 100, 50, 0, false);
    a->Show();
    panel->Add(a);
    auto* inner = new Probe(&globals, a, 11, "inner", styleCapture, 5, 5, 20, 20, 0, false);
    inner->Show();
    a->Add(inner);
    inner->MouseSetCapture();
    host.Pump();
    if (capture.load() != inner) _exit(5);
    const Window windows[] = {panel->window, a->window, inner->window};
    Probe* controls[] = {panel, a, inner};

    XSync(host.display, False);
    XSetErrorHandler(nullptr); // Xlib's default: report and exit

    XDestroyWindow(host.display, host.top);
    host.top = 0;
    host.Pump(); // the host goes on dispatching: the DestroyNotify events arrive

    for (int i = 0; i < 3; ++i) {
        if (controls[i]->window != 0 || SLiveControls::Find(windows[i]) != nullptr) {
            std::fprintf(stderr, "control %d still holds its dead window\n", i);
            _exit(4);
        }
    }
    if (capture.load() != nullptr) {
        std::fprintf(stderr, "the capture outlived its window\n");
        _exit(6);
    }
    // What the editor's idle refresh and close do afterwards.
    for (Probe* c : controls) {
        c->Refresh();
        c->RefreshRectangle(Rectangle{0, 0, 5, 5});
        c->RefreshArea(1);
        c->RefreshOutlines();
        c->Show();
        c->Hide();
        c->Move(1, 1);
        c->SetSize(30, 30);
        c->Foreground(true);
        c->Focus(true);
        c->SetTitleText("gone");
        c->SetRoundShape(true);
    }
    inner->MouseSetCapture();
    inner->MouseReleaseCapture();
    delete panel;
    XSync(host.display, False);
    host.Pump();
    _exit(0);
}

} // namespace

TEST(HostWindowDestroyed, NoRequestGoesToTheDeadWindows)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(DestroyHostWindowThenUseControls(), ::testing::ExitedWithCode(0), "");
}

// Any client can send a DestroyNotify; only the server's own may make a
// control forget a live window.
TEST_F(ToolkitTest, SentDestroyNotifyIsIgnored)
{
    const Window w = a->window;
    XEvent e{};
    e.xdestroywindow.type = DestroyNotify;
    e.xdestroywindow.send_event = True;
    e.xdestroywindow.display = host.display;
    e.xdestroywindow.event = w;
    e.xdestroywindow.window = w;
    Dispatch(e);
    EXPECT_EQ(a->window, w);
    EXPECT_EQ(SLiveControls::Find(w), a);
    Dispatch(ButtonEvent(ButtonPress, w, 1, 100));
    EXPECT_EQ(a->Codes(), std::vector<int>{context::msButton1});
}
