// Loading and unloading the plug-in many times in one process leaves no X
// connection, and with it no X resource, behind.
#include <gtest/gtest.h>

#include <dirent.h>

#include <fstream>
#include <string>

#include <X11/Xlib.h>

#include "testing/TestHost.h"

namespace {

int OpenDescriptors()
{
    int count = 0;
    if (DIR* dir = opendir("/proc/self/fd")) {
        while (readdir(dir)) ++count;
        closedir(dir);
    }
    return count;
}

bool PluginMapped()
{
    std::ifstream maps("/proc/self/maps");
    std::string line;
    while (std::getline(maps, line))
        if (line.find("pulsewalk.so") != std::string::npos) return true;
    return false;
}

TEST(PluginUnload, EveryUnloadClosesTheConnectionItOpened)
{
    // The server is there: the plug-in opens its own connection at load.
    Display* probe = XOpenDisplay(nullptr);
    ASSERT_NE(probe, nullptr);
    XCloseDisplay(probe);

    const int baseline = OpenDescriptors();
    for (int round = 0; round < 25; ++round) {
        SCOPED_TRACE(round);
        pwtest::TestHost host;
        ASSERT_TRUE(host.Load(PW_PLUGIN_PATH)) << host.Error();
        EXPECT_GT(OpenDescriptors(), baseline) << "loading opens the plug-in's own connection";
        AEffect* effect = host.Instantiate();
        ASSERT_NE(effect, nullptr);
        EXPECT_EQ(host.Close(effect), 1);
        host.Unload();
        ASSERT_FALSE(PluginMapped()) << "the shared object stays loaded";
        EXPECT_EQ(OpenDescriptors(), baseline);
    }
}

} // namespace
