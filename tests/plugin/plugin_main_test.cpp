// The entry point's decisions on machines probed from fixture files.
#include <gtest/gtest.h>

#include <string>

#include "plugin/PluginMain.h"
#include "tests/plugin/FixtureMachine.h"
#include "testing/StderrCapture.h"
#include "testing/TestHost.h"

using pwtest::FixtureEntry;
using pwtest::ProbeFixtures;
using pwtest::StderrCapture;
using pwtest::TestHost;

namespace {

// Calls FixtureEntry through a TestHost after ProbeFixtures has chosen which processor and kernel
// files the machine is read from, so the outcome does not depend on the computer running the
// tests. Each test then checks the returned effect and the exact text on standard error.
const char* const kSystemMessage
    = "Pulsewalk: Failed to load plugin\n(Reason: System not supported\nPlease check the requirements)\n";

} // namespace

TEST(PluginMain, QualifyingMachineGetsAnEffect)
{
    ProbeFixtures("cpuinfo-mmx", "osrelease-2.6.32");
    TestHost host;
    StderrCapture err;
    AEffect* e = host.Instantiate(FixtureEntry);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->flags, 0x139);
    EXPECT_EQ(err.Text(), "");
}

TEST(PluginMain, MachineThatFailsTheRequirementsIsToldAndGetsNothing)
{
    // The first two rows each change one fixture of the qualifying pair above, so either
    // requirement alone is enough to refuse. The third expects the read error followed directly by
    // the refusal.
    struct Case {
        const char* cpuinfo;
        const char* release;
        std::string message;
    } cases[] = {
        {"cpuinfo-plain", "osrelease-2.6.32", kSystemMessage},
        {"cpuinfo-mmx", "osrelease-2.4.20", kSystemMessage},
        {"missing", "osrelease-2.6.32",
         std::string("Error: Reading /proc/cpuinfo failed (not found).") + kSystemMessage},
    };
    for (const Case& c : cases) {
        // Opened before the probe, so text from both the probe and the instantiation is captured.
        StderrCapture err;
        ProbeFixtures(c.cpuinfo, c.release);
        TestHost host;
        EXPECT_EQ(host.Instantiate(FixtureEntry), nullptr) << c.cpuinfo << " " << c.release;
        EXPECT_EQ(err.Text(), c.message) << c.cpuinfo << " " << c.release;
        // No plug-in was built: the host was never asked who it is.
        EXPECT_EQ(host.Requests(), std::vector<int32>{audioMasterVersion});
    }
}

TEST(PluginMain, VersionZeroIsRefusedBeforeTheMachineIsLookedAt)
{
    // Either fixture is refused with a message in the test above, so the empty text shows that the
    // version check came first.
    ProbeFixtures("cpuinfo-plain", "osrelease-2.4.20");
    TestHost host({.version = 0});
    StderrCapture err;
    EXPECT_EQ(host.Instantiate(FixtureEntry), nullptr);
    EXPECT_EQ(err.Text(), "");
}
