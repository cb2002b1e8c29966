// A small LV2 host for tests: loads the built bundle's shared object, maps URIs, runs blocks, saves and restores state.
#pragma once

#include <lv2/atom/forge.h>
#include <lv2/core/lv2.h>
#include <lv2/state/state.h>
#include <lv2/urid/urid.h>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "lv2/LV2Ports.h"

namespace pwtest {

// One event of an atom sequence: its frame, its type and its body.
struct AtomEvent {
    std::int64_t frame;
    LV2_URID type;
    std::vector<std::uint8_t> body;
};

// A saved state: each key's value and type, as a host would keep them.
struct StateValue {
    std::vector<std::uint8_t> bytes;
    LV2_URID type;
};
using SavedState = std::map<LV2_URID, StateValue>;

class LV2Host {
public:
    static constexpr std::uint32_t MaxFrames = 4096;
    static constexpr std::uint32_t AtomCapacity = 16384;

    LV2Host();
    ~LV2Host();
    LV2Host(const LV2Host&) = delete;
    LV2Host& operator=(const LV2Host&) = delete;

    // dlopen of `binary` and lookup of lv2_descriptor; false with Error() set.
    bool Load(const std::string& binary);
    const std::string& Error() const { return error; }
    // Instantiates with the URID map (or without any feature), connects every port, activates.
    bool Instantiate(bool withMap = true);

    LV2_URID Map(const char* uri);
    const LV2_Descriptor* Descriptor() const { return descriptor; }

    // The control input of host parameter `param`, in the port's own units.
    void SetControl(int param, float value) { controls[param] = value; }
    float Control(int param) const { return controls[param]; }
    float NextStepOut() const { return nextStep; }

    // The next block's input sequence, in frame order.
    void AddMidi(std::int64_t frame, std::vector<std::uint8_t> bytes);
    void AddSetStep(std::int64_t frame, int step, int value);
    void AddSelectProgram(std::int64_t frame, int program);
    void AddMessage(std::int64_t frame, const char* type);
    // Runs one block with the input added since the last; the output sequence.
    std::vector<AtomEvent> Run(std::uint32_t frames);

    float* AudioIn(int channel) { return audio[channel].data(); }
    float* AudioOut(int channel) { return audio[2 + channel].data(); }

    const LV2_State_Interface* State() const;
    LV2_State_Status Save(SavedState& state);
    LV2_State_Status Restore(const SavedState& state);

private:
    static LV2_URID MapCallback(LV2_URID_Map_Handle handle, const char* uri);
    void BeginInput();

    void* library = nullptr;
    const LV2_Descriptor* descriptor = nullptr;
    LV2_Handle instance = nullptr;
    std::string error;
    std::map<std::string, LV2_URID> uris;
    LV2_URID_Map map{this, MapCallback};
    LV2_Feature mapFeature{LV2_URID__map, &map};
    LV2_Atom_Forge forge{};
    LV2_Atom_Forge_Frame inFrame{};
    alignas(8) std::uint8_t input[AtomCapacity] = {};
    alignas(8) std::uint8_t output[AtomCapacity] = {};
    float controls[Param::HostCount] = {};
    float nextStep = -1.0f;
    std::vector<float> audio[4];
};

} // namespace pwtest
