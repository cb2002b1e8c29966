// A machine probed from fixture files, and the plug-in entry that asks it, for start-up tests.
#pragma once

#include <string>

#include "plugin/PluginMain.h"
#include "vrel/system/SSystemData.h"

namespace pwtest {

inline vrel::system::SSystemData& FixtureMachine()
{
    static vrel::system::SSystemData machine;
    return machine;
}

inline AEffect* FixtureEntry(audioMasterCallback master)
{
    return PluginMain(master, FixtureMachine());
}

// Probes the fixture machine the way start-up does, from the named files.
inline void ProbeFixtures(const std::string& cpuinfo, const std::string& release)
{
    static std::string cpuPath, releasePath, missing;
    using vrel::system::SOperatingSystemData;
    vrel::system::SSystemData& machine = FixtureMachine();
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

} // namespace pwtest
