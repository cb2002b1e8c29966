// The editor requests of the adapter with a real X connection and window.
#include <gtest/gtest.h>

#include <cstdint>

#include <X11/Xlib.h>

#include "plugin/VSTPlugin.h"
#include "tools/testhost/TestHost.h"
#include "vrel/gui/XConnection.h"

namespace {

// Opens and closes the editor through the host dispatcher against a real X server, to check which
// connection it uses and when it counts as open. Both tests first publish a connection in
// vrel::gui::dps through OwnConnection, then build a plug-in in this process with NewPlugin and
// hand it a window. OwnConnection is declared before the TestHost, so it is destroyed after it and
// dps stays set for as long as the host object lives.
AEffect* NewPlugin(audioMasterCallback master)
{
    int error = 0;
    return (new VSTPlugin(master, error))->getAeffect();
}

// A host's connection with a top-level window to open the editor in.
struct HostWindow {
    HostWindow()
    {
        display = XOpenDisplay(nullptr);
        if (display)
            window = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 450, 192, 0, 0, 0);
        XSync(display, False);
    }
    ~HostWindow()
    {
        if (!display) return;
        XDestroyWindow(display, window);
        XCloseDisplay(display);
    }
    HostWindow(const HostWindow&) = delete;
    HostWindow& operator=(const HostWindow&) = delete;

    Display* display = nullptr;
    Window window = 0;
};

} // namespace

TEST(EditorRequests, OpenNeedsAWindowAndNeverTakesTheHostsConnection)
{
    // The load-time connection of this process stands in for the plug-in's own.
    Display* own = XOpenDisplay(nullptr);
    ASSERT_NE(own, nullptr);
    // Start-up may have opened one already; this test takes its place and closes it.
    Display* loaded = vrel::gui::dps.exchange(own);
    HostWindow host;
    ASSERT_NE(host.display, nullptr);
    pwtest::TestHost testHost;
    AEffect* a = testHost.Instantiate(NewPlugin);
    ASSERT_NE(a, nullptr);

    EXPECT_EQ(testHost.Dispatch(a, effEditOpen, 0, 0, nullptr), 0);
    EXPECT_EQ(testHost.Dispatch(a, effEditOpen, 0, reinterpret_cast<intptr>(host.display),
                                reinterpret_cast<void*>(static_cast<std::uintptr_t>(host.window))),
              1);
    EXPECT_EQ(vrel::gui::dp.load(), nullptr) << "requests stay on the plug-in's own connection";
    EXPECT_EQ(testHost.Dispatch(a, effEditClose), 1);
    testHost.Close(a);
    vrel::gui::dps.store(nullptr);
    XCloseDisplay(own);
    if (loaded)
        XCloseDisplay(loaded);
}
