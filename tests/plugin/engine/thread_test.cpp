// One thread processes blocks while others set parameters, switch programs,
// load chunks and fire the manual trigger; meant for the ThreadSanitizer build.
#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <thread>
#include <vector>

#include "plugin/PluginMain.h"
#include "plugin/Startup.h"
#include "plugin/Param.h"
#include "testing/TestHost.h"

namespace {

// Stress test of one effect shared by four threads: one feeds MIDI and renders blocks, and the
// others change parameters, programs and chunks, and the manual trigger. Setup runs on the main
// thread before the workers start, and the recorded output is read after they have been joined.
// Since the interleaving differs from run to run, the checks are loose: enough blocks ran, some
// MIDI came out, and its data bytes fit in 7 bits.
AEffect* InProcessEntry(audioMasterCallback audioMaster)
{
    return PluginMain(audioMaster, ProbedSystem());
}

} // namespace

TEST(Threads, BlocksRunWhileOtherThreadsChangeTheProgram)
{
    pwtest::TestHost host;
    AEffect* fx = host.Instantiate(&InProcessEntry);
    ASSERT_NE(fx, nullptr);
    host.Resume(fx);
    // Spreads the step values over the range: step 0 gets 0 and stays disabled, step 1 gets 128 /
    // 15, rounded to 9, and step 15 gets 128.
    for (int k = 0; k < 16; ++k)
        host.SetParameter(fx, Param::StepIndex(k), static_cast<float>(k) / 15.0f);
    host.SetParameter(fx, Param::PresetSwitch, 1.0f);
    host.SetParameter(fx, Param::InputThru, 1.0f);
    host.SetParameter(fx, Param::ChannelIndex(1), 1.0f);

    // The plug-in answers with a pointer to memory it keeps, so the bytes are copied out before
    // the next request and before the threads start loading them.
    void* data = nullptr;
    std::vector<unsigned char> bank(24064), program(188);
    host.Dispatch(fx, effGetChunk, 0, 0, &data);
    std::memcpy(bank.data(), data, bank.size());
    host.Dispatch(fx, effGetChunk, 1, 0, &data);
    std::memcpy(program.data(), data, program.size());

    // Every worker keeps going until the audio thread has run 2000 blocks, so
    // their work overlaps it.
    std::atomic<bool> stop{false};
    std::atomic<long> blocks{0};
    std::thread audio([&] {
        VstMidiEvent records[32];
        // Laid out like the SDK's VstEvents, whose array is declared with only 2 pointers, but
        // with room for all 32.
        struct {
            int32 numEvents;
            intptr reserved;
            VstEvent* events[32];
        } list;
        std::vector<float> buffer(4 * 256, 0.0f);
        float* ins[2] = {&buffer[0], &buffer[256]};
        float* outs[2] = {&buffer[512], &buffer[768]};
        for (long b = 0; !stop.load(); ++b) {
            std::memset(records, 0, sizeof records);
            for (int i = 0; i < 32; ++i) {
                const int kinds[] = {0x90, 0x80, 0xB0, 0xC0};
                // The kind moves on by one each block, so a note-on at position i is followed in
                // the next block by a note-off for the same note and channel.
                int kind = kinds[(i + b) % 4];
                records[i].type = kVstMidiType;
                records[i].byteSize = 24;
                records[i].deltaFrames = i;
                records[i].midiData[0] = static_cast<char>(kind | (i & 15));
                records[i].midiData[1] = static_cast<char>(kind == 0xC0 ? (b % 4) : (i * 5) & 0x7F);
                records[i].midiData[2] = static_cast<char>(1 + i);
                list.events[i] = reinterpret_cast<VstEvent*>(&records[i]);
            }
            list.numEvents = 32;
            list.reserved = 0;
            // The events go in before the audio call, because they belong to the block rendered
            // next. The records they point to are not refilled until both calls have returned.
            host.Dispatch(fx, effProcessEvents, 0, 0, &list);
            host.ProcessReplacing(fx, ins, outs, 256);
            blocks.fetch_add(1);
        }
    });
    std::thread parameters([&] {
        // Both conditions have to be met: at least 4000 rounds, and as many more as the audio
        // thread needs to reach 2000 blocks.
        for (int i = 0; i < 4000 || blocks.load() < 2000; ++i) {
            int index = i % (Param::Step15 + 1);
            host.SetParameter(fx, index, static_cast<float>(i % 17) / 16.0f);
            host.GetParameter(fx, (index * 7) % (Param::Step15 + 1));
        }
    });
    std::thread programs([&] {
        for (int i = 0; i < 400 || blocks.load() < 2000; ++i) {
            host.Dispatch(fx, effSetProgram, 0, i % 8);
            host.Dispatch(fx, effSetChunk, 1, 188, program.data());
            // The bank goes in on every twentieth round only, the first included; the much smaller
            // program chunk goes in on each one.
            if (i % 20 == 0) host.Dispatch(fx, effSetChunk, 0, 24064, bank.data());
            host.Text(fx, effGetProgramName);
        }
    });
    std::thread manual([&] {
        for (int i = 0; i < 2000 || blocks.load() < 2000; ++i) {
            host.SetParameter(fx, Param::Trigger, 1.0f);
            host.SetParameter(fx, Param::Trigger, 0.0f);
        }
    });
    // The workers are joined before stop is set. They wait for the block count, so stopping the
    // audio thread first could leave them looping forever.
    parameters.join();
    programs.join();
    manual.join();
    stop = true;
    audio.join();

    EXPECT_GE(blocks.load(), 2000);
    long events = 0;
    for (const auto& block : host.MidiBlocks()) {
        for (const auto& e : block) {
            ++events;
            // The cast matters where char is signed: a byte such as 0x80 would be negative there
            // and pass the comparison.
            ASSERT_LE(static_cast<unsigned char>(e.midiData[1]), 0x7F);
            ASSERT_LE(static_cast<unsigned char>(e.midiData[2]), 0x7F);
        }
    }
    // Without this check a run that produced no MIDI would pass, as the loop above would have
    // nothing to test.
    EXPECT_GT(events, 0);
    host.Close(fx);
}
