// The editor requests of the adapter with a real X connection and window.
#include <gtest/gtest.h>

#include <X11/Xlib.h>

#include "plugin/VSTPlugin.h"
#include "tools/testhost/TestHost.h"
#include "vrel/gui/XConnection.h"

namespace {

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

TEST(EditorRequests, TheFirstOpenWithAConnectionFixesIt)
{
    HostWindow first;
    HostWindow second;
    ASSERT_NE(first.display, nullptr);
    ASSERT_NE(second.display, nullptr);
    pwtest::TestHost host;
    AEffect* a = host.Instantiate(NewPlugin);
    AEffect* b = host.Instantiate(NewPlugin);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);

    EXPECT_EQ(host.Dispatch(a, effEditOpen, 0, 0, nullptr), 0);
    EXPECT_EQ(vrel::gui::dp.load(), nullptr);
    EXPECT_EQ(host.Dispatch(a, effEditOpen, 0, 0, reinterpret_cast<void*>(first.window)), 1);
    EXPECT_EQ(vrel::gui::dp.load(), nullptr) << "no connection handed over";
    EXPECT_EQ(host.Dispatch(a, effEditClose), 1);

    EXPECT_EQ(host.Dispatch(a, effEditOpen, 0, reinterpret_cast<intptr>(first.display),
                            reinterpret_cast<void*>(first.window)), 1);
    EXPECT_EQ(vrel::gui::dp.load(), first.display);
    EXPECT_EQ(host.Dispatch(b, effEditOpen, 0, reinterpret_cast<intptr>(second.display),
                            reinterpret_cast<void*>(second.window)), 1);
    EXPECT_EQ(vrel::gui::dp.load(), first.display) << "the first connection stays";
    EXPECT_EQ(host.Dispatch(b, effEditClose), 1);
    EXPECT_EQ(host.Dispatch(a, effEditClose), 1);
    host.Close(a);
    host.Close(b);
    vrel::gui::dp.store(nullptr);
}
