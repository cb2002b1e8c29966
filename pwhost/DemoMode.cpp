// pwhost --demo: plays a small program from steady trigger notes and prints the MIDI it sends.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "plugin/Param.h"
#include "plugin/PlayMode.h"
#include "pwhost/Modes.h"

namespace pwhost {

namespace {

// This is also the expected event total: RunDemo returns 0 only when it has printed exactly this
// many events.
constexpr int kTriggers = 12;
constexpr int kOutputNumber = 74;
constexpr float kPlayMode = static_cast<float>(PlayMode::ForwardBackward) / Param::PlayModeScale;

// Step values as stored (1..128 send 0..127, 0 disables the step).
constexpr int kSteps[] = {33, 65, 0, 97, 128};

// The high four bits of the status select the message type and the low four the channel, so 0xB0
// prints as a control change on channel 1.
std::string Describe(const VstMidiEvent& e)
{
    // Going through unsigned char keeps bytes from 0x80 up positive where char is signed;
    // otherwise the %02X in the default case would print 0xF8 as FFFFFFF8.
    const int status = static_cast<unsigned char>(e.midiData[0]);
    const int d1 = static_cast<unsigned char>(e.midiData[1]);
    const int d2 = static_cast<unsigned char>(e.midiData[2]);
    char text[96];
    const int channel = (status & 0x0F) + 1;
    switch (status & 0xF0) {
    case 0x80:
        std::snprintf(text, sizeof text, "ch %2d  note off        note %3d", channel, d1);
        break;
    case 0x90:
        std::snprintf(text, sizeof text, "ch %2d  note on         note %3d  velocity %3d", channel,
                      d1, d2);
        break;
    case 0xA0:
        std::snprintf(text, sizeof text, "ch %2d  poly pressure   note %3d  value %3d", channel, d1,
                      d2);
        break;
    case 0xB0:
        std::snprintf(text, sizeof text, "ch %2d  control change  number %3d  value %3d", channel,
                      d1, d2);
        break;
    case 0xC0:
        std::snprintf(text, sizeof text, "ch %2d  program change  program %3d", channel, d1);
        break;
    case 0xD0:
        std::snprintf(text, sizeof text, "ch %2d  pressure        value %3d", channel, d1);
        break;
    case 0xE0:
        // Pitch bend is a 14-bit value sent low seven bits first: data bytes 0 and 64 give 0 | (64
        // << 7) = 8192, the centre.
        std::snprintf(text, sizeof text, "ch %2d  pitch bend      value %5d", channel,
                      d1 | (d2 << 7));
        break;
    default:
        std::snprintf(text, sizeof text, "system          %02X %02X %02X", status, d1, d2);
        break;
    }
    return text;
}

// The delta is counted in frames from the start of the block that will carry the event, not from
// the start of the demo.
VstMidiEvent Note(int status, int note, int velocity, int delta)
{
    VstMidiEvent e;
    std::memset(&e, 0, sizeof e);
    e.type = kVstMidiType;
    e.byteSize = 24;
    e.deltaFrames = delta;
    e.midiData[0] = static_cast<char>(status);
    e.midiData[1] = static_cast<char>(note);
    e.midiData[2] = static_cast<char>(velocity);
    return e;
}

} // namespace

void SetUpDemoProgram(PluginHost& host, AEffect* effect)
{
    // The program, set as a host automates it.
    for (int k = 0; k < Param::StepCount; ++k) {
        // Steps past the end of kSteps are written as 0 too, so values the program held before
        // cannot play along.
        int v = k < static_cast<int>(std::size(kSteps)) ? kSteps[k] : 0;
        host.SetParameter(effect, Param::StepIndex(k), static_cast<float>(v) / Param::StepScale);
    }
    host.SetParameter(effect, Param::PlayMode, kPlayMode);
    host.SetParameter(effect, Param::TriggerFormat, 0.0f); // Note-On triggers
    host.SetParameter(effect, Param::TriggerNumber,
                      static_cast<float>(kDemoTriggerNote) / Param::NumberScale);
    host.SetParameter(effect, Param::OutputFormat, 0.0f); // Control Change output
    host.SetParameter(effect, Param::OutputNumber,
                      static_cast<float>(kOutputNumber) / Param::NumberScale);
    host.SetParameter(effect, Param::ChannelIndex(0), 1.0f); // on channel 1
    // The leading 0 makes the following 1 a change whatever the parameter held, and the last 0
    // leaves it released.
    for (float v : {0.0f, 1.0f, 0.0f})
        host.SetParameter(effect, Param::Reset, v); // reset to the first step
}

int RunDemo(PluginHost& host, AEffect* effect)
{
    host.Resume(effect);
    SetUpDemoProgram(host, effect);

    std::printf(
        "Pulsewalk demo: %d trigger notes %d on channel %d at %.0f BPM, blocks of %d frames at %.0f Hz\n",
        kTriggers, kDemoTriggerNote, kDemoTriggerChannel, kDemoBpm, kDemoFrames, kDemoRate);
    std::printf("program: steps");
    // Prints the value that is sent, one below the stored one: 33 appears as 1=32, and the stored
    // 0 as 3=off.
    for (std::size_t k = 0; k < std::size(kSteps); ++k) {
        if (kSteps[k])
            std::printf(" %zu=%d", k + 1, kSteps[k] - 1);
        else
            std::printf(" %zu=off", k + 1);
    }
    std::printf(", play mode %s, output controller %d on channel 1\n",
                host.Text(effect, effGetParamDisplay, Param::PlayMode).c_str(), kOutputNumber);
    std::printf("\n");
    std::printf("    time      frame  event\n");

    // Length of a beat in frames, rounded down; 44100 Hz at 120 BPM would give 22050, with each
    // note held for 11025.
    const int beat = static_cast<int>(kDemoRate * 60.0 / kDemoBpm);
    const int gate = beat / 2;
    const long total = static_cast<long>(beat) * kTriggers;
    // One zeroed allocation holds four channel buffers in a row, two silent inputs and then two
    // outputs.
    std::vector<float> buffer(4 * kDemoFrames, 0.0f);
    float* ins[2] = {&buffer[0], &buffer[kDemoFrames]};
    float* outs[2] = {&buffer[2 * kDemoFrames], &buffer[3 * kDemoFrames]};
    const int status = kDemoTriggerChannel - 1;
    int printed = 0;

    for (long start = 0; start < total; start += kDemoFrames) {
        std::vector<VstMidiEvent> events;
        // The half-open window puts each note-on and note-off in exactly one block. With 512-frame
        // blocks, an event at frame 22050 falls in the block starting at 22016, with delta 34. As
        // a gate is shorter than a beat, the events come out in time order.
        for (int t = 0; t < kTriggers; ++t) {
            long on = static_cast<long>(t) * beat;
            if (on >= start && on < start + kDemoFrames)
                events.push_back(
                    Note(0x90 | status, kDemoTriggerNote, 100, static_cast<int>(on - start)));
            if (on + gate >= start && on + gate < start + kDemoFrames)
                events.push_back(
                    Note(0x80 | status, kDemoTriggerNote, 0, static_cast<int>(on + gate - start)));
        }
        std::vector<char> list(sizeof(VstEvents) + events.size() * sizeof(VstEvent*));
        auto* header = reinterpret_cast<VstEvents*>(list.data());
        header->numEvents = static_cast<int32>(events.size());
        header->reserved = 0;
        VstEvent** slots = header->events;
        // The list points into `events`, so nothing may be added to that vector from here on; both
        // live until the block has been processed.
        for (std::size_t i = 0; i < events.size(); ++i)
            slots[i] = reinterpret_cast<VstEvent*>(&events[i]);

        // Emptied per block, because the deltas read back below are relative to this block's
        // start.
        host.ClearSent();
        if (!events.empty()) host.Dispatch(effect, effProcessEvents, 0, 0, header);
        // Runs for blocks without events too, so the plug-in sees an unbroken stream of frames.
        host.ProcessReplacing(effect, ins, outs, kDemoFrames);
        for (const auto& e : host.Sent()) {
            long frame = start + e.deltaFrames;
            std::printf("%8.3f s %9ld  %s\n", static_cast<double>(frame) / kDemoRate, frame,
                        Describe(e).c_str());
            ++printed;
        }
    }
    host.Suspend(effect);
    std::printf("\n%d events from %d triggers\n", printed, kTriggers);
    return printed == kTriggers ? 0 : 1;
}

} // namespace pwhost
