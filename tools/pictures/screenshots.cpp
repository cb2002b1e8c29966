// Takes the README's pictures under an X server: a tool tip over the panel, and the start-up message box.
#include <chrono>
#include <cstdio>
#include <string>
#include <thread>

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

#include "plugin/Startup.h"
#include "testing/SavePpm.h"
#include "testing/TestHost.h"
#include "testing/XEditorHost.h"
#include "vrel/gui/SInfo.h"
#include "vrel/system/SSystemData.h"

namespace {

void Pause(pwtest::XEditorHost* host, int rounds)
{
    for (int i = 0; i < rounds; ++i) {
        if (host) host->Pump();
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

void Move(Display* d, int x, int y)
{
    XTestFakeMotionEvent(d, DefaultScreen(d), x, y, CurrentTime);
    XSync(d, False);
}

// The editor with tool tips switched on and the pointer on the copy button.
bool ToolTipOverPanel(const char* path)
{
    pwtest::TestHost plugin;
    if (!plugin.Load(PW_PLUGIN_PATH)) return false;
    AEffect* effect = plugin.Instantiate();
    if (!effect) return false;
    for (int k = 0; k < 16; ++k)
        plugin.SetParameter(effect, 30 + k, k % 3 == 2 ? 0.0f : 0.25f + 0.05f * k);
    const int x = 40;
    const int y = 120;
    pwtest::XEditorHost host(pwtest::EmbedStyle::Reparent, x, y);
    host.Open(effect);
    Pause(&host, 10);
    // The switch square in the top left corner of the panel.
    Move(host.display, x + 5, y + 5);
    XTestFakeButtonEvent(host.display, 1, True, CurrentTime);
    XTestFakeButtonEvent(host.display, 1, False, CurrentTime);
    Pause(&host, 5);
    // The copy button.
    Move(host.display, x + 197, y + 137);
    Pause(&host, 15);
    Move(host.display, x + 600, y + 400);
    // The pointer leaves no trace on the picture: move it away only after the tip opened.
    XTestFakeMotionEvent(host.display, DefaultScreen(host.display), x + 199, y + 139, CurrentTime);
    Pause(&host, 15);
    const bool ok = pwtest::SavePpm(host.display, DefaultRootWindow(host.display), x - 20, y - 100,
                                    490, 312, path);
    host.Close(effect);
    plugin.Close(effect);
    return ok;
}

// The message a machine that fails the requirements gets.
bool StartUpMessageBox(const char* path)
{
    Display* d = XOpenDisplay(nullptr);
    if (!d) return false;
    // The box lives on the plug-in's own connection, which the start-up
    // objects open: referring to them links them in.
    if (!ProbedSystem().display) return false;
    const char* text = "Failed to load plugin\n(Reason: System not supported\n"
                       "Please check the requirements)";
    vrel::gui::SInfo(text, "Pulsewalk");
    Pause(nullptr, 25);
    // Centred on the 1280 x 1024 screen: take the middle.
    const bool ok = pwtest::SavePpm(d, DefaultRootWindow(d), 440, 412, 400, 200, path);
    vrel::gui::SInfoShutdown();
    XCloseDisplay(d);
    return ok;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: pw-screenshots TOOLTIP.ppm MESSAGEBOX.ppm\n");
        return 2;
    }
    if (!ToolTipOverPanel(argv[1])) {
        std::fprintf(stderr, "pw-screenshots: no tool-tip picture\n");
        return 1;
    }
    if (!StartUpMessageBox(argv[2])) {
        std::fprintf(stderr, "pw-screenshots: no message-box picture\n");
        return 1;
    }
    return 0;
}
