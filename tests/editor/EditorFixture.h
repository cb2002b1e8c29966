// What the editor tests share: an in-process plug-in, and a host loop pumped until the editor has caught up.
#pragma once

#include <chrono>
#include <functional>
#include <thread>

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

#include "plugin/VSTPlugin.h"
#include "testing/XEditorHost.h"

namespace pwtest {

// The entry for TestHost::Instantiate that builds the engine in this process.
inline AEffect* NewPlugin(audioMasterCallback master)
{
    int error = 0;
    return (new VSTPlugin(master, error))->getAeffect();
}

// Runs pump() until done() holds; false if it never does.
inline bool PumpUntil(const std::function<void()>& pump, const std::function<bool()>& done)
{
    // By the clock, and generous: under a full parallel test run (or a
    // sanitizer) the plug-in's first paint can take seconds.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    do {
        pump();
        if (done()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    } while (std::chrono::steady_clock::now() < deadline);
    return false;
}

// Runs pump() a few times, 10 ms apart, so that the plug-in's idle pass runs.
inline void PumpRounds(const std::function<void()>& pump, int rounds)
{
    for (int i = 0; i < rounds; ++i) {
        pump();
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

// Idle passes after an input: enough for the panel to take it and repaint.
inline constexpr int InputRounds = 8;

// Pumps the host until done() holds; false if it never does.
inline bool WaitFor(XEditorHost& host, const std::function<bool()>& done)
{
    return PumpUntil([&] { host.Pump(); }, done);
}

// Lets the plug-in's idle pass run a few times.
inline void Settle(XEditorHost& host, int rounds = 6)
{
    PumpRounds([&] { host.Pump(); }, rounds);
}

// Moves the pointer to (x, y) of the host's window; the server has it on return.
inline void MoveTo(XEditorHost& host, int x, int y)
{
    XTestFakeMotionEvent(host.display, DefaultScreen(host.display), host.x + x, host.y + y,
                         CurrentTime);
    XSync(host.display, False);
}

} // namespace pwtest
