#include "vrel/system/SSystemData.h"

#include "vrel/gui/SDisplay.h"

namespace vrel::system {

// Constant-initialised, so it exists before any start-up code runs in
// whichever unit; the plug-in's start-up probes it at load.
constinit SSystemData sd;

SSystemData::~SSystemData()
{
    delete display;
    display = nullptr;
}

void SSystemData::getOSInfos()
{
    if (os.QueryFeatures()) osOk = os.kernelOk;
}

void SSystemData::getCPUInfos()
{
    cpu.QueryRegistry();
    hasMMX = (cpu.flags & SProcessorData::kMMX) != 0;
    hasSSE = (cpu.flags & SProcessorData::kSSE) != 0;
    hasSSE2 = (cpu.flags & SProcessorData::kSSE2) != 0;
    has3DNow = (cpu.flags & SProcessorData::k3DNow) != 0;
}

void SSystemData::getDisplayInfos()
{
    if (display) return;
    display = new vrel::gui::SDisplay;
    display->AllMonitorRects();
}

bool SSystemData::Qualifies(bool needSSE, bool needSSE2) const
{
    if (needSSE2) return osOk && hasMMX && hasSSE && hasSSE2;
    if (needSSE) return osOk && hasMMX && hasSSE;
    return osOk && hasMMX;
}

} // namespace vrel::system
