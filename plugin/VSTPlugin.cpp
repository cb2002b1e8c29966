// The step sequencer: parameters, MIDI input and triggers, output and thru, programs and chunks.
#include "plugin/VSTPlugin.h"

#include <chrono>
#include <cstdio>
#include <cstring>
#include <thread>
#include <x86intrin.h>

#include "plugin/Identity.h"
#include "plugin/Param.h"
#include "vrel/gui/SInfo.h"

namespace {

// Parameter and program texts are written into buffers of at least this size.
constexpr std::size_t TextBound = 64;

void setText(char* text, const char* value)
{
    if (text) std::snprintf(text, TextBound, "%s", value);
}

// A chunk saved by a newer version loaded only in part: the user is told.
void warnNewer(const char* what)
{
    char text[160];
    std::snprintf(text, sizeof text,
                  "Failed to load %s\n(Reason: Saved with newer version\nThis version = %.2f\n"
                  "Some settings will be lost !)",
                  what, Identity::VendorVersion / 100.0);
    vrel::gui::SInfo(text, Identity::ProductName);
}

bool flagOf(std::uint8_t v)
{
    return v != 0;
}

void setMidi(VstMidiEvent& e, int status, int d1, int d2)
{
    e.midiData[0] = static_cast<char>(status);
    e.midiData[1] = static_cast<char>(d1);
    e.midiData[2] = static_cast<char>(d2);
}

VstMidiEvent blankMidiEvent()
{
    VstMidiEvent e;
    std::memset(&e, 0, sizeof e);
    e.type = kVstMidiType;
    e.byteSize = 24;
    return e;
}

} // namespace

VSTPlugin::VSTPlugin(audioMasterCallback audioMaster, int& error) : SPlugin(audioMaster, error)
{
    for (int i = 0; i < VSTPluginProgramBank::ProgramCount; ++i) {
        VSTPluginProgram& p = programs.programs[i];
        p.Initialise();
        std::snprintf(p.name, sizeof p.name, "%03i - empty preset", i + 1);
    }
    clipboard.Initialise();
    for (auto& slot : noteTable) slot = {-1, -1, -1, 0.0f};
    outEvents.numEvents = 0;
    outEvents.reserved = 0;
    for (auto& e : outEventStore) e = blankMidiEvent();
    for (int i = 0; i < MaxOutEvents; ++i)
        outEvents.events[i] = reinterpret_cast<VstEvent*>(&outEventStore[i]);

    // Two instances built in the same moment must not play the same Random
    // sequence: seed, wait a drawn 1 to 8 ms, and seed again from the counter.
    random.Seed(static_cast<unsigned>(__rdtsc()));
    std::this_thread::sleep_for(std::chrono::milliseconds((random.Integer() & 7) + 1));
    random.Seed(static_cast<unsigned>(__rdtsc()));
}

VSTPlugin::~VSTPlugin() = default;

int VSTPlugin::CurrentIndex() const
{
    int p = relaxedLoad(curProgram);
    return (p >= 0 && p < VSTPluginProgramBank::ProgramCount) ? p : 0;
}

// ---------------------------------------------------------------- parameters

void VSTPlugin::setParameter(int32 index, float x)
{
    // Also refuses NaN, which fails both comparisons.
    if (!(x >= 0.0f && x <= 1.0f)) return;
    VSTPluginProgram& p = CurrentProgram();
    int posted = index;

    if (Param::IsFlag(index)) {
        bool on = x > 0.5f;
        if (on == (getParameter(index) > 0.5f)) return;
        switch (index) {
        case Param::PresetSwitch:
            for (auto& program : programs.programs) relaxedStore(program.presetSwitch, on);
            break;
        case Param::ResetOnSwitch:
            relaxedStore(p.resetOnSwitch, on);
            break;
        case Param::Reset:
            resetAction.store(on, std::memory_order_relaxed);
            if (on) {
                PlayMode mode = PlayModeOf(
                    Param::Quantise(getParameter(Param::PlayMode), Param::PlayModeScale));
                relaxedStore(p.nextStepIndex, ResetStep(p, mode));
                direction.store(DirectionOfMode(mode), std::memory_order_relaxed);
                posted = Param::NextStep;
            }
            break;
        case Param::MidiThru:
            relaxedStore(p.midiThru, on);
            if (!on) flushRequest.store(true, std::memory_order_relaxed);
            break;
        case Param::InputThru:
            relaxedStore(p.inputThru, on);
            if (!on) flushRequest.store(true, std::memory_order_relaxed);
            break;
        case Param::TriggerFormat:
            relaxedStore(p.triggerFormat, on);
            // Either way notes may now pass under the other option, so the
            // note-off of a note passed under the old one could be dropped.
            flushRequest.store(true, std::memory_order_relaxed);
            break;
        case Param::OutputFormat:
            relaxedStore(p.outputFormat, on);
            break;
        case Param::Trigger:
            triggerAction.store(on, std::memory_order_relaxed);
            if (on) midiExtProcess();
            break;
        }
        PostUpdateIndexed(posted);
        return;
    }

    switch (index) {
    case Param::NextStep:
        relaxedStore(p.nextStepIndex, Param::Quantise(x, Param::NextStepScale));
        break;
    case Param::PlayMode: {
        int mode = Param::Quantise(x, Param::PlayModeScale);
        relaxedStore(p.playMode, mode);
        direction.store(DirectionOfMode(PlayModeOf(mode)), std::memory_order_relaxed);
        break;
    }
    case Param::TriggerNumber:
        relaxedStore(p.triggerNumber, Param::Quantise(x, Param::NumberScale));
        if (relaxedLoad(p.triggerFormat) == 0 && flagOf(relaxedLoad(p.inputThru)))
            flushRequest.store(true, std::memory_order_relaxed);
        break;
    case Param::OutputNumber:
        relaxedStore(p.outputNumber, Param::Quantise(x, Param::NumberScale));
        break;
    case Param::ChannelSame: {
        bool asInput = relaxedLoad(p.outputChannels) == 0;
        bool on = x > 0.5f;
        if (on == asInput) return;
        // Leaving "As Input" takes setting a channel bit, so only "on" acts.
        if (on) relaxedStore(p.outputChannels, 0);
        break;
    }
    default:
        if (Param::IsChannel(index)) {
            std::int32_t bit = 1 << (index - Param::Channel1);
            bool on = x > 0.5f;
            if (on == ((relaxedLoad(p.outputChannels) & bit) != 0)) return;
            if (on)
                vrel::threading::relaxedFetchOr(p.outputChannels, bit);
            else
                vrel::threading::relaxedFetchAnd(p.outputChannels, ~bit);
        } else if (Param::IsStep(index)) {
            int k = index - Param::Step0;
            int before = relaxedLoad(p.steps[k]);
            int after = Param::Quantise(x, Param::StepScale);
            relaxedStore(p.steps[k], after);
            if ((before == 0) != (after == 0)) enabledSteps.Rebuild(p);
            if (after == 0 && k == relaxedLoad(p.nextStepIndex)) {
                // Move the pointer off the step just disabled.
                int h = nextStep(k);
                setParameter(Param::NextStep, static_cast<float>(h) / Param::NextStepScale);
            }
        } else {
            return;
        }
        break;
    }
    PostUpdateIndexed(posted);
}

float VSTPlugin::getParameter(int32 index)
{
    const VSTPluginProgram& p = CurrentProgram();
    auto flag = [](bool on) { return on ? 1.0f : 0.0f; };
    switch (index) {
    case Param::PresetSwitch:
        return flag(flagOf(relaxedLoad(p.presetSwitch)));
    case Param::ResetOnSwitch:
        return flag(flagOf(relaxedLoad(p.resetOnSwitch)));
    case Param::Reset:
        return flag(resetAction.load(std::memory_order_relaxed));
    case Param::MidiThru:
        return flag(flagOf(relaxedLoad(p.midiThru)));
    case Param::InputThru:
        return flag(flagOf(relaxedLoad(p.inputThru)));
    case Param::NextStep:
        return static_cast<float>(relaxedLoad(p.nextStepIndex)) * (1.0f / Param::NextStepScale);
    case Param::PlayMode:
        return static_cast<float>(relaxedLoad(p.playMode)) * 0.1f;
    case Param::TriggerFormat:
        return flag(flagOf(relaxedLoad(p.triggerFormat)));
    case Param::TriggerNumber:
        return static_cast<float>(relaxedLoad(p.triggerNumber)) * (1.0f / Param::NumberScale);
    case Param::OutputFormat:
        return flag(flagOf(relaxedLoad(p.outputFormat)));
    case Param::OutputNumber:
        return static_cast<float>(relaxedLoad(p.outputNumber)) * (1.0f / Param::NumberScale);
    case Param::ChannelSame:
        return flag(relaxedLoad(p.outputChannels) == 0);
    case Param::Trigger:
        return flag(triggerAction.load(std::memory_order_relaxed));
    default:
        if (Param::IsChannel(index))
            return flag((relaxedLoad(p.outputChannels) >> (index - Param::Channel1)) & 1);
        if (Param::IsStep(index))
            return static_cast<float>(relaxedLoad(p.steps[index - Param::Step0]))
                   * (1.0f / Param::StepScale);
        return 0.0f;
    }
}

void VSTPlugin::getParameterName(int32 index, char* text)
{
    static const char* const names[] = {
        "OP: Preset Switch", "OP: Reset on Preset Switch", "AC: Reset",
        "OP: Midi Through",  "OP: Input Through",          "OP: Next Step",
        "OP: Playmode",      "OP: Trigger Format",         "OP: Trigger Number",
        "OP: Output Format", "OP: Output Number",          "OP: Output Channel SAME"};
    if (!text) return;
    if (index >= 0 && index <= Param::ChannelSame)
        setText(text, names[index]);
    else if (Param::IsChannel(index))
        std::snprintf(text, TextBound, "OP: Output Channel %i",
                      static_cast<int>(index - Param::Channel1 + 1));
    else if (index == Param::Trigger)
        setText(text, "AC: Trigger");
    else
        setText(text, "empty");
}

void VSTPlugin::getParameterDisplay(int32 index, char* text)
{
    if (!text) return;
    const VSTPluginProgram& p = CurrentProgram();
    switch (index) {
    case Param::NextStep: {
        int s = relaxedLoad(p.nextStepIndex);
        if (s == VSTPluginProgram::NoStep)
            setText(text, "off");
        else
            std::snprintf(text, TextBound, "%i", s + 1);
        return;
    }
    case Param::PlayMode: {
        static const char* const modes[] = {"Forward", "Reverse", "FW - BW", "BW - FW", "Random"};
        setText(text, modes[static_cast<int>(PlayModeOf(relaxedLoad(p.playMode)))]);
        return;
    }
    case Param::TriggerFormat:
        setText(text, getParameter(Param::TriggerFormat) > 0.5f ? "CC" : "Note");
        return;
    case Param::OutputFormat:
        setText(text, getParameter(Param::OutputFormat) > 0.5f ? "PC" : "CC");
        return;
    case Param::TriggerNumber:
    case Param::OutputNumber:
        std::snprintf(text, TextBound, "%i",
                      Param::Quantise(getParameter(index), Param::NumberScale));
        return;
    default:
        if ((index >= 0 && index <= Param::InputThru)
            || (index >= Param::ChannelSame && index <= Param::Trigger))
            setText(text, getParameter(index) > 0.5f ? "On" : "Off");
        else
            setText(text, "");
    }
}

void VSTPlugin::getParameterLabel(int32, char* text)
{
    setText(text, "");
}

// ---------------------------------------------------------------- MIDI input

int32 VSTPlugin::processEvents(VstEvents* events)
{
    if (!events) return 0;
    // The list is declared with two slots and really holds numEvents.
    VstEvent* const* list = events->events;
    for (int32 i = 0; i < events->numEvents; ++i) {
        const VstEvent* e = list[i];
        if (e && e->type == kVstMidiType)
            inputQueue.Push(*reinterpret_cast<const VstMidiEvent*>(e));
    }
    return 0;
}

void VSTPlugin::midiInProcess()
{
    ++blockSerial;
    VstMidiEvent e;
    // The output queue is empty here: the last block handed all of it over.
    while (deferredQueue.Pop(e)) outputQueue.Push(e);
    while (inputQueue.Pop(e)) handleInput(e);
    while (manualQueue.Pop(e)) outputQueue.Push(e);
    // Note-offs of the release wait in their queue for a block with room
    // rather than being dropped: a lost one would leave its note hanging.
    while (outputQueue.Count() < EventQueue::Capacity && releaseQueue.Pop(e)) outputQueue.Push(e);
}

void VSTPlugin::handleInput(VstMidiEvent& e)
{
    // The current program is read anew for each event: a Program Change may
    // select another one in the middle of the block.
    const VSTPluginProgram& p = CurrentProgram();
    const int status = static_cast<unsigned char>(e.midiData[0]);
    // A data byte where the status belongs (running status, or damage) is
    // no event this plug-in can classify or pass on.
    if (status < 0x80) return;
    const int kind = status & 0xF0;
    const int channel = status & 0x0F;
    const int d1 = e.midiData[1] & 0x7F;
    const int d2 = e.midiData[2] & 0x7F;
    const bool noteTriggers = relaxedLoad(p.triggerFormat) == 0;
    const bool thru = flagOf(relaxedLoad(p.midiThru));
    const bool inThru = flagOf(relaxedLoad(p.inputThru));
    // Notes pass with "In-Thru" when notes trigger, with "Thru" otherwise.
    const bool notesPass = (noteTriggers ? inThru : thru)
                           && !flushRequest.load(std::memory_order_relaxed);
    const int triggerNumber = relaxedLoad(p.triggerNumber);

    if (kind == 0x90 && d2 > 0) {
        if (notesPass) passTrackedNote(e, channel, d1, d2);
        if (noteTriggers && d1 == triggerNumber) trigger(e);
    } else if (kind == 0x80 || kind == 0x90) {
        if (notesPass) releaseTrackedNote(e, channel, d1);
    } else if (kind == 0xB0) {
        if (noteTriggers ? thru : inThru) passUnchanged(e);
        if (!noteTriggers && d1 == triggerNumber) trigger(e);
    } else if (kind == 0xC0) {
        if (flagOf(relaxedLoad(p.presetSwitch)))
            setProgram(d1);
        else if (thru)
            passUnchanged(e);
    } else if (thru) {
        passUnchanged(e);
    }
}

void VSTPlugin::passUnchanged(const VstMidiEvent& e)
{
    // Hosts and instruments read data bytes above 0x7F as status bytes; an
    // event carrying one is damaged and is not handed on as if it were valid.
    if ((e.midiData[1] | e.midiData[2]) & 0x80) return;
    outputQueue.Push(e);
}

void VSTPlugin::trigger(const VstMidiEvent& source)
{
    playStep(source, static_cast<unsigned char>(source.midiData[0]) & 0x0F, outputQueue);
}

// Sends the next step, built from `ev`, into `queue` on every set output
// channel, or on `inputChannel` when none is set ("As Input"; -1 sends
// nothing), then advances the pointer, even when the events found no room.
void VSTPlugin::playStep(VstMidiEvent ev, int inputChannel, EventQueue& queue)
{
    const VSTPluginProgram& p = CurrentProgram();
    const int s = relaxedLoad(p.nextStepIndex);
    if (s < 0 || s >= VSTPluginProgram::NoStep) return;
    const int v = relaxedLoad(p.steps[s]);
    if (v <= 0) return;

    const bool programChange = relaxedLoad(p.outputFormat) != 0;
    const int number = relaxedLoad(p.outputNumber);
    const int channels = relaxedLoad(p.outputChannels);
    auto send = [&](int c) {
        if (programChange)
            setMidi(ev, 0xC0 | c, v - 1, 0);
        else
            setMidi(ev, 0xB0 | c, number, v - 1);
        queue.Push(ev);
    };
    if (channels == 0) {
        if (inputChannel >= 0) send(inputChannel);
    } else {
        for (int c = 0; c < Param::ChannelCount; ++c)
            if (channels & (1 << c)) send(c);
    }
    setParameter(Param::NextStep, static_cast<float>(nextStep(s)) / Param::NextStepScale);
}

int VSTPlugin::nextStep(int a)
{
    return NextStep(CurrentProgram(), a, direction, enabledSteps, random);
}

// ---------------------------------------------------------------- output and thru

void VSTPlugin::passTrackedNote(VstMidiEvent& e, int channel, int note, int velocity)
{
    NoteSlot* target = nullptr;
    for (auto& slot : noteTable) {
        if (slot.channel == channel && slot.note == note) {
            target = &slot;
            break;
        }
    }
    if (!target) {
        if (noteCount >= NoteSlots) return;
        for (auto& slot : noteTable) {
            if (slot.channel == -1) {
                target = &slot;
                break;
            }
        }
        if (!target) return;
    }
    const float length = static_cast<float>(e.noteLength);
    setMidi(e, 0x90 | channel, note, velocity);
    // Tracked only when it really leaves, so that no note-off follows a
    // note-on the host never saw.
    if (!outputQueue.Push(e)) return;
    // A release in this block must follow the latest of its note-ons here.
    std::int32_t passedDelta = e.deltaFrames;
    if (target->channel != -1 && target->passedBlock == blockSerial
        && target->passedDelta > passedDelta)
        passedDelta = target->passedDelta;
    if (target->channel == -1) ++noteCount;
    const std::int32_t passedOns = target->channel == -1 ? 1 : target->passedOns + 1;
    *target = {channel, note, velocity, length, blockSerial, passedDelta, passedOns};
}

void VSTPlugin::releaseTrackedNote(VstMidiEvent& e, int channel, int note)
{
    for (auto& slot : noteTable) {
        if (slot.channel != channel || slot.note != note) continue;
        VstMidiEvent off = e;
        setMidi(off, 0x80 | channel, note, 0);
        // The hand-over sorts by delta: a note-off that a host gave an
        // earlier delta than its note-on in the same block would overtake it
        // and leave the note sounding.
        if (slot.passedBlock == blockSerial && off.deltaFrames < slot.passedDelta)
            off.deltaFrames = slot.passedDelta;
        // The host sends its note-off once: one that finds no room leaves
        // first in the next block. Only when that queue is full too does the
        // slot stay, so that a later release or flush still ends the note.
        if (!outputQueue.Push(off)) {
            off.deltaFrames = 0;
            if (!deferredQueue.Push(off)) continue;
        }
        // One host note-off ends one passed note-on; the slot lasts until
        // the last of them is ended.
        if (--slot.passedOns > 0) continue;
        slot = {-1, -1, -1, 0.0f};
        --noteCount;
    }
}

void VSTPlugin::edit()
{
    vrel::threading::SLockGuard guard(noteLock);
    int kept = 0;
    for (auto& slot : noteTable) {
        if (slot.channel != -1 || slot.note != -1) {
            VstMidiEvent off = blankMidiEvent();
            setMidi(off, 0x80 | (slot.channel == -1 ? 0 : (slot.channel & 0x0F)),
                    slot.note == -1 ? 0 : (slot.note & 0x7F), 0);
            // As many note-offs as note-ons passed. Only when the release
            // queue still holds earlier note-offs can it be full; the slot
            // then keeps what it still owes for the next release.
            do {
                if (!releaseQueue.Push(off)) break;
            } while (--slot.passedOns > 0);
            if (slot.passedOns > 0) {
                ++kept;
                continue;
            }
        }
        slot = {-1, -1, -1, -1.0f};
    }
    noteCount = kept;
}

void VSTPlugin::midiExtProcess()
{
    vrel::threading::SLockGuard guard(manualLock);
    // The event record is built per call: one shared between instances or
    // threads would let two manual triggers at the same moment mix their
    // events. A manual trigger has no input channel: "As Input" sends nothing.
    playStep(blankMidiEvent(), -1, manualQueue);
}

void VSTPlugin::midiPostProcess(int32 frames)
{
    // Hosts place each event at its delta in a buffer of the block's length
    // and expect ascending deltas: every delta is kept inside the block and
    // the list is sorted, equal deltas keeping their order (insertion sort
    // over the fixed pointer array: stable, and nothing allocated).
    const int32 lastFrame = frames > 0 ? frames - 1 : 0;
    int n = 0;
    while (n < MaxOutEvents && outputQueue.Pop(outEventStore[n])) {
        VstMidiEvent& e = outEventStore[n];
        e.deltaFrames = e.deltaFrames < 0 ? 0
                                          : (e.deltaFrames > lastFrame ? lastFrame : e.deltaFrames);
        int at = n;
        while (at > 0
               && reinterpret_cast<VstMidiEvent*>(outEvents.events[at - 1])->deltaFrames
                      > e.deltaFrames) {
            outEvents.events[at] = outEvents.events[at - 1];
            --at;
        }
        outEvents.events[at] = reinterpret_cast<VstEvent*>(&e);
        ++n;
    }
    if (n > 0) {
        outEvents.numEvents = n;
        outEvents.reserved = 0;
        sendVstEventsToHost(reinterpret_cast<VstEvents*>(&outEvents));
    }

    // Release at the end of the first block after a request; the note-offs
    // leave at the end of the second, and notes do not pass during both.
    if (flushRequest.load(std::memory_order_relaxed)) {
        if (!flushArmed.load(std::memory_order_relaxed)) {
            edit();
            if (flushRequest.load(std::memory_order_relaxed))
                flushArmed.store(true, std::memory_order_relaxed);
        } else {
            flushRequest.store(false, std::memory_order_relaxed);
            flushArmed.store(false, std::memory_order_relaxed);
        }
    }
}

void VSTPlugin::processReplacing(float** inputs, float** outputs, int32 frames)
{
    if (IsSuspended()) return;
    const bool midiWork = StartBlock();
    if (frames > 0) {
        // memmove: hosts may process in place.
        std::memmove(outputs[0], inputs[0], sizeof(float) * static_cast<std::size_t>(frames));
        std::memmove(outputs[1], inputs[1], sizeof(float) * static_cast<std::size_t>(frames));
    }
    if (midiWork) midiPostProcess(frames);
}

void VSTPlugin::process(float** inputs, float** outputs, int32 frames)
{
    if (IsSuspended()) return;
    const bool midiWork = StartBlock();
    for (int ch = 0; ch < 2; ++ch)
        for (int32 i = 0; i < frames; ++i) outputs[ch][i] += inputs[ch][i];
    if (midiWork) midiPostProcess(frames);
}

void VSTPlugin::setSampleRate(float rate)
{
    if (IsSuspended()) {
        SPlugin::setSampleRate(rate);
        return;
    }
    suspend();
    SPlugin::setSampleRate(rate);
    resume();
}

void VSTPlugin::setBlockSize(int32 size)
{
    SPlugin::setBlockSize(size);
}

void VSTPlugin::suspend()
{
    SPlugin::suspend();
}

void VSTPlugin::resume()
{
    SPlugin::resume();
}

// ---------------------------------------------------------------- programs and chunks

void VSTPlugin::adoptProgram(const VSTPluginProgram& p)
{
    enabledSteps.Rebuild(p);
    direction.store(DirectionOfMode(PlayModeOf(relaxedLoad(p.playMode))),
                    std::memory_order_relaxed);
    // Notes passed under the old settings are released.
    if (!flagOf(relaxedLoad(p.midiThru)) || !flagOf(relaxedLoad(p.inputThru)))
        flushRequest.store(true, std::memory_order_relaxed);
}

void VSTPlugin::setProgram(int32 program)
{
    if (program < 0 || program >= VSTPluginProgramBank::ProgramCount) return;
    relaxedStore(curProgram, program);
    const VSTPluginProgram& p = programs.programs[program];
    adoptProgram(p);
    if (flagOf(relaxedLoad(p.resetOnSwitch))) {
        setParameter(Param::Reset, 0.0f);
        setParameter(Param::Reset, 1.0f);
        setParameter(Param::Reset, 0.0f);
    }
    PostUpdate();
}

int32 VSTPlugin::getProgram()
{
    return CurrentIndex();
}

void VSTPlugin::setProgramName(char* name)
{
    CurrentProgram().SetName(name);
    PostUpdate();
}

void VSTPlugin::getProgramName(char* name)
{
    CurrentProgram().CopyName(name, VSTPluginProgram::NameSize);
}

bool VSTPlugin::getProgramNameIndexed(int32, int32 index, char* text)
{
    if (index < 0 || index >= VSTPluginProgramBank::ProgramCount || !text) return false;
    programs.programs[index].CopyName(text, VSTPluginProgram::NameSize);
    return true;
}

int32 VSTPlugin::getChunk(void** data, bool isPreset)
{
    if (!data) return 0;
    if (isPreset) {
        *data = &CurrentProgram();
        return VSTPluginProgramBank::ProgramSize;
    }
    *data = &programs;
    return VSTPluginProgramBank::BankSize;
}

int32 VSTPlugin::setChunk(void* data, int32 size, bool isPreset)
{
    bool newer = false;
    int result = isPreset ? programs.readProgram(data, size, CurrentIndex(), newer)
                          : programs.readBank(data, size, newer);
    // Only here, on the host's dispatcher thread, never on the audio thread.
    if (newer) warnNewer(isPreset ? "program" : "bank");
    if (result != 1) return result;
    // Preset switching is one setting that every program stores, as
    // parameter 0 writes it; a chunk must not leave the programs differing,
    // or a Program Change would switch away from a program but not back.
    // The current program's value wins: the chunk's own for a program
    // chunk, the loaded current program's for a bank.
    const std::uint8_t presetSwitch = relaxedLoad(CurrentProgram().presetSwitch);
    for (auto& program : programs.programs) relaxedStore(program.presetSwitch, presetSwitch);
    setProgram(CurrentIndex());
    return result;
}

void VSTPlugin::copySelProgram()
{
    clipboard.CopyCarriedFrom(CurrentProgram());
    clipboardValid.store(true, std::memory_order_relaxed);
}

void VSTPlugin::pasteSelProgram()
{
    if (!clipboardValid.load(std::memory_order_relaxed)) return;
    VSTPluginProgram& p = CurrentProgram();
    p.CopyCarriedFrom(clipboard);
    adoptProgram(p);
    // Only "on": the reset happens when the action was off, and it stays on.
    if (flagOf(relaxedLoad(p.resetOnSwitch))) setParameter(Param::Reset, 1.0f);
    PostUpdate();
}
