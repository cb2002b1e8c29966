// The audio path allocates nothing: malloc and operator new are counted around each block.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

#include "plugin/Param.h"
#include "plugin/PluginMain.h"
#include "plugin/Startup.h"
#include "tests/plugin/engine/AllocationCount.h"

using pwtest::allocations;
using pwtest::counting;

namespace {

// A host that answers without allocating and keeps what it was handed.
int eventsReceived = 0;
int blocksReceived = 0;

// Answers the version query and accepts event lists, adding up their sizes so the test can tell
// that output arrived. Other requests get 0.
intptr quietHost(AEffect*, int32 opcode, int32, intptr, void* ptr, float)
{
    switch (opcode) {
    case audioMasterVersion:
        return 2400;
    case audioMasterProcessEvents:
        ++blocksReceived;
        eventsReceived += static_cast<VstEvents*>(ptr)->numEvents;
        return 1;
    default:
        return 0;
    }
}

} // namespace

TEST(AudioPath, ProcessEventsAndProcessReplacingAllocateNothing)
{
#if !PW_COUNT_ALLOCATIONS
    GTEST_SKIP() << "the sanitizer runtime owns malloc in this build";
#endif
    // The plug-in is built in this process, which brings its allocations to the counting functions
    // above.
    AEffect* fx = PluginMain(quietHost, ProbedSystem());
    ASSERT_NE(fx, nullptr);
    auto set = [&](int i, float v) { fx->setParameter(fx, i, v); };
    fx->dispatcher(fx, effMainsChanged, 0, 1, nullptr, 0.0f);
    // Every path of a block: triggers on two channels, Random play, notes
    // passed and tracked, program changes that select and reset, the
    // manual trigger and the release of held notes.
    for (int k = 0; k < 16; ++k) set(Param::StepIndex(k), static_cast<float>(k + 1) / 16.0f);
    set(Param::PresetSwitch, 1.0f);
    set(Param::MidiThru, 1.0f);
    set(Param::InputThru, 1.0f);
    set(Param::ChannelIndex(0), 1.0f);
    set(Param::ChannelIndex(1), 1.0f);
    set(Param::PlayMode, 0.5f);
    set(Param::Reset, 1.0f);

    VstMidiEvent records[64];
    // Has the same leading layout as VstEvents but room for 64 pointers, so it can live on the
    // stack and be passed in its place.
    struct {
        int32 numEvents;
        intptr reserved;
        VstEvent* events[64];
    } list;
    float in[2][512] = {}, out[2][512] = {};
    float* ins[2] = {in[0], in[1]};
    float* outs[2] = {out[0], out[1]};

    long seen = 0;
    for (int block = 0; block < 200; ++block) {
        std::memset(records, 0, sizeof records);
        for (int i = 0; i < 64; ++i) {
            VstMidiEvent& e = records[i];
            e.type = kVstMidiType;
            e.byteSize = 24;
            // Offsets run from 0 to 504, so all events lie inside the 512 frames.
            e.deltaFrames = i * 8;
            const int kinds[] = {0x90, 0x80, 0xB0, 0xE0, 0x90, 0xC0};
            // Adding the block number shifts the kinds, so each slot goes through all six of them
            // in six consecutive blocks.
            int kind = kinds[(i + block) % 6];
            e.midiData[0] = static_cast<char>(kind | (i & 15));
            // Program changes stay among programs 0 to 2. Other events get spread data bytes,
            // masked to the valid 0 to 127.
            e.midiData[1] = static_cast<char>(kind == 0xC0 ? block % 3 : (i * 7 + block) & 0x7F);
            e.midiData[2] = static_cast<char>(i & 0x7F);
            list.events[i] = reinterpret_cast<VstEvent*>(&e);
        }
        list.numEvents = 64;
        list.reserved = 0;
        if (block % 10 == 5) set(Param::MidiThru, 0.0f); // starts a flush cycle on the next blocks
        if (block % 10 == 8) set(Param::MidiThru, 1.0f);
        if (block % 7 == 0) {
            set(Param::Trigger, 1.0f);
            set(Param::Trigger, 0.0f);
        }

        // Only the two audio calls are counted. Parameter changes and the building of events lie
        // outside the window and may allocate.
        counting = true;
        fx->dispatcher(fx, effProcessEvents, 0, 0, &list, 0.0f);
        fx->processReplacing(fx, ins, outs, 512);
        counting = false;
        // Reads and clears in one step, so each block starts from zero.
        seen += allocations.exchange(0);
    }
    EXPECT_EQ(seen, 0);
    // Guards against an empty success: a plug-in that did nothing would also allocate nothing.
    EXPECT_GT(eventsReceived, 200) << "the blocks did reach the host";
    fx->dispatcher(fx, effClose, 0, 0, nullptr, 0.0f);
}

// The counterpart of the test above: if the replacements were not linked in, that one would pass
// without measuring anything. One malloc and one new must give exactly 2.
TEST(AudioPath, TheCountingSeesAnAllocation)
{
#if !PW_COUNT_ALLOCATIONS
    GTEST_SKIP() << "the sanitizer runtime owns malloc in this build";
#endif
    // Through volatile pointers, so the pair cannot be optimised away.
    static void* volatile raw;
    static int* volatile object;
    counting = true;
    raw = std::malloc(16);
    object = new int(3);
    counting = false;
    std::free(raw);
    delete object;
    EXPECT_EQ(allocations.exchange(0), 2);
}
