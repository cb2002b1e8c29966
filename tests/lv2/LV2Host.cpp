// The test host's loading, URID map, block runs and state callbacks.
#include "tests/lv2/LV2Host.h"

#include <lv2/atom/util.h>
#include <lv2/midi/midi.h>

#include <cstring>
#include <dlfcn.h>

namespace pwtest {

namespace {

// Hosts one LV2 plug-in for the tests: it loads the binary, connects the ports, collects input
// events and returns what each run puts out. Load comes first, then Instantiate, then any number
// of rounds in which the Add methods append to an open atom sequence and Run closes it, runs the
// plug-in and opens the next. Host and plug-in share one URID table through Map, so the types on
// both sides can be compared as numbers. Save and Restore pass a SavedState through the two
// callbacks here.
LV2_State_Status Store(LV2_State_Handle handle, std::uint32_t key, const void* value,
                       std::size_t size, std::uint32_t type, std::uint32_t)
{
    auto* state = static_cast<SavedState*>(handle);
    // The bytes are copied, as the plug-in's value need only last for this call; storing a key
    // again replaces the earlier value.
    const auto* bytes = static_cast<const std::uint8_t*>(value);
    (*state)[key] = {{bytes, bytes + size}, type};
    return LV2_STATE_SUCCESS;
}

// Returns a pointer into the saved state, not a copy, so the state must stay unchanged while the
// plug-in reads it. An unknown key gives null and leaves the outputs untouched. The flags are
// fixed because Store doesn't keep the ones it gets.
const void* Retrieve(LV2_State_Handle handle, std::uint32_t key, std::size_t* size,
                     std::uint32_t* type, std::uint32_t* flags)
{
    const auto* state = static_cast<const SavedState*>(handle);
    auto it = state->find(key);
    if (it == state->end()) return nullptr;
    *size = it->second.bytes.size();
    *type = it->second.type;
    *flags = LV2_STATE_IS_POD | LV2_STATE_IS_PORTABLE;
    return it->second.bytes.data();
}

} // namespace

LV2Host::LV2Host()
{
    // The buffers have their full size before Instantiate hands out their addresses, so a run may
    // not ask for more than MaxFrames.
    for (auto& buffer : audio) buffer.assign(MaxFrames, 0.0f);
    lv2_atom_forge_init(&forge, &map);
}

// The library is closed last, since the descriptor and the functions called through it live there.
LV2Host::~LV2Host()
{
    if (instance) {
        descriptor->deactivate(instance);
        descriptor->cleanup(instance);
    }
    if (library) dlclose(library);
}

bool LV2Host::Load(const std::string& binary)
{
    library = dlopen(binary.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!library) {
        error = dlerror();
        return false;
    }
    using Entry = const LV2_Descriptor* (*)(std::uint32_t);
    auto entry = reinterpret_cast<Entry>(dlsym(library, "lv2_descriptor"));
    if (!entry) {
        error = "no lv2_descriptor";
        return false;
    }
    descriptor = entry(0);
    // On this failure the library stays open until the destructor closes it.
    if (!descriptor) error = "lv2_descriptor(0) is null";
    return descriptor != nullptr;
}

LV2_URID LV2Host::MapCallback(LV2_URID_Map_Handle handle, const char* uri)
{
    return static_cast<LV2Host*>(handle)->Map(uri);
}

// IDs count up from 1 because 0 means no URID in LV2. A known URI keeps its ID, as emplace leaves
// an existing entry alone.
LV2_URID LV2Host::Map(const char* uri)
{
    auto [it, added] = uris.emplace(uri, static_cast<LV2_URID>(uris.size() + 1));
    return it->second;
}

// Without the map the plug-in gets an empty feature list, which lets a test see how it copes. On
// failure no port is connected and the instance stays null, so the destructor skips it.
bool LV2Host::Instantiate(bool withMap)
{
    const LV2_Feature* withFeatures[] = {&mapFeature, nullptr};
    const LV2_Feature* none[] = {nullptr};
    instance = descriptor->instantiate(descriptor, 48000.0, "", withMap ? withFeatures : none);
    if (!instance) return false;
    for (int c = 0; c < 4; ++c) descriptor->connect_port(instance, c, audio[c].data());
    descriptor->connect_port(instance, lv2port::MidiIn, input);
    descriptor->connect_port(instance, lv2port::MidiOut, output);
    // Ports are connected by address, so a value changed in controls later reaches the plug-in at
    // its next run without reconnecting.
    for (int k = 0; k < Param::HostCount; ++k)
        descriptor->connect_port(instance, lv2port::FirstControl + k, &controls[k]);
    descriptor->connect_port(instance, lv2port::NextStepOut, &nextStep);
    descriptor->activate(instance);
    BeginInput();
    return true;
}

// Starts the buffer afresh and leaves the sequence open, so that events added next become part of
// it.
void LV2Host::BeginInput()
{
    lv2_atom_forge_set_buffer(&forge, input, sizeof input);
    lv2_atom_forge_sequence_head(&forge, &inFrame, 0);
}

// Events are appended as they come, so callers add them in frame order. A 3-byte message takes 24
// bytes: 8 for the time, 8 for the atom header and 3 padded to 8, while the atom's size stays 3.
void LV2Host::AddMidi(std::int64_t frame, std::vector<std::uint8_t> bytes)
{
    lv2_atom_forge_frame_time(&forge, frame);
    lv2_atom_forge_atom(&forge, static_cast<std::uint32_t>(bytes.size()), Map(LV2_MIDI__MidiEvent));
    lv2_atom_forge_write(&forge, bytes.data(), static_cast<std::uint32_t>(bytes.size()));
}

void LV2Host::AddSetStep(std::int64_t frame, int step, int value)
{
    LV2_Atom_Forge_Frame object;
    lv2_atom_forge_frame_time(&forge, frame);
    lv2_atom_forge_object(&forge, &object, 0, Map(lv2port::SetStepType));
    lv2_atom_forge_key(&forge, Map(lv2port::StepKey));
    lv2_atom_forge_int(&forge, step);
    lv2_atom_forge_key(&forge, Map(lv2port::ValueKey));
    lv2_atom_forge_int(&forge, value);
    // Closes the object; otherwise the next event would be counted as part of it.
    lv2_atom_forge_pop(&forge, &object);
}

void LV2Host::AddSelectProgram(std::int64_t frame, int program)
{
    LV2_Atom_Forge_Frame object;
    lv2_atom_forge_frame_time(&forge, frame);
    lv2_atom_forge_object(&forge, &object, 0, Map(lv2port::SelectProgramType));
    lv2_atom_forge_key(&forge, Map(lv2port::ProgramKey));
    lv2_atom_forge_int(&forge, program);
    lv2_atom_forge_pop(&forge, &object);
}

void LV2Host::AddMessage(std::int64_t frame, const char* type)
{
    LV2_Atom_Forge_Frame object;
    lv2_atom_forge_frame_time(&forge, frame);
    lv2_atom_forge_object(&forge, &object, 0, Map(type));
    lv2_atom_forge_pop(&forge, &object);
}

std::vector<AtomEvent> LV2Host::Run(std::uint32_t frames)
{
    lv2_atom_forge_pop(&forge, &inFrame);
    // The host tells the plug-in how much room the output has.
    auto* out = reinterpret_cast<LV2_Atom_Sequence*>(output);
    // Type 0 is never handed out by Map, so the check after the run shows whether the plug-in
    // wrote a sequence. The size offered leaves out the atom header.
    out->atom.type = 0;
    out->atom.size = sizeof output - sizeof(LV2_Atom);
    descriptor->run(instance, frames);
    std::vector<AtomEvent> events;
    if (out->atom.type == Map(LV2_ATOM__Sequence)) {
        LV2_ATOM_SEQUENCE_FOREACH(out, ev)
        {
            const auto* body = static_cast<const std::uint8_t*>(LV2_ATOM_BODY_CONST(&ev->body));
            // Bodies are copied out because the next run reuses the output buffer.
            events.push_back({ev->time.frames, ev->body.type, {body, body + ev->body.size}});
        }
    } else {
        // A lone event at frame -1 marks output that is not a sequence, unlike an empty sequence,
        // which gives an empty list.
        events.push_back({-1, out->atom.type, {}});
    }
    BeginInput();
    return events;
}

const LV2_State_Interface* LV2Host::State() const
{
    return static_cast<const LV2_State_Interface*>(
        descriptor->extension_data(LV2_STATE__interface));
}

// The state isn't cleared first: keys already in it stay unless the plug-in stores them again.
LV2_State_Status LV2Host::Save(SavedState& state)
{
    return State()->save(instance, Store, &state, LV2_STATE_IS_POD | LV2_STATE_IS_PORTABLE,
                         nullptr);
}

LV2_State_Status LV2Host::Restore(const SavedState& state)
{
    // The cast only fits the untyped handle; Retrieve makes it const again and just reads.
    return State()->restore(instance, Retrieve, const_cast<SavedState*>(&state), 0, nullptr);
}

} // namespace pwtest
