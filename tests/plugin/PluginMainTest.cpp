// The entry point's decisions on machines probed from fixture files.
#include <gtest/gtest.h>

#include <string>

#include "plugin/PluginMain.h"
#include "tools/testhost/StderrCapture.h"
#include "tools/testhost/TestHost.h"
#include "vrel/system/SSystemData.h"

using pwtest::StderrCapture;
using pwtest::TestHost;
using vrel::system::SOperatingSystemData;

namespace {

// Checks which effect PluginMain returns and what it writes to stderr for machines described by
// fixture files. Probe points one shared machine record at the named files and refills it, then
// TestHost calls Entry, which hands that same record to PluginMain. The record outlives each test,
// so a test has to probe before it instantiates or it would see what the previous one left behind.
vrel::system::SSystemData machine;

AEffect* Entry(audioMasterCallback master)
{
    return PluginMain(master, machine);
}

// Probes `machine` the way start-up does, from the named fixtures.
void Probe(const std::string& cpuinfo, const std::string& release)
{
    // The strings are static because the machine is given only their c_str() pointers, which
    // locals would leave dangling on return. Assigning a string may move its buffer, so the
    // pointers are stored again on each call.
    static std::string cpuPath, releasePath, missing;
    cpuPath = std::string(PW_FIXTURES) + "/" + cpuinfo;
    releasePath = std::string(PW_FIXTURES) + "/" + release;
    missing = std::string(PW_FIXTURES) + "/missing";
    machine.cpu.path = cpuPath.c_str();
    machine.os.paths[SOperatingSystemData::kOsType] = missing.c_str();
    machine.os.paths[SOperatingSystemData::kOsRelease] = releasePath.c_str();
    machine.os.paths[SOperatingSystemData::kVersion] = missing.c_str();
    machine.getOSInfos();
    machine.getCPUInfos();
    machine.getDisplayInfos();
}

const char* const kSystemMessage
    = "Pulsewalk: Failed to load plugin\n(Reason: System not supported\nPlease check the requirements)\n";

} // namespace

TEST(PluginMain, QualifyingMachineGetsAnEffect)
{
    Probe("cpuinfo-mmx", "osrelease-2.6.32");
    TestHost host;
    StderrCapture err;
    AEffect* e = host.Instantiate(Entry);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->flags, 0x139);
    EXPECT_EQ(err.Text(), "");
}

TEST(PluginMain, MachineThatFailsTheRequirementsIsToldAndGetsNothing)
{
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
        // The capture starts before the probe, so the compared text covers both the probe and the
        // entry.
        StderrCapture err;
        Probe(c.cpuinfo, c.release);
        TestHost host;
        EXPECT_EQ(host.Instantiate(Entry), nullptr) << c.cpuinfo << " " << c.release;
        EXPECT_EQ(err.Text(), c.message) << c.cpuinfo << " " << c.release;
        // No plug-in was built: the host was never asked who it is.
        EXPECT_EQ(host.Requests(), std::vector<int32>{audioMasterVersion});
    }
}

TEST(PluginMain, VersionZeroIsRefusedBeforeTheMachineIsLookedAt)
{
    // This machine fails on both files, so an empty stderr shows that version zero was refused
    // first.
    Probe("cpuinfo-plain", "osrelease-2.4.20");
    TestHost host({.version = 0});
    StderrCapture err;
    EXPECT_EQ(host.Instantiate(Entry), nullptr);
    EXPECT_EQ(err.Text(), "");
}
