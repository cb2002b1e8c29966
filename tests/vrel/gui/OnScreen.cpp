/*
 * Looks at real windows through an X connection and clicks in them: it polls for a condition,
 * finds viewable windows by title, copies their pixels and sends input through XTest. Two
 * functions also create the toolkit's own message dialog in this process, one to paint a reference
 * picture and the other only to learn where the button lies. A dialog is painted by the events
 * that PumpAll dispatches, so pumping comes between showing and grabbing. No state is kept here
 * between calls.
 */
#include "OnScreen.h"

#include <chrono>
#include <string>
#include <thread>

#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>

#include "vrel/gui/SButton.h"
#include "vrel/gui/SMessageDialog.h"

namespace pwtest {

bool WaitFor(const std::function<bool()>& done)
{
    for (int i = 0; i < 500; ++i) {
        if (done()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    // Checks once more after the last of the 500 pauses of 10 ms, so a change during that pause
    // still counts.
    return done();
}

std::vector<Window> ShownWithTitle(Display* d, const char* title)
{
    std::vector<Window> found;
    Window root = 0;
    Window parent = 0;
    Window* children = nullptr;
    unsigned count = 0;
    XSync(d, False);
    // Lists only direct children of the root, so a window placed inside a window manager's frame
    // is not looked at.
    if (!XQueryTree(d, DefaultRootWindow(d), &root, &parent, &children, &count)) return found;
    for (unsigned i = 0; i < count; ++i) {
        XWindowAttributes a{};
        if (!XGetWindowAttributes(d, children[i], &a) || a.map_state != IsViewable) continue;
        char* name = nullptr;
        if (XFetchName(d, children[i], &name) && name) {
            if (std::string(name) == title) found.push_back(children[i]);
            XFree(name);
        }
    }
    if (children) XFree(children);
    return found;
}

Pixels Grab(Display* d, Window w)
{
    // Stays 0 by 0 when a request fails, and two such results compare equal.
    Pixels p;
    XWindowAttributes a{};
    if (!XGetWindowAttributes(d, w, &a)) return p;
    XImage* image = XGetImage(d, w, 0, 0, static_cast<unsigned>(a.width),
                              static_cast<unsigned>(a.height), AllPlanes, ZPixmap);
    if (!image) return p;
    p.width = a.width;
    p.height = a.height;
    // Stored row by row, so pixel (x, y) is at y * width + x: in a picture 100 wide, (5, 2) is
    // value 205.
    for (int y = 0; y < a.height; ++y)
        for (int x = 0; x < a.width; ++x) p.values.push_back(XGetPixel(image, x, y));
    XDestroyImage(image);
    return p;
}

void PumpAll(Display* d)
{
    XSync(d, False);
    while (XPending(d)) {
        XEvent e;
        XNextEvent(d, &e);
        vrel::gui::SControl::eventProc(&e);
        // Handling an event may send requests that cause new events. Waiting for the server here
        // lets XPending see them before the loop ends.
        XSync(d, False);
    }
}

Pixels ReferenceInfoBox(Display* d, const char* message, const char* caption)
{
    vrel::gui::SMessageDialog box;
    box.ShowMessage(message, caption);
    box.SetPosition(0, 0);
    PumpAll(d);
    Pixels p = Grab(d, box.window);
    box.CloseDialog();
    // Delivers the events caused by closing while `box` still exists.
    PumpAll(d);
    return p;
}

void ClickOk(Display* d, Window w, const char* message, const char* caption)
{
    // Where the info box puts its button for this text.
    vrel::gui::SMessageDialog layout;
    // Setting the text is enough to get the button's rectangle; this dialog is not shown here.
    layout.SetMessage(message, caption);
    const vrel::gui::Rectangle ok = layout.okButton->Rect();
    int x = 0;
    int y = 0;
    Window child = 0;
    // XTest moves the pointer in screen coordinates, so the point is converted from the window's.
    // With the button at (100, 60) and the window at (300, 200), the click lands at (420, 270).
    XTranslateCoordinates(d, w, DefaultRootWindow(d), ok.left + 20, ok.top + 10, &x, &y, &child);
    // The motion comes first because the fake button events happen wherever the pointer is.
    XTestFakeMotionEvent(d, DefaultScreen(d), x, y, CurrentTime);
    XTestFakeButtonEvent(d, 1, True, CurrentTime);
    XTestFakeButtonEvent(d, 1, False, CurrentTime);
    XSync(d, False);
}

} // namespace pwtest
