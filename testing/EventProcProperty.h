// Reads a window's "_XEventProc" as hosts do: one format-32 item, the long used as the function's address.
#pragma once

#include <X11/Xlib.h>

namespace pwtest {

using EventProc = int (*)(XEvent*);

// The long as Xlib hands it back; 0 when the property is missing or malformed.
inline long ReadEventProcValue(Display* d, Window w)
{
    Atom atom = XInternAtom(d, "_XEventProc", False);
    Atom type = 0;
    int format = 0;
    unsigned long items = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(d, w, atom, 0, 1, False, AnyPropertyType, &type, &format, &items, &after,
                           &data)
        != Success)
        return 0;
    long value = 0;
    if (data && format == 32 && items == 1) value = *reinterpret_cast<long*>(data);
    if (data) XFree(data);
    return value;
}

// Null when the property is missing or malformed.
inline EventProc ReadEventProc(Display* d, Window w)
{
    return reinterpret_cast<EventProc>(ReadEventProcValue(d, w));
}

} // namespace pwtest
