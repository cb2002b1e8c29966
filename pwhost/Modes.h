// The modes of pwhost: each runs against one loaded plug-in instance.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "pwhost/PluginHost.h"

namespace pwhost {

// The demo's settings: the headless demo and the live one under the editor
// play the same triggers into the program SetUpDemoProgram makes.
constexpr int kDemoFrames = 512;
constexpr double kDemoRate = 44100.0;
constexpr double kDemoBpm = 120.0;
constexpr int kDemoTriggerNote = 36;
constexpr int kDemoTriggerChannel = 10; // 1-based

// Answers the process exit code; a mode prints its own output.
int RunInfo(PluginHost& host, AEffect* effect);
// Plays trigger notes through a small program and prints the MIDI that comes back.
int RunDemo(PluginHost& host, AEffect* effect);
// The demo's program: a few steps, Control Change output, Note-On triggers.
void SetUpDemoProgram(PluginHost& host, AEffect* effect);
// Opens the editor in a window of its own and plays the demo live until the
// window is closed; without a display, the headless demo.
int RunEditor(PluginHost& host, AEffect* effect);

// What the steps of one command line share: the instance and the render settings.
struct Session {
    PluginHost& host;
    AEffect* effect;
    std::uint32_t sampleRate = 44100;
    int blockSize = 512;
};
using Arguments = std::vector<std::string>;

// Steps with arguments; each answers the exit code (0 to go on) and says
// what went wrong on standard error.
int RunRender(Session& session, const Arguments& arguments);
// Two paths that name one existing file (through links or another path).
bool SameFile(const std::string& a, const std::string& b);
int RunLoad(Session& session, const Arguments& arguments);
int RunSavePreset(Session& session, const Arguments& arguments);
int RunSaveBank(Session& session, const Arguments& arguments);
int RunSet(Session& session, const Arguments& arguments);
int RunProgram(Session& session, const Arguments& arguments);
int RunRate(Session& session, const Arguments& arguments);
int RunBlock(Session& session, const Arguments& arguments);

} // namespace pwhost
