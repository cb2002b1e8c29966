// Restores arbitrary LV2 state into the LV2 adapter, then runs a block: a
// refused state must leave the plug-in as it was, an accepted one must save
// as a bank of its size and play well-formed MIDI. The first byte picks the
// keys present and their types, the next four the program, the rest is the bank.
#include <lv2/atom/util.h>
#include <lv2/midi/midi.h>

#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "lv2/LV2Plugin.h"

namespace {

// A fuzz target with an in-memory LV2 host around one long-lived plug-in. Input bytes become a
// key-value state, which Restore reads through Retrieve; Save writes through Store into the same
// kind of map, so the plug-in can be compared before and after. The uris table is shared by the
// plug-in and the checks, so both see the same ids. A block with a note and a controller then
// runs, and a broken rule aborts, which the fuzzer reports as a crash.
std::map<std::string, LV2_URID> uris;

// Ids count from 1, since 0 means "no URID" in LV2. emplace leaves a known URI alone, so asking
// again gives the first id: the first URI gets 1, a second gets 2, the first again 1.
LV2_URID Map(LV2_URID_Map_Handle, const char* uri)
{
    return uris.emplace(uri, static_cast<LV2_URID>(uris.size() + 1)).first->second;
}

LV2_URID_Map map{nullptr, Map};

struct Value {
    std::vector<std::uint8_t> bytes;
    LV2_URID type;
};
using State = std::map<LV2_URID, Value>;

LV2_State_Status Store(LV2_State_Handle h, std::uint32_t key, const void* value, std::size_t size,
                       std::uint32_t type, std::uint32_t)
{
    // The bytes are copied, so a saved state stays as it was when the plug-in changes later.
    const auto* b = static_cast<const std::uint8_t*>(value);
    (*static_cast<State*>(h))[key] = {{b, b + size}, type};
    return LV2_STATE_SUCCESS;
}

const void* Retrieve(LV2_State_Handle h, std::uint32_t key, std::size_t* size, std::uint32_t* type,
                     std::uint32_t* flags)
{
    auto& state = *static_cast<State*>(h);
    auto it = state.find(key);
    if (it == state.end()) return nullptr;
    *size = it->second.bytes.size();
    *type = it->second.type;
    *flags = 0;
    // An empty value still gets an address of its own.
    return it->second.bytes.empty() ? &it->second
                                    : static_cast<const void*>(it->second.bytes.data());
}

LV2Plugin& Plugin()
{
    static LV2_Feature feature{LV2_URID__map, &map};
    static const LV2_Feature* features[] = {&feature, nullptr};
    // Built once and kept for the whole process, so each input meets the state that earlier inputs
    // left behind.
    static LV2Plugin* plugin = LV2Plugin::Create(features);
    return *plugin;
}

State Saved(LV2Plugin& p)
{
    State s;
    if (p.Save(Store, &s) != LV2_STATE_SUCCESS) std::abort();
    return s;
}

bool Same(const State& a, const State& b)
{
    if (a.size() != b.size()) return false;
    // With equal sizes, finding each key of a in b is enough; b can have no extra key.
    for (const auto& [key, value] : a) {
        auto it = b.find(key);
        if (it == b.end() || it->second.bytes != value.bytes || it->second.type != value.type)
            return false;
    }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // One pick byte and four program bytes; exactly five bytes give an empty bank.
    if (size < 5) return 0;
    LV2Plugin& p = Plugin();
    const LV2_URID bankKey = Map(nullptr, lv2port::BankKey);
    const LV2_URID programKey = Map(nullptr, lv2port::ProgramKey);
    // The last entry, 0, is a type that Map never hands out.
    const LV2_URID types[] = {Map(nullptr, LV2_ATOM__Chunk), Map(nullptr, LV2_ATOM__Int),
                              Map(nullptr, LV2_ATOM__String), 0};
    // For example 0x26: bit 0 clear keeps the program, bit 1 cuts it to two bytes, bits 2-3 give
    // 1, atom:Int; bit 4 clear keeps the bank, bits 5-6 give 1, also atom:Int, so Restore must
    // refuse it.
    const std::uint8_t pick = data[0];
    State state;
    if (!(pick & 0x01))
        state[programKey] = {{data + 1, data + 1 + (pick & 0x02 ? 2 : 4)}, types[(pick >> 2) & 3]};
    if (!(pick & 0x10)) state[bankKey] = {{data + 5, data + size}, types[(pick >> 5) & 3]};

    const State before = Saved(p);
    const LV2_State_Status status = p.Restore(Retrieve, &state);
    const State after = Saved(p);
    if (status != LV2_STATE_SUCCESS && !Same(before, after)) std::abort();
    if (after.at(bankKey).bytes.size() != static_cast<std::size_t>(VSTPluginProgramBank::BankSize))
        std::abort();

    // One block with triggers: the output must be a well-formed sequence.
    constexpr std::uint32_t Frames = 64;
    float audio[4][Frames] = {};
    float controls[Param::HostCount];
    // Ports start from the engine's present values, so the block plays the state under test.
    for (int k = 0; k < Param::HostCount; ++k)
        controls[k] = lv2port::PortValue(lv2port::Controls[k], p.Engine().getParameter(k));
    alignas(8) std::uint8_t in[256];
    alignas(8) std::uint8_t out[16384];
    float next = 0.0f;
    // The ports point into this call's stack, so they must all be connected again before each Run.
    for (int c = 0; c < 4; ++c) p.Connect(c, audio[c]);
    for (int k = 0; k < Param::HostCount; ++k) p.Connect(lv2port::FirstControl + k, &controls[k]);
    p.Connect(lv2port::NextStepOut, &next);
    p.Connect(lv2port::MidiIn, in);
    p.Connect(lv2port::MidiOut, out);
    LV2_Atom_Forge forge;
    lv2_atom_forge_init(&forge, &map);
    lv2_atom_forge_set_buffer(&forge, in, sizeof in);
    LV2_Atom_Forge_Frame frame;
    lv2_atom_forge_sequence_head(&forge, &frame, 0);
    // Masked to seven bits, as a MIDI data byte must be.
    const int trigger = relaxedLoad(p.Engine().CurrentProgram().triggerNumber) & 0x7F;
    const std::uint8_t note[] = {0x90, static_cast<std::uint8_t>(trigger), 100};
    const std::uint8_t cc[] = {0xB1, static_cast<std::uint8_t>(trigger), 5};
    for (const auto* m : {note, cc}) {
        lv2_atom_forge_frame_time(&forge, m == note ? 3 : 9);
        lv2_atom_forge_atom(&forge, 3, Map(nullptr, LV2_MIDI__MidiEvent));
        lv2_atom_forge_write(&forge, m, 3);
    }
    lv2_atom_forge_pop(&forge, &frame);
    auto* seq = reinterpret_cast<LV2_Atom_Sequence*>(out);
    // On entry the atom's size tells the plug-in its room, counted without the atom header.
    seq->atom.size = sizeof out - sizeof(LV2_Atom);
    p.Activate();
    p.Run(Frames);
    p.Deactivate();
    std::int64_t last = 0;
    LV2_ATOM_SEQUENCE_FOREACH(seq, ev)
    {
        // Equal times are allowed; last starts at 0, so a negative time fails too.
        if (ev->time.frames < last || ev->time.frames >= Frames) std::abort();
        last = ev->time.frames;
        // Program notifications share this port; only their time is checked.
        if (ev->body.type != Map(nullptr, LV2_MIDI__MidiEvent)) continue;
        const auto* b = static_cast<const std::uint8_t*>(LV2_ATOM_BODY_CONST(&ev->body));
        if (ev->body.size < 1 || ev->body.size > 3 || b[0] < 0x80) std::abort();
        for (std::uint32_t i = 1; i < ev->body.size; ++i)
            if (b[i] & 0x80) std::abort();
    }
    if (next < 0.0f || next > 16.0f) std::abort();
    return 0;
}
