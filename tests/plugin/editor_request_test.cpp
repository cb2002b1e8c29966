// The editor requests of the adapter with a real X connection and window.
#include <gtest/gtest.h>

#include <cstdint>

#include <X11/Xlib.h>

#include "plugin/VSTPlugin.h"
#include "tests/editor/EditorFixture.h"
#include "testing/TestHost.h"
#include "testing/XEditorHost.h"
#include "vrel/gui/XConnection.h"

namespace {

// A host's connection with a top-level window to open the editor in.
struct HostWindow {
    HostWindow()
    {
        display = XOpenDisplay(nullptr);
        if (display)
            window = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 450, 192, 0, 0,
                                         0);
        XSync(display, False);
    }
    ~HostWindow()
    {
        // If the connection failed to open, no window was created either, and there is nothing to
        // release.
        if (!display) return;
        // Destroying the window is a request on the connection, so it has to come before the
        // close.
        XDestroyWindow(display, window);
        XCloseDisplay(display);
    }
    // A copy would destroy the same window and close the same connection a second time.
    HostWindow(const HostWindow&) = delete;
    HostWindow& operator=(const HostWindow&) = delete;

    Display* display = nullptr;
    Window window = 0;
};

// Stands in for the plug-in's own connection, which a loaded plug-in opens at load time.
struct OwnConnection {
    OwnConnection() : display(XOpenDisplay(nullptr)) { vrel::gui::dps.store(display); }
    ~OwnConnection()
    {
        // Cleared before the close, so that nobody can load a pointer to a connection that is
        // already gone.
        vrel::gui::dps.store(nullptr);
        if (display) XCloseDisplay(display);
    }
    OwnConnection(const OwnConnection&) = delete;
    OwnConnection& operator=(const OwnConnection&) = delete;

    Display* display;
};

} // namespace

TEST(EditorRequests, OpenNeedsAWindowAndNeverTakesTheHostsConnection)
{
    // Declared first and therefore destroyed last: the plug-in's connection outlasts the host
    // window and the test host.
    OwnConnection own;
    ASSERT_NE(own.display, nullptr);
    HostWindow host;
    ASSERT_NE(host.display, nullptr);
    pwtest::TestHost testHost;
    AEffect* a = testHost.Instantiate(pwtest::NewPlugin);
    ASSERT_NE(a, nullptr);

    EXPECT_EQ(testHost.Dispatch(a, effEditOpen, 0, 0, nullptr), 0);
    // The host's display goes in the value argument and its window in the pointer argument. A
    // Window is an integer id, so it is widened to pointer size before the cast.
    EXPECT_EQ(testHost.Dispatch(a, effEditOpen, 0, reinterpret_cast<intptr>(host.display),
                                reinterpret_cast<void*>(static_cast<std::uintptr_t>(host.window))),
              1);
    // The host did pass its display in the request above, yet dp must stay null.
    EXPECT_EQ(vrel::gui::dp.load(), nullptr) << "requests stay on the plug-in's own connection";
    EXPECT_EQ(testHost.Dispatch(a, effEditClose), 1);
    testHost.Close(a);
}

TEST(EditorRequests, TheAdapterSeesTheEditorOpenFromOpenToClose)
{
    OwnConnection own;
    ASSERT_NE(own.display, nullptr);
    pwtest::TestHost testHost;
    AEffect* a = testHost.Instantiate(pwtest::NewPlugin);
    ASSERT_NE(a, nullptr);
    auto* plugin = static_cast<SPlugin*>(AudioEffect::FromEffect(a));
    pwtest::XEditorHost window(pwtest::EmbedStyle::Reparent);

    EXPECT_FALSE(plugin->EditorOpen()) << "before any open";
    // A refused open must leave the state as it was, so the check is repeated after it.
    EXPECT_EQ(testHost.Dispatch(a, effEditOpen, 0, 0, nullptr), 0);
    EXPECT_FALSE(plugin->EditorOpen()) << "after an open without a window";
    ASSERT_EQ(window.Open(a), 1);
    EXPECT_TRUE(plugin->EditorOpen()) << "after the open";
    EXPECT_EQ(window.Close(a), 1);
    EXPECT_FALSE(plugin->EditorOpen()) << "after the close";
    ASSERT_EQ(window.Open(a), 1);
    EXPECT_TRUE(plugin->EditorOpen()) << "after a second open";
    // The second open has no matching window.Close, so here the plug-in is closed while its editor
    // is still open.
    testHost.Close(a);
}
