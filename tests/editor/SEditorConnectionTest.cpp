// The toolkit's event loop keeps its X errors away from the host's handler and paints no window the server destroyed.
#include <gtest/gtest.h>

#include <X11/Xlib.h>

#include "vrel/gui/SEventLoop.h"
#include "tools/testhost/StderrCapture.h"

using vrel::gui::SEventLoop;

namespace {

int hostErrors = 0;
int HostHandler(Display*, XErrorEvent*)
{
    ++hostErrors;
    return 0;
}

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
