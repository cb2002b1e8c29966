// Widgets in a panel inside a host-style window, driven by XTest and read back with XGetImage.
#pragma once

#include <gtest/gtest.h>

#include <tuple>
#include <vector>

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include "../XHostLoop.h"
#include "editor/SGlobals.h"
#include "editor/SStaticData.h"
#include "vrel/gui/SWindow.h"

namespace pwtest {

using vrel::gui::Point;
using vrel::gui::Rectangle;
using vrel::gui::SControl;

// The widgets' listener, as the editor's panel is.
class ListeningPanel : public vrel::gui::SWindow {
public:
    using SWindow::SWindow;

    // One event as the panel got it. The sender is compared by address, so two events are equal
    // only if they come from the same widget object. The defaulted comparison lets whole vectors
    // be checked with EXPECT_EQ.
    struct Received {
        int type;
        int a;
        int b;
        SControl* sender;
        bool operator==(const Received&) const = default;
    };

    // Records just the event types that were enabled on the panel, in order of arrival. SetUp
    // enables clicks and value changes; another type must be enabled there too before a test can
    // see it.
    void ParseEvent(vrel::gui::SEvent* e) override
    {
        if (EventHandled(e->type)) received.push_back({e->type, e->a, e->b, e->sender});
    }

    std::vector<Received> received;
};

class WidgetTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_NE(host.display, nullptr) << "no X server";
        // The colours come before the panel and its widgets, which are built and painted with
        // them.
        statdata.AddColours();
        panel = new ListeningPanel(&globals, nullptr, 1, "panel", 0, 0, 0, 600, 400, 0, false);
        panel->EnableEventHandler(vrel::gui::eventClick);
        panel->EnableEventHandler(vrel::gui::eventValueChange);
        panel->Show();
        panel->Reparent(static_cast<int>(host.top));
        host.Pump();
        ASSERT_NE(host.proc, nullptr);
        // Looked up because key codes depend on the server's keyboard mapping.
        controlKey = XKeysymToKeycode(host.display, XK_Control_L);
    }

    // Keys pressed through XTest are held in the server and outlive the test that pressed them.
    void TearDown() override
    {
        // Nothing may stay pressed for the next test.
        XTestFakeKeyEvent(host.display, controlKey, False, CurrentTime);
        XSync(host.display, False);
        // The panel goes before FreeResources, because its widgets may still refer to the fonts
        // handed out by statdata.
        delete panel;
        host.Pump();
        statdata.FreeResources();
    }

    // Shows the widget in the panel and makes it report to the panel.
    template <typename W>
    W* Place(W* w)
    {
        panel->Add(w);
        w->AddEventListener(panel, vrel::gui::eventClick);
        w->AddEventListener(panel, vrel::gui::eventValueChange);
        w->Show();
        host.Pump();
        // Drops whatever showing the widget reported, so a test sees just the events it causes
        // itself.
        panel->received.clear();
        return w;
    }

    void Press(unsigned button) { host.Button(button, true); }
    void Release(unsigned button) { host.Button(button, false); }
    void Click(unsigned button)
    {
        Press(button);
        Release(button);
    }
    void ControlKey(bool down)
    {
        // The request only goes into the queue; the pump that follows gives the widgets a chance
        // to see the key before the test goes on.
        XTestFakeKeyEvent(host.display, controlKey, down ? True : False, CurrentTime);
        host.Pump();
    }

    unsigned long PixelAt(Window w, int x, int y)
    {
        XSync(host.display, False);
        XImage* image = XGetImage(host.display, w, x, y, 1, 1, AllPlanes, ZPixmap);
        // All bits set lies outside the 24-bit range of Px, so a failed read can't match an
        // expected colour.
        if (!image) return ~0ul;
        // Keeps the 24 colour bits, as bits above them may hold anything, depending on the visual.
        const unsigned long p = XGetPixel(image, 0, 0) & 0xffffff;
        XDestroyImage(image);
        return p;
    }

    // How many pixels of the window's area (or of the rectangle from x0, y0) have this colour.
    int CountColour(Window w, int width, int height, int colour, int x0 = 0, int y0 = 0)
    {
        XSync(host.display, False);
        XImage* image = XGetImage(host.display, w, x0, y0, static_cast<unsigned>(width),
                                  static_cast<unsigned>(height), AllPlanes, ZPixmap);
        // Minus one fails both kinds of check used by the tests, "greater than 0" and "equal to
        // 0", so a failed read can't pass as "no such pixels".
        if (!image) return -1;
        int n = 0;
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                if ((XGetPixel(image, x, y) & 0xffffff)
                    == (static_cast<unsigned long>(static_cast<unsigned>(colour)) & 0xffffff))
                    ++n;
        XDestroyImage(image);
        return n;
    }

    static int C(int k) { return statdata.Colour(k); }
    // Brings a colour into the form PixelAt returns. Going through unsigned first avoids sign
    // extension, and the mask drops the high byte: -1 becomes 0xffffff.
    static unsigned long Px(int colour)
    {
        return static_cast<unsigned long>(static_cast<unsigned>(colour)) & 0xffffff;
    }

    using Received = ListeningPanel::Received;

    XHostLoop host;
    SGlobals globals;
    ListeningPanel* panel = nullptr;
    KeyCode controlKey = 0;
};

} // namespace pwtest
