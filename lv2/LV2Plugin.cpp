// The LV2 adapter: ports and atoms in, the engine's VST 2 calls, MIDI and notifications out.
#include "lv2/LV2Plugin.h"

#include <lv2/atom/util.h>
#include <lv2/midi/midi.h>
#include <lv2/patch/patch.h>

#include <cstring>

namespace {

// The bytes of a MIDI message by its status; the engine's events hold at most three.
std::uint32_t MessageLength(unsigned char status)
{
    // The upper half picks channel messages whatever the channel: 0xC5 gives 0xC0, so two bytes,
    // and 0x93 gives three. System messages need the whole status: 0xF8 is one byte, 0xF2 three.
    switch (status & 0xF0) {
    case 0xC0:
    case 0xD0:
        return 2;
    case 0xF0:
        if (status == 0xF1 || status == 0xF3) return 2;
        if (status == 0xF2) return 3;
        return 1;
    default:
        return 3;
    }
}

// The list ends with a null entry; a null list counts as empty.
const LV2_Feature* FindFeature(const LV2_Feature* const* features, const char* uri)
{
    for (; features && *features; ++features)
        if (std::strcmp((*features)->URI, uri) == 0) return *features;
    return nullptr;
}

// Type and size are checked before the body is read, and a null atom, from a key the message
// lacks, fails as well. value is written even when it is out of range, so callers may use it only
// after true.
bool IntIn(const LV2_Atom* atom, LV2_URID intType, int low, int high, int& value)
{
    if (!atom || atom->type != intType || atom->size != sizeof(std::int32_t)) return false;
    value = reinterpret_cast<const LV2_Atom_Int*>(atom)->body;
    return value >= low && value <= high;
}

} // namespace

// Runs once, in the constructor, so the audio path compares integers and doesn't look up strings.
void LV2Plugin::Urids::Map(LV2_URID_Map* map)
{
    auto m = [map](const char* uri) { return map->map(map->handle, uri); };
    atomChunk = m(LV2_ATOM__Chunk);
    atomInt = m(LV2_ATOM__Int);
    atomObject = m(LV2_ATOM__Object);
    atomSequence = m(LV2_ATOM__Sequence);
    atomEventTransfer = m(LV2_ATOM__eventTransfer);
    midiEvent = m(LV2_MIDI__MidiEvent);
    patchGet = m(LV2_PATCH__Get);
    bank = m(lv2port::BankKey);
    program = m(lv2port::ProgramKey);
    setStep = m(lv2port::SetStepType);
    selectProgram = m(lv2port::SelectProgramType);
    copyProgram = m(lv2port::CopyProgramType);
    pasteProgram = m(lv2port::PasteProgramType);
    programState = m(lv2port::ProgramStateType);
    step = m(lv2port::StepKey);
    value = m(lv2port::ValueKey);
    record = m(lv2port::RecordKey);
}

LV2Plugin* LV2Plugin::Create(const LV2_Feature* const* features)
{
    const LV2_Feature* map = FindFeature(features, LV2_URID__map);
    // Without a URID map no atom could be read or written, so no instance is made.
    if (!map || !map->data) return nullptr;
    return new LV2Plugin(static_cast<LV2_URID_Map*>(map->data));
}

LV2Plugin::LV2Plugin(LV2_URID_Map* map)
{
    urids.Map(map);
    lv2_atom_forge_init(&forge, map);
    int error = LoadError::Ok;
    engine = std::make_unique<VSTPlugin>(HostCallback, error);
    // The engine calls its host with its own record; `user` is the host's field.
    engine->getAeffect()->user = this;
    // Starting from the engine's own values, the first Run applies only the ports that differ from
    // them.
    for (int k = 0; k < Param::HostCount; ++k)
        lastControls[k] = lv2port::PortValue(lv2port::Controls[k], engine->getParameter(k));
}

LV2Plugin::~LV2Plugin() = default;

// The engine's way back to the adapter: MIDI it plays arrives here and goes on to WriteOutput.
// While self is still null the events are dropped but reported as taken.
intptr LV2Plugin::HostCallback(AEffect* effect, int32 opcode, int32, intptr, void* ptr, float)
{
    // Called during the engine's construction too, before `user` is set.
    auto* self = effect ? static_cast<LV2Plugin*>(effect->user) : nullptr;
    switch (opcode) {
    case audioMasterVersion:
        return 2400;
    case audioMasterProcessEvents:
        if (self && ptr) self->WriteOutput(static_cast<const VstEvents*>(ptr));
        return 1;
    default:
        return 0;
    }
}

// Only keeps the pointer; the data is read or written later, in Run. Null is accepted, since each
// use tests for it. Left and right ports must be numbered in a row, as the difference is the array
// index. Unknown ports are ignored.
void LV2Plugin::Connect(std::uint32_t port, void* data)
{
    switch (port) {
    case lv2port::AudioInL:
    case lv2port::AudioInR:
        audioIn[port - lv2port::AudioInL] = static_cast<const float*>(data);
        return;
    case lv2port::AudioOutL:
    case lv2port::AudioOutR:
        audioOut[port - lv2port::AudioOutL] = static_cast<float*>(data);
        return;
    case lv2port::MidiIn:
        midiIn = static_cast<const LV2_Atom_Sequence*>(data);
        return;
    case lv2port::MidiOut:
        midiOut = static_cast<LV2_Atom_Sequence*>(data);
        return;
    case lv2port::NextStepOut:
        nextStepOut = static_cast<float*>(data);
        return;
    default:
        if (port >= lv2port::FirstControl && port <= lv2port::LastControl)
            controls[port - lv2port::FirstControl] = static_cast<const float*>(data);
    }
}

void LV2Plugin::Activate()
{
    engine->resume();
}

void LV2Plugin::Deactivate()
{
    engine->suspend();
}

void LV2Plugin::ApplyControls()
{
    // The acquire pairs with the release at the end of Restore, so the loaded bank is visible
    // here. exchange clears the flag, so this happens once per restore. A port standing at 5 is
    // recorded as 5 and leaves the loaded value alone; moving it to 6 applies.
    if (restored.exchange(false, std::memory_order_acquire)) {
        // A restored state wins over the ports as they stand now; later
        // changes of a port apply again.
        for (int k = 0; k < Param::HostCount; ++k)
            if (controls[k]) lastControls[k] = *controls[k];
        notifyPending = true;
    }
    for (int k = 0; k < Param::HostCount; ++k) {
        if (!controls[k]) continue;
        const float port = *controls[k];
        // Only a change applies: a Program Change or the step advance moves
        // the engine away from a port that the host leaves as it is.
        if (port == lastControls[k]) continue;
        lastControls[k] = port;
        engine->setParameter(k, lv2port::EngineValue(lv2port::Controls[k], port));
    }
}

// Runs before the audio of the block, in the order of the sequence. MIDI keeps its frame, but
// object messages take effect at once, for the whole block.
void LV2Plugin::ReadInput(std::uint32_t frames)
{
    if (!midiIn) return;
    LV2_ATOM_SEQUENCE_FOREACH(midiIn, ev)
    {
        if (ev->body.type == urids.midiEvent) {
            const std::uint32_t size = ev->body.size;
            // Longer messages (system exclusive) have no place in the engine's events.
            if (size < 1 || size > 3) continue;
            VstMidiEvent e;
            // Zeroed first, so a message shorter than three bytes leaves its unused data bytes at
            // 0.
            std::memset(&e, 0, sizeof e);
            e.type = kVstMidiType;
            e.byteSize = 24;
            const std::int64_t at = ev->time.frames;
            // Kept inside the block: with 64 frames, -5 becomes 0 and 70 becomes 63.
            e.deltaFrames = static_cast<int32>(at < 0 ? 0 : (at >= frames ? frames - 1 : at));
            std::memcpy(e.midiData, LV2_ATOM_BODY_CONST(&ev->body), size);
            VstEvents list{};
            // One event per list fits the slots that VstEvents declares, so no larger buffer is
            // needed.
            list.numEvents = 1;
            list.events[0] = reinterpret_cast<VstEvent*>(&e);
            engine->processEvents(&list);
        } else if (ev->body.type == urids.atomObject) {
            HandleMessage(reinterpret_cast<const LV2_Atom_Object*>(&ev->body));
        }
    }
}

// Unknown types are ignored, and a message with a missing or out-of-range value changes nothing.
// Changes only set notifyPending; Run writes the report after the audio, so several messages in a
// block share one.
void LV2Plugin::HandleMessage(const LV2_Atom_Object* object)
{
    const LV2_URID type = object->body.otype;
    if (type == urids.patchGet) {
        notifyPending = true;
    } else if (type == urids.setStep) {
        const LV2_Atom* step = nullptr;
        const LV2_Atom* value = nullptr;
        // The list of keys ends with 0. A key that the object lacks leaves its pointer null, which
        // IntIn refuses.
        lv2_atom_object_get(object, urids.step, &step, urids.value, &value, 0);
        int k = 0;
        int v = 0;
        if (!IntIn(step, urids.atomInt, 0, Param::StepCount - 1, k)
            || !IntIn(value, urids.atomInt, 0, Param::StepScale, v))
            return;
        // Brings the whole number to the engine's 0..1: 0 gives 0.0 and StepScale gives 1.0.
        engine->setParameter(Param::StepIndex(k),
                             static_cast<float>(v) / static_cast<float>(Param::StepScale));
        notifyPending = true;
    } else if (type == urids.selectProgram) {
        const LV2_Atom* program = nullptr;
        lv2_atom_object_get(object, urids.program, &program, 0);
        int p = 0;
        if (!IntIn(program, urids.atomInt, 0, VSTPluginProgramBank::ProgramCount - 1, p)) return;
        engine->setProgram(p);
        notifyPending = true;
    } else if (type == urids.copyProgram) {
        engine->copySelProgram();
    } else if (type == urids.pasteProgram) {
        // The UI's copy doesn't paste by itself; it shows the result once this report reaches it.
        engine->pasteSelProgram();
        notifyPending = true;
    }
}

void LV2Plugin::WriteOutput(const VstEvents* events)
{
    // False when there is no output port or its buffer ran out, so later events of the block are
    // skipped.
    if (!forgeReady) return;
    // The list is declared with two slots and really holds numEvents.
    VstEvent* const* list = events->events;
    for (int32 i = 0; i < events->numEvents; ++i) {
        const auto* e = reinterpret_cast<const VstMidiEvent*>(list[i]);
        const std::uint32_t size = MessageLength(static_cast<unsigned char>(e->midiData[0]));
        // An event is its time, an atom header and the body; the write also pads to the next 8
        // bytes. A failure midway leaves a torn event, so Run replaces the whole sequence with an
        // empty one.
        if (!lv2_atom_forge_frame_time(&forge, e->deltaFrames)
            || !lv2_atom_forge_atom(&forge, size, urids.midiEvent)
            || !lv2_atom_forge_write(&forge, e->midiData, size)) {
            // The host's buffer is full: what does not fit is lost, as in VST 2.
            forgeReady = false;
            return;
        }
        // Remembered so the program report can follow at the same frame.
        lastFrame = e->deltaFrames;
    }
}

// Sends the current program's index and its record as raw bytes, so both ends must agree on the
// layout of VSTPluginProgram. It is stamped with the last MIDI event's frame, or 0 without one,
// because times in a sequence may not go back.
void LV2Plugin::WriteProgramState()
{
    VSTPluginProgram record;
    engine->CurrentProgram().LoadInto(record);
    LV2_Atom_Forge_Frame frame;
    if (!lv2_atom_forge_frame_time(&forge, lastFrame)
        || !lv2_atom_forge_object(&forge, &frame, 0, urids.programState))
        return;
    lv2_atom_forge_key(&forge, urids.program);
    lv2_atom_forge_int(&forge, engine->CurrentIndex());
    lv2_atom_forge_key(&forge, urids.record);
    lv2_atom_forge_atom(&forge, sizeof record, urids.atomChunk);
    lv2_atom_forge_write(&forge, &record, sizeof record);
    lv2_atom_forge_pop(&forge, &frame);
}

// The order matters: the output sequence is opened before the engine can play into it, then ports,
// then messages and MIDI, then audio. The program report and next step come last, so they show the
// state after the block.
void LV2Plugin::Run(std::uint32_t frames)
{
    forgeReady = false;
    lastFrame = 0;
    if (midiOut) {
        // The host puts the room it offers in atom.size. It must be read before the sequence head
        // is written, which overwrites it.
        const std::uint32_t capacity = midiOut->atom.size;
        lv2_atom_forge_set_buffer(&forge, reinterpret_cast<std::uint8_t*>(midiOut), capacity);
        forgeReady = lv2_atom_forge_sequence_head(&forge, &outFrame, 0) != 0;
    }
    ApplyControls();
    ReadInput(frames);
    // With an audio port missing, the engine doesn't process the block, but input and reports are
    // still handled.
    if (audioIn[0] && audioIn[1] && audioOut[0] && audioOut[1]) {
        float* inputs[2] = {const_cast<float*>(audioIn[0]), const_cast<float*>(audioIn[1])};
        engine->processReplacing(inputs, audioOut, static_cast<int32>(frames));
    }
    const int program = engine->CurrentIndex();
    // Catches a program changed by any route, a MIDI Program Change included, not just by a
    // message.
    if (program != lastProgram) notifyPending = true;
    lastProgram = program;
    // With no usable output the flag stays set, so the report waits for a later block.
    if (notifyPending && forgeReady) {
        WriteProgramState();
        notifyPending = false;
    }
    if (forgeReady)
        lv2_atom_forge_pop(&forge, &outFrame);
    else if (midiOut) {
        // An empty sequence rather than a torn one.
        midiOut->atom.type = urids.atomSequence;
        // The size leaves out the atom header and counts just unit and pad, 8 bytes, which means
        // no events.
        midiOut->atom.size = sizeof(LV2_Atom_Sequence_Body);
        midiOut->body.unit = 0;
        midiOut->body.pad = 0;
    }
    if (nextStepOut)
        *nextStepOut = static_cast<float>(relaxedLoad(engine->CurrentProgram().nextStepIndex));
}

// Stores the whole bank, not a single program (the false), then the selected index. If the bank is
// refused, the index isn't offered and the host gets that status.
LV2_State_Status LV2Plugin::Save(LV2_State_Store_Function store, LV2_State_Handle handle)
{
    void* bank = nullptr;
    const int32 size = engine->getChunk(&bank, false);
    const std::int32_t program = engine->CurrentIndex();
    const std::uint32_t flags = LV2_STATE_IS_POD | LV2_STATE_IS_PORTABLE;
    LV2_State_Status status = store(handle, urids.bank, bank, static_cast<std::size_t>(size),
                                    urids.atomChunk, flags);
    if (status != LV2_STATE_SUCCESS) return status;
    return store(handle, urids.program, &program, sizeof program, urids.atomInt, flags);
}

LV2_State_Status LV2Plugin::Restore(LV2_State_Retrieve_Function retrieve, LV2_State_Handle handle)
{
    // Everything is checked before anything changes: a state from outside
    // is refused whole.
    std::size_t bankSize = 0;
    std::size_t programSize = 0;
    std::uint32_t bankType = 0;
    std::uint32_t programType = 0;
    std::uint32_t flags = 0;
    const void* bank = retrieve(handle, urids.bank, &bankSize, &bankType, &flags);
    const void* program = retrieve(handle, urids.program, &programSize, &programType, &flags);
    // Both keys are required; neither has a default.
    if (!bank || !program) return LV2_STATE_ERR_NO_PROPERTY;
    if (bankType != urids.atomChunk || programType != urids.atomInt) return LV2_STATE_ERR_BAD_TYPE;
    if (bankSize != static_cast<std::size_t>(VSTPluginProgramBank::BankSize)
        || programSize != sizeof(std::int32_t))
        return LV2_STATE_ERR_UNKNOWN;
    std::int32_t index = 0;
    // Copied out, because the host's pointer need not be aligned for an int32.
    std::memcpy(&index, program, sizeof index);
    if (index < 0 || index >= VSTPluginProgramBank::ProgramCount) return LV2_STATE_ERR_UNKNOWN;
    // As a VST 2 host restores: the program first, then the bank, whose load
    // selects that program again under the loaded settings.
    engine->setProgram(index);
    // setChunk takes a plain void pointer, hence the cast; 1 means the bank was loaded.
    if (engine->setChunk(const_cast<void*>(bank), VSTPluginProgramBank::BankSize, false) != 1)
        return LV2_STATE_ERR_UNKNOWN;
    // Set last, once the bank is in. Without it, the next Run would put any port that differs from
    // its last seen value over the loaded settings.
    restored.store(true, std::memory_order_release);
    return LV2_STATE_SUCCESS;
}
