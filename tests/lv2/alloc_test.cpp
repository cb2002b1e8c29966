// The LV2 run() allocates nothing: MIDI, messages, port changes and notifications, counted around each block.
#include <gtest/gtest.h>

#include <lv2/atom/forge.h>
#include <lv2/atom/util.h>
#include <lv2/midi/midi.h>
#include <lv2/patch/patch.h>

#include <map>
#include <string>

#include "lv2/LV2Plugin.h"
#include "tests/plugin/engine/AllocationCount.h"

namespace {

// Drives one plug-in instance directly through 200 blocks of 512 frames and sums the allocations
// counted while each block runs. Input sequences are forged into a static buffer and controls
// change between blocks; the output sequence is read once counting has stopped. The forge, the
// plug-in and the test's own look-ups share one URI map, so an event type has the same id in all
// three.
std::map<std::string, LV2_URID> uris;
LV2_URID Map(LV2_URID_Map_Handle, const char* uri)
{
    // The size is read before the insertion, so ids start at 1 and leave 0 free, which LV2
    // reserves for "no URID". A known URI keeps its first id.
    return uris.emplace(uri, static_cast<LV2_URID>(uris.size() + 1)).first->second;
}

} // namespace

TEST(Lv2AudioPath, RunAllocatesNothing)
{
#if !PW_COUNT_ALLOCATIONS
    GTEST_SKIP() << "the sanitizer runtime owns malloc in this build";
#endif
    LV2_URID_Map map{nullptr, Map};
    LV2_Feature feature{LV2_URID__map, &map};
    const LV2_Feature* features[] = {&feature, nullptr};
    LV2Plugin* plugin = LV2Plugin::Create(features);
    ASSERT_NE(plugin, nullptr);
    float audio[4][512] = {};
    float controls[Param::HostCount];
    for (int k = 0; k < Param::HostCount; ++k)
        controls[k] = lv2port::PortValue(lv2port::Controls[k], plugin->Engine().getParameter(k));
    float next = 0.0f;
    // Atoms need 8-byte alignment.
    alignas(8) static std::uint8_t in[16384];
    alignas(8) static std::uint8_t out[16384];
    for (int c = 0; c < 4; ++c) plugin->Connect(c, audio[c]);
    for (int k = 0; k < Param::HostCount; ++k)
        plugin->Connect(lv2port::ControlPort(k), &controls[k]);
    plugin->Connect(lv2port::NextStepOut, &next);
    plugin->Connect(lv2port::MidiIn, in);
    plugin->Connect(lv2port::MidiOut, out);
    plugin->Activate();
    controls[Param::PresetSwitch] = 1;
    controls[Param::MidiThru] = 1;
    controls[Param::InputThru] = 1;
    controls[Param::Channel1] = 1;
    controls[Param::Channel1 + 1] = 1;

    LV2_Atom_Forge forge;
    lv2_atom_forge_init(&forge, &map);
    const LV2_URID midi = Map(nullptr, LV2_MIDI__MidiEvent);
    long seen = 0;
    int midiOut = 0;
    int notifications = 0;
    for (int block = 0; block < 200; ++block) {
        lv2_atom_forge_set_buffer(&forge, in, sizeof in);
        LV2_Atom_Forge_Frame frame;
        lv2_atom_forge_sequence_head(&forge, &frame, 0);
        // Messages first: a step value, a program now and then, a request.
        LV2_Atom_Forge_Frame object;
        lv2_atom_forge_frame_time(&forge, 0);
        lv2_atom_forge_object(&forge, &object, 0, Map(nullptr, lv2port::SetStepType));
        lv2_atom_forge_key(&forge, Map(nullptr, lv2port::StepKey));
        lv2_atom_forge_int(&forge, block % 16);
        lv2_atom_forge_key(&forge, Map(nullptr, lv2port::ValueKey));
        // Values stay within 1 to 128: block 127 sends 128 and block 128 sends 1 again.
        lv2_atom_forge_int(&forge, 1 + block % 128);
        lv2_atom_forge_pop(&forge, &object);
        if (block % 9 == 0) {
            lv2_atom_forge_frame_time(&forge, 0);
            lv2_atom_forge_object(&forge, &object, 0, Map(nullptr, LV2_PATCH__Get));
            lv2_atom_forge_pop(&forge, &object);
        }
        for (int i = 0; i < 64; ++i) {
            const int kinds[] = {0x90, 0x80, 0xB0, 0xE0, 0x90, 0xC0};
            // The offset by block rotates the kinds: event 5 is a Program Change in block 0, event
            // 4 in block 1.
            const int kind = kinds[(i + block) % 6];
            const std::uint8_t bytes[3] = {
                static_cast<std::uint8_t>(kind | (i & 15)),
                static_cast<std::uint8_t>(kind == 0xC0 ? block % 3 : (i * 7 + block) & 0x7F),
                static_cast<std::uint8_t>(i & 0x7F)};
            // The last event falls on frame 63 * 8 = 504, inside the 512-frame block, and the
            // frames only rise, as a sequence requires.
            lv2_atom_forge_frame_time(&forge, i * 8);
            lv2_atom_forge_atom(&forge, kind == 0xC0 ? 2 : 3, midi);
            lv2_atom_forge_write(&forge, bytes, kind == 0xC0 ? 2 : 3);
        }
        lv2_atom_forge_pop(&forge, &frame);
        controls[Param::Trigger] = block % 7 == 0 ? 1.0f : 0.0f;
        controls[Param::MidiThru] = block % 10 >= 5 && block % 10 < 8 ? 0.0f : 1.0f;
        auto* seq = reinterpret_cast<LV2_Atom_Sequence*>(out);
        // On entry the size tells the plug-in how much room follows the atom header; the run
        // replaces it with the size written, so it is set again for each block.
        seq->atom.size = sizeof out - sizeof(LV2_Atom);

        // Only the run is counted, since forging and Map may allocate themselves.
        pwtest::counting = true;
        plugin->Run(512);
        pwtest::counting = false;
        seen += pwtest::allocations.exchange(0);
        LV2_ATOM_SEQUENCE_FOREACH(seq, ev)
        {
            if (ev->body.type == midi)
                ++midiOut;
            else
                ++notifications;
        }
    }
    // A plug-in that did nothing would pass this too, hence the two lower bounds after it.
    EXPECT_EQ(seen, 0);
    EXPECT_GT(midiOut, 200) << "the blocks did reach the output";
    EXPECT_GT(notifications, 20) << "and so did the notifications";
    plugin->Deactivate();
    delete plugin;
}
