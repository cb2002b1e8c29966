// pw-panel-picture: the editor panel as a host shows it, with the filter-sweep example loaded, saved as a PPM file.
#include <chrono>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include <X11/Xlib.h>

#include "pwhost/formats/FileBytes.h"
#include "pwhost/formats/PresetFile.h"
#include "testing/SavePpm.h"
#include "testing/TestHost.h"
#include "testing/XEditorHost.h"

namespace {

// Loads a preset file, hands its chunk to a freshly loaded plug-in, opens the editor in a test
// host and copies that part of the screen to a file. Each step needs the one before, and a failure
// ends the program with 1. A wrong argument count gives 2.
constexpr int Width = 450;
constexpr int Height = 192;

// Pumps between sleeps so the editor can react to events; 15 rounds take at least 300 ms.
void Pause(pwtest::XEditorHost& host, int rounds)
{
    for (int i = 0; i < rounds; ++i) {
        host.Pump();
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: pw-panel-picture PANEL.ppm\n");
        return 2;
    }
    std::vector<std::uint8_t> bytes;
    pwformats::PresetFile preset;
    std::string error;
    if (!pwformats::ReadFileBytes(PW_EXAMPLE_PROGRAM, bytes, error)
        || !pwformats::ReadPresetFile(bytes.data(), bytes.size(), preset, error)) {
        std::fprintf(stderr, "pw-panel-picture: %s: %s\n", PW_EXAMPLE_PROGRAM, error.c_str());
        return 1;
    }
    pwtest::TestHost plugin;
    AEffect* effect = plugin.Load(PW_PLUGIN_PATH) ? plugin.Instantiate() : nullptr;
    if (!effect) {
        std::fprintf(stderr, "pw-panel-picture: the plug-in did not load\n");
        return 1;
    }
    // Sent before the editor opens, so its first painting already follows the preset.
    plugin.Dispatch(effect, effSetChunk, 1, static_cast<intptr>(preset.chunk.size()),
                    preset.chunk.data());
    const int x = 40;
    const int y = 40;
    pwtest::XEditorHost host(pwtest::EmbedStyle::Reparent, x, y);
    host.Open(effect);
    Pause(host, 15);
    // Reads the root window at the host's position, so anything covering the editor would be in
    // the picture.
    const bool saved = pwtest::SavePpm(host.display, DefaultRootWindow(host.display), x, y, Width,
                                       Height, argv[1]);
    host.Close(effect);
    plugin.Close(effect);
    if (!saved) std::fprintf(stderr, "pw-panel-picture: %s: not written\n", argv[1]);
    return saved ? 0 : 1;
}
