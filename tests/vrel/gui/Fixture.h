// A test host with a panel of probe controls reparented into its window.
#pragma once

#include <gtest/gtest.h>

#include "Probe.h"
#include "XHostLoop.h"
#include "editor/SGlobals.h"

namespace pwtest {

// Gives each test a 400 by 300 panel with two children of 100 by 50, `a` on the left and `b` on
// the right with a gap of 40 between them. Tests can pass hand-made events straight to the toolkit
// with Dispatch.
class ToolkitTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A failed assertion ends SetUp and skips the test body. TearDown still runs, and deleting
        // the null panel does nothing.
        ASSERT_NE(host.display, nullptr) << "no X server";
        // Created in the root window and moved into the host's, so the host
        // learns the event function from the ReparentNotify.
        panel = new Probe(&globals, nullptr, 1, "panel", 0, 0, 0, 400, 300, 0, false);
        panel->Show();
        panel->Reparent(static_cast<int>(host.top));
        a = Child(10, 10, 10, 100, 50);
        b = Child(20, 150, 10, 100, 50);
        // Handles the pending ReparentNotify; until then host.proc is not set and Dispatch cannot
        // be used.
        host.Pump();
        ASSERT_NE(host.proc, nullptr);
        // Comes after the pump, which still delivers events caused by the setup itself.
        panel->Clear();
        a->Clear();
        b->Clear();
    }

    // Runs while `host` and `globals` still exist, since members are destroyed only after
    // TearDown.
    void TearDown() override { delete panel; }

    // Without `in` the control goes into the panel. The new control is handed to its parent with
    // Add, and the returned pointer is only for access.
    Probe* Child(unsigned id, int x, int y, int w, int h, int style = 0, Probe* in = nullptr)
    {
        Probe* parent = in ? in : panel;
        auto* c = new Probe(&globals, parent, id, "child", style, x, y, w, h, 0, false);
        c->Show();
        parent->Add(c);
        return c;
    }

    // A hand-made event, dispatched as the host does.
    int Dispatch(XEvent e) { return host.proc(&e); }

    // The caller chooses the time, so the interval between two clicks can be set without waiting.
    // Nothing is sent to the server.
    XEvent ButtonEvent(int type, Window w, unsigned button, Time time, int x = 5, int y = 5,
                       unsigned state = 0)
    {
        XEvent e{};
        e.xbutton.type = type;
        e.xbutton.display = host.display;
        e.xbutton.window = w;
        e.xbutton.button = button;
        e.xbutton.time = time;
        e.xbutton.x = x;
        e.xbutton.y = y;
        e.xbutton.state = state;
        e.xbutton.same_screen = True;
        return e;
    }

    // Mode and detail stay 0, which means NotifyNormal and NotifyAncestor.
    XEvent CrossingEvent(int type, Window w, int x = 5, int y = 5)
    {
        XEvent e{};
        e.xcrossing.type = type;
        e.xcrossing.display = host.display;
        e.xcrossing.window = w;
        e.xcrossing.x = x;
        e.xcrossing.y = y;
        return e;
    }

    XEvent ClientEvent(Window w, const char* type, long word1 = 0)
    {
        XEvent e{};
        e.xclient.type = ClientMessage;
        e.xclient.display = host.display;
        e.xclient.window = w;
        // False creates the atom if it does not exist yet, so the type is never None.
        e.xclient.message_type = XInternAtom(host.display, type, False);
        // Format 32 means the data is read as longs, so `word1` goes into l[1] and the other words
        // stay 0.
        e.xclient.format = 32;
        e.xclient.data.l[1] = word1;
        return e;
    }

    XHostLoop host;
    SGlobals globals;
    Probe* panel = nullptr;
    Probe* a = nullptr;
    Probe* b = nullptr;
};

} // namespace pwtest
