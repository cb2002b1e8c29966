// The step sequencer plug-in: 128 programs, parameters, MIDI triggers, pass-through and chunks.
#pragma once

#include <atomic>
#include <cstdint>

#include "plugin/EventQueue.h"
#include "plugin/SPlugin.h"
#include "plugin/StepAdvance.h"
#include "plugin/VSTPluginProgramBank.h"
#include "vrel/threading/SMutex.h"

class VSTPlugin : public SPlugin {
public:
    static constexpr int NoteSlots = 256;
    static constexpr int MaxOutEvents = 256;

    // A note that was passed through and not yet released.
    struct NoteSlot {
        std::int32_t channel;
        std::int32_t note;
        std::int32_t velocity;
        float length;
        // The block whose hand-over carries the note-on, and its delta there.
        std::uint32_t passedBlock = 0;
        std::int32_t passedDelta = 0;
        // Note-ons of it that passed, each owed one note-off: a synth that
        // stacks voices on a re-struck key needs every one of them ended.
        std::int32_t passedOns = 0;
    };

    // The block handed to the host: laid out as VstEvents, with room for 256.
    struct OutEventList {
        int32 numEvents;
        intptr reserved;
        VstEvent* events[MaxOutEvents];
    };

    VSTPlugin(audioMasterCallback audioMaster, int& error);
    ~VSTPlugin() override;

    // Parameters.
    void setParameter(int32 index, float value) override;
    float getParameter(int32 index) override;
    void getParameterName(int32 index, char* text) override;
    void getParameterDisplay(int32 index, char* text) override;
    void getParameterLabel(int32 index, char* text) override;

    // Audio thread.
    int32 processEvents(VstEvents* events) override;
    void process(float** inputs, float** outputs, int32 frames) override;
    void processReplacing(float** inputs, float** outputs, int32 frames) override;

    // Programs and chunks.
    void setProgram(int32 program) override;
    int32 getProgram() override;
    void setProgramName(char* name) override;
    void getProgramName(char* name) override;
    bool getProgramNameIndexed(int32 category, int32 index, char* text) override;
    int32 getChunk(void** data, bool isPreset = false) override;
    int32 setChunk(void* data, int32 size, bool isPreset = false) override;

    void setSampleRate(float rate) override;
    void setBlockSize(int32 size) override;
    void suspend() override;
    void resume() override;

    void midiInProcess();
    int nextStep(int a);
    void midiExtProcess();
    // Hands the block's output to the host; `frames` is the block's length,
    // which every delta handed over is kept inside.
    void midiPostProcess(int32 frames);
    void edit();
    // Virtual so that a copy of the engine that only shows and edits (the
    // LV2 UI's) can hand the panel's copy and paste to the engine it follows.
    virtual void copySelProgram();
    virtual void pasteSelProgram();

    int CurrentIndex() const;
    VSTPluginProgram& CurrentProgram() { return programs.programs[CurrentIndex()]; }

    VSTPluginProgramBank programs;
    VSTPluginProgram clipboard;
    std::atomic<bool> clipboardValid{false};
    std::atomic<bool> resetAction{false};
    std::atomic<bool> triggerAction{false};
    std::atomic<bool> flushArmed{false};
    std::atomic<bool> flushRequest{false};
    NoteSlot noteTable[NoteSlots];
    int noteCount = 0;
    // Counts the blocks, so that a note-off can tell a note-on of its own block.
    std::uint32_t blockSerial = 0;
    vrel::threading::SMutexID noteLock;
    StepRandom random;
    std::atomic<StepDirection> direction{StepDirection::Forward};
    EnabledSteps enabledSteps;
    OutEventList outEvents;
    VstMidiEvent outEventStore[MaxOutEvents];
    EventQueue inputQueue;
    EventQueue outputQueue;
    EventQueue releaseQueue;
    EventQueue manualQueue;
    // Host note-offs that found the output queue full; they lead the next
    // block, before its own events (audio thread only).
    EventQueue deferredQueue;
    // The manual trigger can be fired by the editor and by host automation at
    // once; manualQueue takes one producer at a time.
    vrel::threading::SMutexID manualLock;

private:
    // Nothing queued and no flush asked: the block has no MIDI work, and the
    // two MIDI routines, which would find that out queue by queue, are skipped.
    bool Quiet() const
    {
        return inputQueue.Empty() && outputQueue.Empty() && manualQueue.Empty()
               && releaseQueue.Empty() && deferredQueue.Empty()
               && !flushRequest.load(std::memory_order_relaxed);
    }
    // The MIDI input side of a block; false when the block has no MIDI work
    // and midiPostProcess may be skipped too. The serial counts quiet blocks
    // as well: a note-off compares it.
    bool StartBlock()
    {
        if (Quiet()) {
            ++blockSerial;
            return false;
        }
        midiInProcess();
        return true;
    }
    void handleInput(VstMidiEvent& event);
    void passUnchanged(const VstMidiEvent& event);
    void trigger(const VstMidiEvent& event);
    void playStep(VstMidiEvent ev, int inputChannel, EventQueue& queue);
    void passTrackedNote(VstMidiEvent& event, int channel, int note, int velocity);
    void releaseTrackedNote(VstMidiEvent& event, int channel, int note);
    // Rebuilds the enabled steps, sets the direction from the play mode and
    // requests a flush when a thru option is off: what selecting or pasting
    // a program shares.
    void adoptProgram(const VSTPluginProgram& program);
};

static_assert(offsetof(VSTPlugin::OutEventList, events) == offsetof(VstEvents, events));
