// The toolkit's event loop keeps its X errors away from the host's handler and reports none on windows the server destroyed.
#include <gtest/gtest.h>

#include <X11/Xlib.h>

#include "editor/SGlobals.h"
#include "testing/StderrCapture.h"
#include "vrel/gui/SEventLoop.h"
#include "vrel/gui/SWindow.h"
#include "vrel/gui/XConnection.h"

using vrel::gui::SEventLoop;

namespace {

int hostErrors = 0;
int HostHandler(Display*, XErrorEvent*)
{
    ++hostErrors;
    return 0;
}

// Paints its window with a request of its own whenever it is exposed.
class Painted : public vrel::gui::SWindow {
public:
    using SWindow::SWindow;
    void Draw(const vrel::gui::Rectangle&) override
    {
        XClearWindow(vrel::gui::CurrentDisplay(), window);
        ++draws;
    }
    int draws = 0;
};

} // namespace

TEST(SEditorConnection, ErrorsOfItsConnectionNeverReachTheProcessHandler)
{
    Display* own = XOpenDisplay(nullptr);
    Display* host = XOpenDisplay(nullptr);
    ASSERT_NE(own, nullptr);
    ASSERT_NE(host, nullptr);
    XErrorHandler before = XSetErrorHandler(&HostHandler);
    SEventLoop::KeepErrorsOwn(own);
    SEventLoop::KeepErrorsOwn(own); // once is enough
    const unsigned long counted = SEventLoop::ErrorCount();
    {
        pwtest::StderrCapture errors;
        XMapWindow(own, 0x1fffff0);
        XSync(own, False);
        {
            std::lock_guard lock(SEventLoop::Lock());
            SEventLoop::Pump(own);
        }
        EXPECT_EQ(hostErrors, 0);
        EXPECT_EQ(SEventLoop::ErrorCount(), counted + 1);
        EXPECT_NE(errors.Text().find("XError Message: BadWindow"), std::string::npos)
            << errors.Text();
    }
    // The host's own errors still go to its handler.
    XMapWindow(host, 0x1fffff0);
    XSync(host, False);
    EXPECT_EQ(hostErrors, 1);
    EXPECT_EQ(SEventLoop::ErrorCount(), counted + 1);
    XSetErrorHandler(before);
    XCloseDisplay(host);
    XCloseDisplay(own);
}

// A request that reached one of our windows after the server destroyed it
// (with the host's window) is no fault worth reporting.
TEST(SEditorConnection, ErrorsOnWindowsTheServerDestroyedAreNotReported)
{
    Display* own = XOpenDisplay(nullptr);
    Display* host = XOpenDisplay(nullptr);
    ASSERT_NE(own, nullptr);
    ASSERT_NE(host, nullptr);
    SEventLoop::KeepErrorsOwn(own);
    const Window w = XCreateSimpleWindow(own, DefaultRootWindow(own), 0, 0, 10, 10, 0, 0, 0);
    XSelectInput(own, w, StructureNotifyMask);
    XSync(own, False);
    XDestroyWindow(host, w);
    XSync(host, False);
    const unsigned long counted = SEventLoop::ErrorCount();
    pwtest::StderrCapture errors;
    XMapWindow(own, w);
    XSync(own, False);
    {
        std::lock_guard lock(SEventLoop::Lock());
        SEventLoop::Pump(own);
    }
    EXPECT_EQ(SEventLoop::ErrorCount(), counted + 1);
    EXPECT_EQ(errors.Text().find("XError"), std::string::npos) << errors.Text();
    XCloseDisplay(host);
    XCloseDisplay(own);
}

// Another client exposes one of our windows and destroys it, and both
// events come in one read: the paint of the Expose reaches a window the
// server no longer has, and its error is no fault worth reporting either.
TEST(SEditorConnection, APaintReadWithItsWindowsDestructionIsNotReported)
{
    Display* own = XOpenDisplay(nullptr);
    Display* host = XOpenDisplay(nullptr);
    ASSERT_NE(own, nullptr);
    ASSERT_NE(host, nullptr);
    vrel::gui::dps.store(own);
    SEventLoop::KeepErrorsOwn(own);
    SGlobals globals;
    auto* control = new Painted(&globals, nullptr, 1, "panel", 0, 0, 0, 40, 30, 0, false);
    control->Show();
    XSync(own, False);
    std::lock_guard lock(SEventLoop::Lock());
    SEventLoop::Pump(own);
    ASSERT_GT(control->draws, 0) << "mapped, exposed and painted";
    const Window w = control->window;

    XClearArea(host, w, 0, 0, 0, 0, True);
    XDestroyWindow(host, w);
    XSync(host, False);
    pwtest::StderrCapture errors;
    XSync(own, False);
    SEventLoop::Pump(own);
    EXPECT_EQ(control->window, 0u) << "the control forgot its window";
    // The paint's error, if it made one, is read by now and reported by this pass.
    XSync(own, False);
    SEventLoop::Pump(own);
    EXPECT_EQ(errors.Text().find("XError"), std::string::npos) << errors.Text();

    delete control;
    vrel::gui::dps.store(nullptr);
    XCloseDisplay(host);
    XCloseDisplay(own);
}
