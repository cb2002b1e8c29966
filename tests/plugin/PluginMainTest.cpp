// The entry point's decisions, given probes of machines that do or do not qualify.
#include <gtest/gtest.h>

#include "plugin/PluginMain.h"
#include "tools/testhost/StderrCapture.h"
#include "tools/testhost/TestHost.h"
#include "vrel/system/SSystemData.h"

using pwtest::StderrCapture;
using pwtest::TestHost;

namespace {

vrel::system::SSystemData machine;

AEffect* Entry(audioMasterCallback master)
{
    return PluginMain(master, machine);
}

void SetMachine(bool mmx, bool kernel)
{
    machine.hasMMX = mmx;
    machine.osOk = kernel;
}

} // namespace

TEST(PluginMain, QualifyingMachineGetsAnEffect)
{
    SetMachine(true, true);
    TestHost host;
    StderrCapture err;
    AEffect* e = host.Instantiate(Entry);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(err.Text(), "");
}

TEST(PluginMain, MachineThatFailsTheRequirementsIsToldAndGetsNothing)
{
    for (auto [mmx, kernel] : {std::pair{false, true}, std::pair{true, false}}) {
        SetMachine(mmx, kernel);
        TestHost host;
        StderrCapture err;
        EXPECT_EQ(host.Instantiate(Entry), nullptr);
        EXPECT_EQ(err.Text(), "Pulsewalk: Failed to load plugin\n(Reason: System not supported\n"
                              "Please check the requirements)\n");
        // No plug-in was built: the host was never asked who it is.
        EXPECT_EQ(host.Requests(), std::vector<int32>{audioMasterVersion});
    }
}

TEST(PluginMain, VersionZeroWinsOverEverything)
{
    SetMachine(false, false);
    TestHost host({.version = 0});
    StderrCapture err;
    EXPECT_EQ(host.Instantiate(Entry), nullptr);
    EXPECT_EQ(err.Text(), "");
}
