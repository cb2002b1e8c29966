// The children of an X window as the server lists them, for hosts and tests that look into a window tree.
#pragma once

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

} // namespace pwtest
