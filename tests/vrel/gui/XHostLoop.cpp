/*
 * Plays the part of a plug-in host on one X connection. It maps a top-level window, shares the
 * connection through dp, and hands events to the function a plug-in window names in its property.
 * Pump learns that function when a window is reparented into top; MoveTo and Button send input
 * through XTEST and then call Pump.
 */
#include "XHostLoop.h"

#include <X11/extensions/XTest.h>

#include "testing/WindowTree.h"
#include "vrel/gui/XConnection.h"

namespace pwtest {

XHostLoop::XHostLoop()
{
    XInitThreads();
    display = XOpenDisplay(nullptr);
    if (!display) return;
    // The host hands its connection to the plug-in, as at editor open.
    vrel::gui::dp.store(display);
    top = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 640, 480, 0, 0, 0);
    // SubstructureNotifyMask brings the ReparentNotify of child windows, without which Pump would
    // never find the function.
    XSelectInput(display, top, SubstructureNotifyMask | StructureNotifyMask);
    XMapWindow(display, top);
    XSync(display, False);
}

XHostLoop::~XHostLoop()
{
    if (!display) return;
    if (top) XDestroyWindow(display, top);
    XSync(display, False);
    // Cleared before the close, so dp never names a closed connection.
    vrel::gui::dp.store(nullptr);
    XCloseDisplay(display);
}

EventProc XHostLoop::ReadEventProc(Window w)
{
    rawProc = ReadEventProcValue(display, w);
    return reinterpret_cast<EventProc>(rawProc);
}

EventProc XHostLoop::ProcFromFirstChild()
{
    const std::vector<Window> children = WindowChildren(display, top);
    return children.empty() ? nullptr : ReadEventProc(children[0]);
}

void XHostLoop::Pump()
{
    for (;;) {
        // Handlers may cause new events, so the queue must still be empty after a round trip to
        // the server.
        XSync(display, False);
        if (!XPending(display)) return;
        while (XPending(display)) {
            XEvent e;
            XNextEvent(display, &e);
            // Looked up before the dispatch, so the function also gets the very event that
            // announced it. A null result keeps the earlier one.
            if (e.type == ReparentNotify && e.xreparent.parent == top)
                if (EventProc p = ReadEventProc(e.xreparent.window)) proc = p;
            if (proc) {
                proc(&e);
                ++dispatched;
            }
        }
    }
}

void XHostLoop::MoveTo(Window w, int x, int y)
{
    Window child = 0;
    int rx = 0;
    int ry = 0;
    // XTEST takes screen positions, so the point is translated from the window to the root.
    XTranslateCoordinates(display, w, DefaultRootWindow(display), x, y, &rx, &ry, &child);
    XTestFakeMotionEvent(display, DefaultScreen(display), rx, ry, CurrentTime);
    Pump();
}

void XHostLoop::Button(unsigned button, bool press)
{
    XTestFakeButtonEvent(display, button, press ? True : False, CurrentTime);
    Pump();
}

} // namespace pwtest
