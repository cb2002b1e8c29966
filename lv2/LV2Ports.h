// The LV2 plug-in's ports, URIs and message keys: one table that the adapter, the UI and the Turtle generator share.
#pragma once

#include <cstdint>

#include "plugin/Param.h"

namespace lv2port {

constexpr const char* PluginUri = "http://pulsewalk.example/lv2/pulsewalk";
constexpr const char* UiUri = "http://pulsewalk.example/lv2/pulsewalk#ui";
// The plug-in's own message vocabulary, below this prefix.
#define PW_LV2_PREFIX "http://pulsewalk.example/lv2/pulsewalk#"
constexpr const char* BankKey = PW_LV2_PREFIX "bank";
constexpr const char* ProgramKey = PW_LV2_PREFIX "program";
// Messages on the MIDI input besides MIDI: set a step, select, copy, paste.
constexpr const char* SetStepType = PW_LV2_PREFIX "SetStep";
constexpr const char* SelectProgramType = PW_LV2_PREFIX "SelectProgram";
constexpr const char* CopyProgramType = PW_LV2_PREFIX "CopyProgram";
constexpr const char* PasteProgramType = PW_LV2_PREFIX "PasteProgram";
// The notification on the MIDI output: the current program's index and record.
constexpr const char* ProgramStateType = PW_LV2_PREFIX "ProgramState";
constexpr const char* StepKey = PW_LV2_PREFIX "step";
constexpr const char* ValueKey = PW_LV2_PREFIX "value";
constexpr const char* RecordKey = PW_LV2_PREFIX "record";

enum Index : std::uint32_t {
    AudioInL = 0,
    AudioInR = 1,
    AudioOutL = 2,
    AudioOutR = 3,
    MidiIn = 4,
    MidiOut = 5,
    // Control input k is host parameter k.
    FirstControl = 6,
    LastControl = FirstControl + Param::HostCount - 1,
    NextStepOut = LastControl + 1,
    Count = NextStepOut + 1,
};

// The control input port of host parameter `param`.
constexpr std::uint32_t ControlPort(int param)
{
    return FirstControl + static_cast<std::uint32_t>(param);
}

// How a control port's value maps to the engine's 0..1 parameter.
enum class Kind { Toggle, Integer, Enumeration };

struct Control {
    int param;
    const char* symbol;
    Kind kind;
    // The port's range in its own units; the engine sees value / scale.
    int maximum;
    int scale;
};

// clang-format off
constexpr Control Controls[Param::HostCount] = {
    {Param::PresetSwitch,  "preset_switch",   Kind::Toggle,      1,   1},
    {Param::ResetOnSwitch, "reset_on_switch", Kind::Toggle,      1,   1},
    {Param::Reset,         "reset",           Kind::Toggle,      1,   1},
    {Param::MidiThru,      "midi_thru",       Kind::Toggle,      1,   1},
    {Param::InputThru,     "input_thru",      Kind::Toggle,      1,   1},
    {Param::NextStep,      "next_step",       Kind::Enumeration, 16,  Param::NextStepScale},
    {Param::PlayMode,      "play_mode",       Kind::Enumeration, 4,   Param::PlayModeScale},
    {Param::TriggerFormat, "trigger_format",  Kind::Enumeration, 1,   1},
    {Param::TriggerNumber, "trigger_number",  Kind::Integer,     127, Param::NumberScale},
    {Param::OutputFormat,  "output_format",   Kind::Enumeration, 1,   1},
    {Param::OutputNumber,  "output_number",   Kind::Integer,     127, Param::NumberScale},
    {Param::ChannelSame,   "channel_same",    Kind::Toggle,      1,   1},
    {12, "channel_1",  Kind::Toggle, 1, 1}, {13, "channel_2",  Kind::Toggle, 1, 1},
    {14, "channel_3",  Kind::Toggle, 1, 1}, {15, "channel_4",  Kind::Toggle, 1, 1},
    {16, "channel_5",  Kind::Toggle, 1, 1}, {17, "channel_6",  Kind::Toggle, 1, 1},
    {18, "channel_7",  Kind::Toggle, 1, 1}, {19, "channel_8",  Kind::Toggle, 1, 1},
    {20, "channel_9",  Kind::Toggle, 1, 1}, {21, "channel_10", Kind::Toggle, 1, 1},
    {22, "channel_11", Kind::Toggle, 1, 1}, {23, "channel_12", Kind::Toggle, 1, 1},
    {24, "channel_13", Kind::Toggle, 1, 1}, {25, "channel_14", Kind::Toggle, 1, 1},
    {26, "channel_15", Kind::Toggle, 1, 1}, {27, "channel_16", Kind::Toggle, 1, 1},
    {Param::Trigger,       "trigger",         Kind::Toggle,      1,   1},
};
// clang-format on

constexpr bool TableInOrder()
{
    for (int k = 0; k < Param::HostCount; ++k)
        if (Controls[k].param != k) return false;
    return Controls[Param::Channel1].param == Param::ChannelIndex(0)
           && Controls[Param::Channel16].param == Param::ChannelIndex(15);
}
static_assert(TableInOrder(), "control k must be parameter k");

// The engine's 0..1 value of a port value: toggles cut at one half, as the
// engine's flags do; the others are rounded to their integer first.
inline float EngineValue(const Control& c, float port)
{
    if (!(port == port)) return -1.0f; // NaN: refused by the engine
    if (c.kind == Kind::Toggle) return port > 0.5f ? 1.0f : 0.0f;
    float v = port < 0.0f ? 0.0f : (port > static_cast<float>(c.maximum) ? c.maximum : port);
    int n = static_cast<int>(v + 0.5f);
    return static_cast<float>(n) / static_cast<float>(c.scale);
}

// The port value of the engine's 0..1 value.
inline float PortValue(const Control& c, float engine)
{
    if (c.kind == Kind::Toggle) return engine > 0.5f ? 1.0f : 0.0f;
    int n = Param::Quantise(engine, c.scale);
    if (n > c.maximum) n = c.maximum;
    return static_cast<float>(n);
}

} // namespace lv2port
