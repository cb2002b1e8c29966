/*
 * Gives a plug-in's editor an X window to live in and passes X events on to the event function the
 * plug-in publishes. Open makes the window and sends effEditOpen, Pump drains the connection and
 * keeps `proc` current, and Close sends effEditClose and forgets `proc`. Only FirstChild (in Open)
 * and Reparent (in Pump) ever set `proc`, so the other two styles forward nothing. Events are read
 * nowhere but in Pump, which a test therefore calls repeatedly while the editor is open.
 */
#include "testing/XEditorHost.h"

#include <cstdint>
#include <vector>

#include <X11/Xutil.h>

#include "testing/SavePpm.h"
#include "testing/WindowTree.h"

namespace pwtest {

const char* StyleName(EmbedStyle style)
{
    switch (style) {
    case EmbedStyle::Reparent:
        return "Reparent";
    case EmbedStyle::FirstChild:
        return "FirstChild";
    case EmbedStyle::NullDisplay:
        return "NullDisplay";
    case EmbedStyle::NewConnection:
        return "NewConnection";
    }
    return "?";
}

XEditorHost::XEditorHost(EmbedStyle s, int left, int top, int w, int h)
    : style(s), x(left), y(top), width(w), height(h)
{
    // Xlib wants this ahead of its other calls in a process that uses it from several threads, so
    // it precedes Connect.
    XInitThreads();
    if (style != EmbedStyle::NewConnection) Connect();
}

XEditorHost::~XEditorHost()
{
    Disconnect();
}

void XEditorHost::Connect()
{
    display = XOpenDisplay(nullptr);
}

void XEditorHost::Disconnect()
{
    // Close may already have disconnected in the NewConnection style; the destructor's second call
    // then ends here.
    if (!display) return;
    if (window) XDestroyWindow(display, window);
    window = 0;
    XCloseDisplay(display);
    display = nullptr;
    proc = nullptr;
}

void XEditorHost::MakeWindow()
{
    // An existing window is kept, so closing and reopening an editor embeds it in the same one
    // unless the connection was closed.
    if (!display || window) return;
    const int screen = DefaultScreen(display);
    window = XCreateSimpleWindow(display, RootWindow(display, screen), x, y,
                                 static_cast<unsigned>(width), static_cast<unsigned>(height), 0,
                                 BlackPixel(display, screen), BlackPixel(display, screen));
    // Selected before the plug-in learns of the window, so the ReparentNotify of its child cannot
    // be missed.
    XSelectInput(display, window, SubstructureNotifyMask | StructureNotifyMask);
    XStoreName(display, window, "pwtest host");
    XMapWindow(display, window);
    // The plug-in may use the window from a connection of its own, so the server must have created
    // it before effEditOpen.
    XSync(display, False);
}

intptr XEditorHost::Open(AEffect* effect)
{
    if (style == EmbedStyle::NewConnection && !display) Connect();
    if (!display) return 0;
    MakeWindow();
    const intptr value = style == EmbedStyle::NullDisplay ? 0 : reinterpret_cast<intptr>(display);
    void* ptr = reinterpret_cast<void*>(static_cast<std::uintptr_t>(window));
    const intptr answer = effect->dispatcher(effect, effEditOpen, 0, value, ptr, 0.0f);
    childAtOpen = 0;
    procAtOpen = nullptr;
    if (style == EmbedStyle::FirstChild) {
        // Once, at once, before reading a single event.
        childAtOpen = FirstChild();
        procAtOpen = childAtOpen ? ReadEventProc(display, childAtOpen) : nullptr;
        proc = procAtOpen;
    }
    return answer;
}

intptr XEditorHost::Close(AEffect* effect)
{
    const intptr answer = effect->dispatcher(effect, effEditClose, 0, 0, nullptr, 0.0f);
    // Counted before Pump, to record what was left at the moment effEditClose returned.
    childrenAfterClose = ChildCount();
    Pump();
    // The plug-in's windows are gone from ours; so is its event function.
    proc = nullptr;
    if (style == EmbedStyle::NewConnection) Disconnect();
    return answer;
}

void XEditorHost::DestroyWindow()
{
    if (!display || !window) return;
    XDestroyWindow(display, window);
    XSync(display, False);
    window = 0;
}

void XEditorHost::Pump()
{
    if (!display) return;
    XSync(display, False);
    while (XPending(display)) {
        XEvent e;
        XNextEvent(display, &e);
        // A child without the property leaves `proc` as it was.
        if (style == EmbedStyle::Reparent && e.type == ReparentNotify
            && e.xreparent.parent == window)
            if (EventProc p = ReadEventProc(display, e.xreparent.window)) proc = p;
        // A window leaving ours, or going away, takes its function with it
        // (the plug-in may be unloaded next).
        if ((e.type == ReparentNotify && e.xreparent.parent != window)
            || (e.type == DestroyNotify && e.xdestroywindow.event == window))
            proc = nullptr;
        // Tested after the clearing above, so the event that reports a child gone is not sent to
        // its function.
        if (!proc || style == EmbedStyle::NullDisplay) continue;
        // Ardour passes everything; the others only what concerns the child.
        if (style == EmbedStyle::Reparent || e.xany.window != window) proc(&e);
    }
}

int XEditorHost::ChildCount()
{
    if (!display || !window) return 0;
    return static_cast<int>(WindowChildren(display, window).size());
}

Window XEditorHost::FirstChild()
{
    if (!display || !window) return 0;
    const std::vector<Window> children = WindowChildren(display, window);
    return children.empty() ? 0 : children[0];
}

unsigned long XEditorHost::Pixel(int x, int y)
{
    // All bits set cannot be mistaken for a colour, as real results are masked to 24 bits:
    // 0xff102030 becomes 0x102030.
    if (!display || !window) return ~0ul;
    XImage* image = XGetImage(display, window, x, y, 1, 1, AllPlanes, ZPixmap);
    if (!image) return ~0ul;
    const unsigned long p = XGetPixel(image, 0, 0) & 0xffffff;
    XDestroyImage(image);
    return p;
}

bool XEditorHost::SavePpm(const char* path)
{
    // The qualifier is needed because the member's name hides the free function.
    return display && window && pwtest::SavePpm(display, window, 0, 0, width, height, path);
}

} // namespace pwtest
