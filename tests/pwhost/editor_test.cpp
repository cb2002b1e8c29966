// pwhost --editor: the editor in a window of its own that closing ends; without a display, the headless demo.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

#include <X11/Xlib.h>

#include "tests/pwhost/PwhostRun.h"
#include "testing/WindowChildren.h"

namespace {

using pwtest::Outcome;

// The top-level window named "Pulsewalk", or 0.
Window FindEditorWindow(Display* d)
{
    for (Window child : pwtest::WindowChildren(d, DefaultRootWindow(d))) {
        char* name = nullptr;
        if (XFetchName(d, child, &name) && name) {
            const bool editor = std::string(name) == "Pulsewalk";
            XFree(name);
            if (editor) return child;
        }
    }
    return 0;
}

} // namespace

TEST(PwhostEditor, WithoutADisplayItSaysSoAndPlaysTheHeadlessDemo)
{
    Outcome run = pwtest::RunCommand(std::string("env -u DISPLAY ") + PW_PWHOST_PATH + " "
                                     + PW_PLUGIN_PATH + " --editor");
    EXPECT_EQ(run.code, 0) << run.output;
    EXPECT_NE(run.output.find("no X display"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("12 events from 12 triggers"), std::string::npos) << run.output;
}

TEST(PwhostEditor, ClosingTheWindowEndsItCleanly)
{
    Display* d = XOpenDisplay(nullptr);
    ASSERT_NE(d, nullptr);
    Outcome run;
    std::thread pwhost([&] { run = pwtest::Pwhost(std::string(PW_PLUGIN_PATH) + " --editor"); });
    Window w = 0;
    for (int i = 0; i < 500 && !w; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        w = FindEditorWindow(d);
    }
    ASSERT_NE(w, 0u) << "the editor window appeared";
    // Let it play a few steps, then close it as a window manager does.
    std::this_thread::sleep_for(std::chrono::milliseconds(600));
    XEvent e{};
    e.xclient.type = ClientMessage;
    e.xclient.window = w;
    e.xclient.message_type = XInternAtom(d, "WM_PROTOCOLS", False);
    e.xclient.format = 32;
    e.xclient.data.l[0] = static_cast<long>(XInternAtom(d, "WM_DELETE_WINDOW", False));
    e.xclient.data.l[1] = CurrentTime;
    XSendEvent(d, w, False, NoEventMask, &e);
    XSync(d, False);
    pwhost.join();
    XCloseDisplay(d);
    EXPECT_EQ(run.code, 0) << run.output;
    EXPECT_NE(run.output.find("Pulsewalk editor closed"), std::string::npos) << run.output;
    EXPECT_EQ(run.output.find("XError"), std::string::npos) << run.output;
}

TEST(PwhostEditor, SurvivesItsWindowDestroyedByAnotherClient)
{
    Display* d = XOpenDisplay(nullptr);
    ASSERT_NE(d, nullptr);
    Outcome run;
    std::thread pwhost([&] { run = pwtest::Pwhost(std::string(PW_PLUGIN_PATH) + " --editor"); });
    Window w = 0;
    for (int i = 0; i < 500 && !w; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        w = FindEditorWindow(d);
    }
    ASSERT_NE(w, 0u) << "the editor window appeared";
    // Once the editor sits inside it, as another client would do to a host.
    bool embedded = false;
    for (int i = 0; i < 500 && !embedded; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        embedded = !pwtest::WindowChildren(d, w).empty();
    }
    EXPECT_TRUE(embedded) << "the editor was embedded";
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    XDestroyWindow(d, w);
    XSync(d, False);
    pwhost.join();
    XCloseDisplay(d);
    EXPECT_EQ(run.code, 0) << run.output;
    EXPECT_NE(run.output.find("Pulsewalk editor closed"), std::string::npos) << run.output;
    EXPECT_EQ(run.output.find("X error"), std::string::npos) << run.output;
    EXPECT_EQ(run.output.find("XError"), std::string::npos) << run.output;
}
