// A host as real ones behave: a top-level window whose plug-in windows' events it dispatches through "_XEventProc".
#pragma once

#include <X11/Xlib.h>

#include "testing/EventProcProperty.h"

namespace pwtest {

class XHostLoop {
public:
    XHostLoop();
    ~XHostLoop();
    XHostLoop(const XHostLoop&) = delete;
    XHostLoop& operator=(const XHostLoop&) = delete;

    // Reads "_XEventProc" as hosts do: one format-32 item, the long used as
    // it is. Null when the property is missing or malformed.
    EventProc ReadEventProc(Window w);
    // Carla's way: the event function of the first child of the host window.
    EventProc ProcFromFirstChild();

    // Dispatches until the server has nothing more for us; every event goes to
    // the event function (as Ardour does), once a ReparentNotify named it.
    void Pump();
    // Real input, then Pump.
    void MoveTo(Window w, int x, int y);
    void Button(unsigned button, bool press);

    Display* display = nullptr;
    // 0 once a test has destroyed it.
    Window top = 0;
    EventProc proc = nullptr;
    // Value of the last property read, as Xlib handed it back.
    long rawProc = 0;
    int dispatched = 0;
};

} // namespace pwtest
