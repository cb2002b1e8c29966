// pwhost --editor: the editor in a window of its own that closing ends; without a display, the headless demo.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

#include <X11/Xlib.h>

#include "tests/pwhost/PwhostRun.h"
#include "testing/WindowTree.h"

namespace {

using pwtest::Outcome;

// `pwhost --editor` on a thread, and the top-level window it shows.
class EditorRun {
public:
    EditorRun()
        : display(XOpenDisplay(nullptr)),
          thread([this] { run = pwtest::Pwhost(std::string(PW_PLUGIN_PATH) + " --editor"); })
    {
        for (int i = 0; i < 500 && display && !window; ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
            for (Window child : pwtest::WindowChildren(display, DefaultRootWindow(display)))
                if (pwtest::WindowName(display, child) == "Pulsewalk") window = child;
        }
    }
    ~EditorRun()
    {
        if (thread.joinable()) thread.join();
        if (display) XCloseDisplay(display);
    }
    EditorRun(const EditorRun&) = delete;
    EditorRun& operator=(const EditorRun&) = delete;

    // Waits for pwhost to end and checks that it ended cleanly.
    void ExpectCleanEnd()
    {
        thread.join();
        EXPECT_EQ(run.code, 0) << run.output;
        EXPECT_NE(run.output.find("Pulsewalk editor closed"), std::string::npos) << run.output;
        EXPECT_EQ(run.output.find("X error"), std::string::npos) << run.output;
        EXPECT_EQ(run.output.find("XError"), std::string::npos) << run.output;
    }

    Display* display;
    Window window = 0;

private:
    Outcome run;
    std::thread thread;
};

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
    EditorRun editor;
    ASSERT_NE(editor.window, 0u) << "the editor window appeared";
    // Let it play a few steps, then close it as a window manager does.
    std::this_thread::sleep_for(std::chrono::milliseconds(600));
    pwtest::SendDeleteWindow(editor.display, editor.window);
    editor.ExpectCleanEnd();
}

TEST(PwhostEditor, SurvivesItsWindowDestroyedByAnotherClient)
{
    EditorRun editor;
    ASSERT_NE(editor.window, 0u) << "the editor window appeared";
    // Once the editor sits inside it, as another client would do to a host.
    bool embedded = false;
    for (int i = 0; i < 500 && !embedded; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        embedded = !pwtest::WindowChildren(editor.display, editor.window).empty();
    }
    EXPECT_TRUE(embedded) << "the editor was embedded";
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    XDestroyWindow(editor.display, editor.window);
    XSync(editor.display, False);
    editor.ExpectCleanEnd();
}
