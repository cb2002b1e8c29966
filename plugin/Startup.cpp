// The process-wide objects built when the shared object is loaded, in the order they depend on.
#include <X11/Xlib.h>

#include <cstdio>
#include <cstdlib>

#include "plugin/Startup.h"

#include "editor/SStaticData.h"
#include "vrel/gui/XConnection.h"
#include "vrel/system/SSystemData.h"

namespace {

// First: Xlib in thread-safe mode, then the plug-in's own connection.
// Destroyed last, so the connection outlives everything built after it.
struct OwnConnection {
    OwnConnection()
    {
        XInitThreads();
        const char* name = std::getenv("DISPLAY");
        Display* display = XOpenDisplay(name ? name : ":0.0");
        if (display) {
            vrel::gui::SurviveLoss(display, &vrel::gui::dpsLost);
            XFlush(display);
        } else {
            std::fputs("Error: XOpenDisplay failed.\n", stderr);
        }
        vrel::gui::dps.store(display, std::memory_order_release);
    }
    ~OwnConnection()
    {
        Display* display = vrel::gui::dps.exchange(nullptr, std::memory_order_acq_rel);
        // A lost connection is left alone: Xlib may wait on it for good.
        if (display && !vrel::gui::dpsLost.load(std::memory_order_acquire)) XCloseDisplay(display);
    }
    OwnConnection(const OwnConnection&) = delete;
    OwnConnection& operator=(const OwnConnection&) = delete;
} ownConnection;

} // namespace

// Second: probe the machine facts (`sd` itself is constant-initialised in the
// toolkit, which reads the monitors from it).
namespace {

struct Probe {
    Probe()
    {
        vrel::system::sd.getOSInfos();
        vrel::system::sd.getCPUInfos();
        vrel::system::sd.getDisplayInfos();
    }
} probe;

} // namespace

const vrel::system::SSystemData& ProbedSystem()
{
    return vrel::system::sd;
}

// Third: the shared GUI data. `statdata` itself is constant-initialised and
// never destroyed implicitly; this object fills its colour table now that the
// connection exists and, being the last object of this unit, frees its fonts,
// then brushes, then pens first at unload, before `sd` goes and the
// connection closes.
namespace {

struct SharedGuiData {
    SharedGuiData() { statdata.AddColours(); }
    ~SharedGuiData() { statdata.FreeResources(); }
    SharedGuiData(const SharedGuiData&) = delete;
    SharedGuiData& operator=(const SharedGuiData&) = delete;
} sharedGuiData;

} // namespace
