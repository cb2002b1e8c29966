// The plug-in loaded where no X server answers: it says so and goes on.
#include <gtest/gtest.h>

#include <cstdlib>
#include <unistd.h>

#include "testing/StderrCapture.h"
#include "testing/TestHost.h"

TEST(PluginHeadless, LoadsWithoutADisplayAndWorks)
{
    // With DISPLAY unset the plug-in tries :0.0, which must not answer here.
    if (access("/tmp/.X11-unix/X0", F_OK) == 0) GTEST_SKIP() << "an X server listens on :0";
    unsetenv("DISPLAY");

    pwtest::TestHost host;
    std::string text;
    {
        pwtest::StderrCapture err;
        ASSERT_TRUE(host.Load(PW_PLUGIN_PATH)) << host.Error();
        text = err.Text();
    }
    EXPECT_EQ(text, "Error: XOpenDisplay failed.\n");

    AEffect* e = host.Instantiate();
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->flags, 0x139);
    ERect* rect = nullptr;
    EXPECT_NE(host.Dispatch(e, effEditGetRect, 0, 0, &rect), 0);
    EXPECT_EQ(host.Dispatch(e, effEditIdle), 0);
    host.Resume(e);
    float buffer[16] = {};
    float* channels[] = {buffer, buffer};
    host.ProcessReplacing(e, channels, channels, 16);
    host.Suspend(e);
    EXPECT_EQ(host.Close(e), 1);
    host.Unload();
}
