// pw-make-examples: the example programs as program files, and a MIDI file of triggers to try them with.
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "plugin/Param.h"
#include "plugin/PlayMode.h"
#include "pwhost/formats/FileBytes.h"
#include "pwhost/formats/MidiFile.h"
#include "pwhost/formats/PresetFile.h"
#include "testing/TestHost.h"

namespace {

// Every example plays on output channel 1 from trigger note 36 (C1), the
// note the MIDI file repeats.
constexpr int TriggerNote = 36;
constexpr int TriggerCount = 64;
constexpr int Division = 96;

struct Example {
    const char* file;
    const char* name;
    bool programChange;
    int number; // the controller sent, for Control Change output
    PlayMode mode;
    // MIDI values sent by steps 1, 2, ...; the rest of the 16 are off.
    std::vector<int> values;
};

std::vector<int> Ramp(int count, int from, int to)
{
    std::vector<int> v;
    for (int i = 0; i < count; ++i) v.push_back(from + (to - from) * i / (count - 1));
    return v;
}

const Example Examples[] = {
    // Brightness (CC 74) rises over 16 steps, then starts low again.
    {"filter-sweep.fxp", "Filter sweep", false, 74, PlayMode::Forward, Ramp(16, 0, 127)},
    // The mod wheel (CC 1) goes up over 8 steps and back down.
    {"mod-wheel-up-down.fxp", "Mod wheel up-down", false, 1, PlayMode::ForwardBackward,
     Ramp(8, 0, 127)},
    // Programs 1 to 4 (sent as 0 to 3), one per trigger, round and round.
    {"program-walk.fxp", "Program walk", true, 0, PlayMode::Forward, {0, 1, 2, 3}},
};

bool WriteProgram(pwtest::TestHost& host, AEffect* fx, const Example& e, const std::string& path)
{
    auto set = [&](int index, float value) { host.SetParameter(fx, index, value); };
    std::string name = e.name;
    host.Dispatch(fx, effSetProgramName, 0, 0, name.data());
    for (int k = 0; k < Param::StepCount; ++k) {
        // A step holding v sends v - 1; 0 is off.
        const int stored = k < static_cast<int>(e.values.size()) ? e.values[k] + 1 : 0;
        set(Param::StepIndex(k), static_cast<float>(stored) / Param::StepScale);
    }
    set(Param::PlayMode, static_cast<float>(e.mode) / Param::PlayModeScale);
    set(Param::TriggerFormat, 0.0f);
    set(Param::TriggerNumber, static_cast<float>(TriggerNote) / Param::NumberScale);
    set(Param::OutputFormat, e.programChange ? 1.0f : 0.0f);
    set(Param::OutputNumber, static_cast<float>(e.number) / Param::NumberScale);
    set(Param::ChannelIndex(0), 1.0f);
    // The pointer starts on step 1 when the program is loaded.
    for (float v : {0.0f, 1.0f, 0.0f}) set(Param::Reset, v);

    void* data = nullptr;
    const intptr size = host.Dispatch(fx, effGetChunk, 1, 0, &data);
    if (size <= 0 || !data) {
        std::fprintf(stderr, "pw-make-examples: the plug-in gave no chunk for %s\n", e.file);
        return false;
    }
    pwformats::PresetFile preset;
    preset.kind = pwformats::PresetFile::Kind::Program;
    preset.pluginId = fx->uniqueID;
    preset.pluginVersion = fx->version;
    preset.count = fx->numParams;
    preset.programName = e.name;
    const auto* bytes = static_cast<const std::uint8_t*>(data);
    preset.chunk.assign(bytes, bytes + size);
    std::string error;
    if (!pwformats::WriteFileBytes(path, pwformats::WritePresetFile(preset), error)) {
        std::fprintf(stderr, "pw-make-examples: %s: %s\n", path.c_str(), error.c_str());
        return false;
    }
    return true;
}

// Sixteenth notes of the trigger note at 120 BPM on channel 1, each held
// for half its length: four bars.
bool WriteTriggers(const std::string& path)
{
    pwformats::MidiFile file;
    file.format = 0;
    file.division = Division;
    pwformats::MidiTrack track;
    const std::uint64_t step = Division / 4;
    for (int i = 0; i < TriggerCount; ++i) {
        const std::uint64_t at = step * static_cast<std::uint64_t>(i);
        track.events.push_back({at, 0x90, 0, {TriggerNote, 100}});
        track.events.push_back({at + step / 2, 0x80, 0, {TriggerNote, 0}});
    }
    file.tracks.push_back(track);
    std::vector<std::uint8_t> bytes;
    std::string error;
    if (!pwformats::WriteMidiFile(file, bytes, error)
        || !pwformats::WriteFileBytes(path, bytes, error)) {
        std::fprintf(stderr, "pw-make-examples: %s: %s\n", path.c_str(), error.c_str());
        return false;
    }
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s PLUGIN.so OUTPUT-FOLDER\n", argv[0]);
        return 2;
    }
    const std::string folder = argv[2];
    std::error_code failed;
    std::filesystem::create_directories(folder, failed);
    if (failed) {
        std::fprintf(stderr, "pw-make-examples: %s: %s\n", folder.c_str(),
                     failed.message().c_str());
        return 1;
    }
    pwtest::TestHost host;
    if (!host.Load(argv[1])) {
        std::fprintf(stderr, "pw-make-examples: %s: %s\n", argv[1], host.Error().c_str());
        return 1;
    }
    for (const Example& e : Examples) {
        // A fresh instance each, so that nothing of one example leaks into the next.
        AEffect* fx = host.Instantiate();
        if (!fx) {
            std::fprintf(stderr, "pw-make-examples: the plug-in refused to load\n");
            return 1;
        }
        host.Dispatch(fx, effOpen);
        const bool written = WriteProgram(host, fx, e, folder + "/" + e.file);
        host.Close(fx);
        if (!written) return 1;
    }
    return WriteTriggers(folder + "/triggers.mid") ? 0 : 1;
}
