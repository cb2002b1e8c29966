// Windows of other clients as a test or host looks at them: their children, their names, the close a window manager asks for.
#pragma once

#include <string>
#include <vector>

#include <X11/Xlib.h>

namespace pwtest {

// Bottom-most first; none when the server cannot list them.
inline std::vector<Window> WindowChildren(Display* d, Window w)
{
    Window root = 0;
    Window parent = 0;
    Window* children = nullptr;
    unsigned count = 0;
    if (!XQueryTree(d, w, &root, &parent, &children, &count)) return {};
    std::vector<Window> list(children, children + count);
    if (children) XFree(children);
    return list;
}

// _NET_WM_NAME when set (toolkits set it in UTF-8), else WM_NAME; empty
// when the window has neither.
inline std::string WindowName(Display* d, Window w)
{
    const Atom utf8 = XInternAtom(d, "UTF8_STRING", False);
    const Atom netName = XInternAtom(d, "_NET_WM_NAME", False);
    Atom type = None;
    int format = 0;
    unsigned long count = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    std::string text;
    if (XGetWindowProperty(d, w, netName, 0, 1024, False, utf8, &type, &format, &count, &after,
                           &data)
            == Success
        && data) {
        text.assign(reinterpret_cast<char*>(data), count);
        XFree(data);
        if (!text.empty()) return text;
    }
    char* plain = nullptr;
    if (XFetchName(d, w, &plain) && plain) {
        text = plain;
        XFree(plain);
    }
    return text;
}

// WM_DELETE_WINDOW, as a window manager sends it when the user closes the window.
inline void SendDeleteWindow(Display* d, Window w)
{
    XEvent e{};
    e.xclient.type = ClientMessage;
    e.xclient.window = w;
    e.xclient.message_type = XInternAtom(d, "WM_PROTOCOLS", False);
    e.xclient.format = 32;
    e.xclient.data.l[0] = static_cast<long>(XInternAtom(d, "WM_DELETE_WINDOW", False));
    e.xclient.data.l[1] = CurrentTime;
    XSendEvent(d, w, False, NoEventMask, &e);
    XSync(d, False);
}

} // namespace pwtest
