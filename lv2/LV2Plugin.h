// The LV2 adapter: drives the one sequencer engine as its VST 2 host would, from LV2 ports, atoms and state.
#pragma once

#include <lv2/atom/atom.h>
#include <lv2/atom/forge.h>
#include <lv2/core/lv2.h>
#include <lv2/state/state.h>
#include <lv2/urid/urid.h>

#include <atomic>
#include <memory>

#include "lv2/LV2Ports.h"
#include "plugin/VSTPlugin.h"

class LV2Plugin {
public:
    struct Urids {
        LV2_URID atomChunk, atomInt, atomObject, atomSequence, atomEventTransfer, midiEvent;
        LV2_URID patchGet, bank, program, setStep, selectProgram, copyProgram, pasteProgram,
            programState, step, value, record;
        void Map(LV2_URID_Map* map);
    };

    // Null when the host gives no URID map, which the plug-in requires.
    static LV2Plugin* Create(const LV2_Feature* const* features);
    ~LV2Plugin();
    LV2Plugin(const LV2Plugin&) = delete;
    LV2Plugin& operator=(const LV2Plugin&) = delete;

    void Connect(std::uint32_t port, void* data);
    void Activate();
    void Deactivate();
    void Run(std::uint32_t frames);

    LV2_State_Status Save(LV2_State_Store_Function store, LV2_State_Handle handle);
    LV2_State_Status Restore(LV2_State_Retrieve_Function retrieve, LV2_State_Handle handle);

    VSTPlugin& Engine() { return *engine; }

private:
    explicit LV2Plugin(LV2_URID_Map* map);
    static intptr HostCallback(AEffect* effect, int32 opcode, int32 index, intptr value, void* ptr,
                               float opt);
    // The engine's output of one block, written into the MIDI output sequence.
    void WriteOutput(const VstEvents* events);
    void ApplyControls();
    void ReadInput(std::uint32_t frames);
    void HandleMessage(const LV2_Atom_Object* object);
    // The notification of the current program: its index and its record.
    void WriteProgramState();

    Urids urids{};
    std::unique_ptr<VSTPlugin> engine;
    const float* controls[Param::HostCount] = {};
    // The port values already applied; at first those of the engine's
    // initial program, so that a port a host set before the first run applies.
    float lastControls[Param::HostCount] = {};
    float* nextStepOut = nullptr;
    const float* audioIn[2] = {};
    float* audioOut[2] = {};
    const LV2_Atom_Sequence* midiIn = nullptr;
    LV2_Atom_Sequence* midiOut = nullptr;
    LV2_Atom_Forge forge{};
    LV2_Atom_Forge_Frame outFrame{};
    bool forgeReady = false;
    // The frame of the last event written, where a notification follows.
    int32 lastFrame = 0;
    int lastProgram = -1;
    bool notifyPending = false;
    // Set by a restore (another thread), taken by the next run.
    std::atomic<bool> restored{false};
};
