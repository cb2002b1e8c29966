// The process-wide machine facts and the minimum-requirement test.
#pragma once

#include "vrel/system/SOperatingSystemData.h"
#include "vrel/system/SProcessorData.h"

namespace vrel::gui {
class SDisplay;
}

namespace vrel::system {

class SSystemData {
public:
    SSystemData() = default;
    ~SSystemData();
    SSystemData(const SSystemData&) = delete;
    SSystemData& operator=(const SSystemData&) = delete;

    void getOSInfos();
    void getCPUInfos();
    // Creates the display object and scans the monitors, once.
    void getDisplayInfos();
    bool Qualifies(bool needSSE, bool needSSE2) const;

    vrel::gui::SDisplay* display = nullptr;
    bool hasSSE = false;
    bool hasSSE2 = false;
    bool hasMMX = false;
    bool has3DNow = false;
    bool osOk = false;
    SOperatingSystemData os;
    SProcessorData cpu;
};

// The process's instance, probed at load time (plugin/Startup.cpp).
extern SSystemData sd;

} // namespace vrel::system
