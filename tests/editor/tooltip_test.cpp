// Every panel control explains itself: its tool tip, switched on by the panel's square, inside the desktop wherever the editor sits.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>

#include "plugin/Param.h"
#include "tests/editor/EditorFixture.h"
#include "testing/TestHost.h"
#include "testing/XEditorHost.h"

using pwtest::EmbedStyle;
using pwtest::MoveTo;
using pwtest::Settle;
using pwtest::XEditorHost;

namespace {

// Opens the editor at each corner of the desktop, turns its tool tips on with a click, then moves
// the pointer over the controls one by one and checks that a tip appears, lies wholly on the
// screen and gets painted. The helpers learn this from the X server's window tree and pixels, not
// from the plug-in. Control positions are relative to the panel, tip positions to the desktop, so
// the two are not directly comparable.
constexpr unsigned long Orange = 0xff8000; // the first line, "Action:" or "Option:"
// The corners and the limits for the tips both come from these two, so they have to match the
// screen the test runs on.
constexpr int ScreenWidth = 1280;
constexpr int ScreenHeight = 1024;

struct Geometry {
    int x, y, width, height;
};

// A window's own attributes give its position relative to its parent, so the origin is translated
// to the root window; only the size is taken from the attributes.
Geometry GeometryOf(Display* d, Window w)
{
    XWindowAttributes a{};
    XGetWindowAttributes(d, w, &a);
    int x = 0;
    int y = 0;
    Window child = 0;
    XTranslateCoordinates(d, w, DefaultRootWindow(d), 0, 0, &x, &y, &child);
    return {x, y, a.width, a.height};
}

// The mapped tool-tip window, or 0.
Window ShownTip(Display* d)
{
    Window found = 0;
    Window root = 0;
    Window parent = 0;
    Window* children = nullptr;
    unsigned count = 0;
    // Only direct children of the root are searched, so a tip counts only as a top-level window.
    if (!XQueryTree(d, DefaultRootWindow(d), &root, &parent, &children, &count)) return 0;
    for (unsigned i = 0; i < count && !found; ++i) {
        XWindowAttributes a{};
        if (!XGetWindowAttributes(d, children[i], &a) || a.map_state != IsViewable) continue;
        char* name = nullptr;
        if (XFetchName(d, children[i], &name) && name) {
            const std::string n = name;
            // The suffix is 10 characters long with its leading space; asking for more than 10
            // keeps the subtraction from wrapping and requires some text before it.
            if (n.size() > 10 && n.compare(n.size() - 10, 10, " (Tooltip)") == 0)
                found = children[i];
            XFree(name);
        }
    }
    if (children) XFree(children);
    return found;
}

// Stops at the first match. A window whose image can't be fetched counts as not having the colour,
// so callers can simply try again.
bool HasPixel(Display* d, Window w, unsigned long colour)
{
    const Geometry g = GeometryOf(d, w);
    XImage* image = XGetImage(d, w, 0, 0, static_cast<unsigned>(g.width),
                              static_cast<unsigned>(g.height), AllPlanes, ZPixmap);
    if (!image) return false;
    bool seen = false;
    // The mask drops whatever lies above the 24 colour bits, which could otherwise spoil the
    // comparison.
    for (int y = 0; y < g.height && !seen; ++y)
        for (int x = 0; x < g.width && !seen; ++x)
            seen = (XGetPixel(image, x, y) & 0xffffff) == colour;
    XDestroyImage(image);
    return seen;
}

// The panel's controls: the children of the panel window, in panel coordinates.
std::vector<Geometry> Controls(XEditorHost& host)
{
    std::vector<Geometry> out;
    Window root = 0;
    Window parent = 0;
    Window* children = nullptr;
    unsigned count = 0;
    if (!XQueryTree(host.display, host.FirstChild(), &root, &parent, &children, &count)) return out;
    for (unsigned i = 0; i < count; ++i) {
        XWindowAttributes a{};
        XGetWindowAttributes(host.display, children[i], &a);
        // Unmapped children are left out, since the pointer can't enter them and they could never
        // show a tip.
        if (a.map_state == IsViewable) out.push_back({a.x, a.y, a.width, a.height});
    }
    if (children) XFree(children);
    return out;
}

} // namespace

TEST(EditorToolTips, EveryControlShowsItsTipInsideTheDesktopAtEveryEdge)
{
    // The right and bottom positions leave 450 by 192 pixels for the editor: x is 1280 - 450 = 830
    // and y is 1024 - 192 = 832.
    struct Corner {
        const char* what;
        int x, y;
    } corners[] = {
        {"top left", 0, 0},
        {"top right", ScreenWidth - 450, 0},
        {"bottom left", 0, ScreenHeight - 192},
        {"bottom right", ScreenWidth - 450, ScreenHeight - 192},
    };
    for (const Corner& corner : corners) {
        // A new plug-in for each corner, because the test clicks the square once and expects the
        // tips to be off before that.
        pwtest::TestHost plugin;
        ASSERT_TRUE(plugin.Load(PW_PLUGIN_PATH)) << plugin.Error();
        AEffect* effect = plugin.Instantiate();
        ASSERT_NE(effect, nullptr);
        // Disabled controls take no pointer input; a step is enabled while it holds a value.
        for (int k = 0; k < Param::StepCount; ++k)
            plugin.SetParameter(effect, Param::StepIndex(k), 0.5f);
        XEditorHost host(EmbedStyle::Reparent, corner.x, corner.y);
        host.Open(effect);
        Settle(host, 10);
        const std::vector<Geometry> controls = Controls(host);
        // Also guards the use of controls[1] below, and keeps the loop over the controls from
        // passing on an empty list.
        ASSERT_GT(controls.size(), 40u) << corner.what;

        // Off until the square switches them on.
        MoveTo(host, controls[1].x + 2, controls[1].y + 2);
        Settle(host);
        EXPECT_EQ(ShownTip(host.display), 0u) << corner.what;
        MoveTo(host, 5, 5);
        Settle(host);
        // The fake click lands wherever the pointer is, so the move onto the square has to come
        // first. XSync makes the server handle press and release before the host settles.
        XTestFakeButtonEvent(host.display, 1, True, CurrentTime);
        XTestFakeButtonEvent(host.display, 1, False, CurrentTime);
        XSync(host.display, False);
        Settle(host);

        int tips = 0;
        for (const Geometry& c : controls) {
            // The title is recognised by its place and width alone; moving it on the panel means
            // changing these numbers too.
            const bool title = c.x == 75 && c.y == 10 && c.width == 300;
            MoveTo(host, c.x + c.width / 2, c.y + c.height / 2);
            Settle(host);
            const Window tip = ShownTip(host.display);
            if (title) {
                EXPECT_EQ(tip, 0u) << corner.what << ": the title has no tip";
                continue;
            }
            ASSERT_NE(tip, 0u) << corner.what << ": control at " << c.x << "," << c.y;
            ++tips;
            const Geometry g = GeometryOf(host.display, tip);
            EXPECT_GE(g.x, 0) << corner.what << ": " << c.x << "," << c.y;
            EXPECT_GE(g.y, 0) << corner.what << ": " << c.x << "," << c.y;
            // x + width is one past the last column, so a tip that touches the right edge gives
            // exactly 1280 and passes.
            EXPECT_LE(g.x + g.width, ScreenWidth) << corner.what << ": " << c.x << "," << c.y;
            EXPECT_LE(g.y + g.height, ScreenHeight) << corner.what << ": " << c.x << "," << c.y;
            EXPECT_GT(g.width, 48) << "a tip with text";
            // Painted once the host has dispatched its Expose.
            bool painted = false;
            // The tip may be mapped before its text is drawn, so the pixels are read up to 100
            // times with a short settle after each miss.
            for (int i = 0; i < 100 && !painted; ++i) {
                painted = HasPixel(host.display, tip, Orange);
                if (!painted) Settle(host, 1);
            }
            EXPECT_TRUE(painted) << corner.what << ": the first line of the tip at " << c.x << ","
                                 << c.y;
        }
        // Exactly one control, the title, may have been skipped. If none or several matched its
        // geometry, the count is off and this fails.
        EXPECT_EQ(tips, static_cast<int>(controls.size()) - 1);

        // Off the panel: no tip stays open.
        MoveTo(host, -20, -20);
        Settle(host);
        EXPECT_EQ(ShownTip(host.display), 0u);
        host.Close(effect);
        plugin.Close(effect);
    }
}
