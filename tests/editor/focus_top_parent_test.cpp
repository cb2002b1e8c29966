// The record knows the host's window, so a control can hand the keyboard focus back to the host's frame.
#include <gtest/gtest.h>

#include <X11/Xlib.h>

#include "editor/SGlobals.h"
#include "vrel/gui/SControl.h"
#include "vrel/gui/XConnection.h"

// Checks where the keyboard focus goes when a control gives it up, with real windows nested as
// frame, host window and control. FocusTopParent runs in three states: host window unknown, host
// window inside a frame, host window directly under the root.
TEST(FocusTopParent, GivesTheFocusToTheHostWindowsParent)
{
    Display* d = XOpenDisplay(nullptr);
    ASSERT_NE(d, nullptr);
    vrel::gui::dps.store(d);
    const Window root = DefaultRootWindow(d);
    const Window frame = XCreateSimpleWindow(d, root, 0, 0, 500, 250, 0, 0, 0);
    const Window hostWindow = XCreateSimpleWindow(d, frame, 10, 10, 450, 192, 0, 0, 0);
    XMapWindow(d, hostWindow);
    XMapWindow(d, frame);
    XSync(d, False);
    {
        SGlobals globals;
        vrel::gui::SControl control(&globals, nullptr, 1, "panel", 0, 0, 0, 450, 192,
                                    static_cast<int>(hostWindow), false);
        control.Show();
        // The server refuses the focus to a window that is not viewable, so the frame, host window
        // and control are all mapped first.
        XSetInputFocus(d, control.window, RevertToNone, CurrentTime);
        XSync(d, False);

        control.FocusTopParent();
        Window focus = 0;
        int revert = 0;
        XGetInputFocus(d, &focus, &revert);
        EXPECT_EQ(focus, control.window) << "no host window known yet";

        globals.SetHostWindow(hostWindow);
        control.FocusTopParent();
        XGetInputFocus(d, &focus, &revert);
        EXPECT_EQ(focus, frame);

        // A host window directly in the root gets the focus itself.
        XReparentWindow(d, hostWindow, root, 0, 0);
        XSync(d, False);
        control.FocusTopParent();
        XGetInputFocus(d, &focus, &revert);
        EXPECT_EQ(focus, hostWindow);
    }
    // The host window now hangs from the root, so destroying the frame no longer takes it along.
    XDestroyWindow(d, frame);
    XDestroyWindow(d, hostWindow);
    vrel::gui::dps.store(nullptr);
    XCloseDisplay(d);
}
