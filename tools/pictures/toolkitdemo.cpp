// Shows a tree of controls in a host window receiving real clicks through "_XEventProc".
//
// Run: tests/with-xvfb.sh build/x86_64/tools/pictures/toolkitdemo out.png
// The host window is created, the panel reparented into it, the event function
// read from the ReparentNotify and called for every event; XTest clicks three
// pads and double-clicks a fourth; then the window is saved with xwd and convert.
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

#include <cstdio>
#include <string>

#include "editor/SGlobals.h"
#include "editor/SStaticData.h"
#include "testing/EventProcProperty.h"
#include "tools/pictures/SaveWindowPng.h"
#include "vrel/gui/SInput.h"
#include "vrel/gui/SWindow.h"
#include "vrel/gui/XConnection.h"

using vrel::gui::Rectangle;
using vrel::gui::SWindow;

namespace {

// A pad lights up on a left click and turns red on a double click.
class Pad : public SWindow {
public:
    using SWindow::SWindow;

    void MouseStateChanged(bool*, int code) override
    {
        if (code == vrel::gui::context::msButton1)
            lit = !lit;
        else if (code == vrel::gui::context::msDouble1)
            doubled = true;
        else
            return;
        std::printf("pad %u: code %d\n", id, code);
        SetBackground(statdata.Colour(doubled ? colourSignal
                                      : lit   ? colourThruLit
                                              : colourMuted),
                      false);
        Refresh();
    }

    bool lit = false;
    bool doubled = false;
};

using pwtest::EventProc;
using pwtest::ReadEventProc;

// The host's loop: every event of the connection goes to the event function.
void Pump(Display* d, Window top, EventProc& proc)
{
    for (int quiet = 0; quiet < 3;) {
        XSync(d, False);
        if (!XPending(d)) {
            ++quiet;
            usleep(20000);
            continue;
        }
        quiet = 0;
        while (XPending(d)) {
            XEvent e;
            XNextEvent(d, &e);
            if (e.type == ReparentNotify && e.xreparent.parent == top)
                proc = ReadEventProc(d, e.xreparent.window);
            if (proc) proc(&e);
        }
    }
}

void Click(Display* d, Window top, EventProc& proc, Window w, int times)
{
    Window child = 0;
    int x = 0;
    int y = 0;
    XTranslateCoordinates(d, w, DefaultRootWindow(d), 20, 20, &x, &y, &child);
    XTestFakeMotionEvent(d, DefaultScreen(d), x, y, CurrentTime);
    for (int i = 0; i < times; ++i) {
        XTestFakeButtonEvent(d, 1, True, CurrentTime);
        XTestFakeButtonEvent(d, 1, False, CurrentTime);
    }
    Pump(d, top, proc);
}

} // namespace

int main(int argc, char** argv)
{
    const std::string png = argc > 1 ? argv[1] : "toolkitdemo.png";
    XInitThreads();
    Display* d = XOpenDisplay(nullptr);
    if (!d) {
        std::fprintf(stderr, "toolkitdemo: no X server\n");
        return 1;
    }
    vrel::gui::dp.store(d);
    statdata.AddColours();

    Window top = XCreateSimpleWindow(d, DefaultRootWindow(d), 0, 0, 450, 192, 0, 0, 0);
    XSelectInput(d, top, SubstructureNotifyMask);
    XMapWindow(d, top);

    SGlobals globals;
    auto* panel = new SWindow(&globals, nullptr, globals.TakeTopLevelId(), "demo panel", 0x80001, 0,
                              0, 450, 192, 0, false);
    panel->SetBackground(statdata.Colour(colourLabelDimmed), false);
    Pad* pads[8];
    for (int i = 0; i < 8; ++i) {
        pads[i] = new Pad(&globals, panel, globals.NextId(), "pad", 0x40000, 30 + (i % 4) * 100,
                          30 + (i / 4) * 70, 80, 55, 0, false);
        pads[i]->SetBackground(statdata.Colour(colourMuted), false);
        pads[i]->Show();
        panel->Add(pads[i]);
    }
    panel->Show();
    // Into the host's window by reparenting, as hosts that watch for
    // ReparentNotify require.
    panel->Reparent(static_cast<int>(top));

    EventProc proc = nullptr;
    Pump(d, top, proc);
    if (!proc) {
        std::fprintf(stderr, "toolkitdemo: host found no _XEventProc\n");
        return 1;
    }
    Click(d, top, proc, pads[0]->window, 1);
    Click(d, top, proc, pads[2]->window, 1);
    Click(d, top, proc, pads[5]->window, 1);
    Click(d, top, proc, pads[7]->window, 2);

    const bool saved = pwtest::SaveWindowPng(top, png);
    std::printf("%s %s\n", saved ? "saved" : "could not save", png.c_str());

    delete panel;
    statdata.FreeResources();
    XDestroyWindow(d, top);
    XCloseDisplay(d);
    return saved ? 0 : 1;
}
