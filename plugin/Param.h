// The parameter indices, their scales and flags, and the rounding of a host float to a stored value.
#pragma once

// Indices 0 to 28 are the host's parameters; 30 to 45 are the step values,
// which only the editor sets. The engine, its tests and the panel all name
// them from here.
struct Param {
    enum Index : int {
        PresetSwitch = 0,
        ResetOnSwitch = 1,
        Reset = 2,
        MidiThru = 3,
        InputThru = 4,
        NextStep = 5,
        PlayMode = 6,
        TriggerFormat = 7,
        TriggerNumber = 8,
        OutputFormat = 9,
        OutputNumber = 10,
        ChannelSame = 11,
        Channel1 = 12,
        Channel16 = 27,
        Trigger = 28,
        Step0 = 30,
        Step15 = 45,
    };

    static constexpr int HostCount = Trigger + 1;
    static constexpr int StepCount = Step15 - Step0 + 1;
    static constexpr int ChannelCount = Channel16 - Channel1 + 1;

    // The ranges that a float 0..1 is scaled by. The next step counts one
    // past the last step, which stands for "none".
    static constexpr int NextStepScale = StepCount;
    static constexpr int PlayModeScale = 10;
    static constexpr int NumberScale = 127;
    static constexpr int StepScale = 128;

    // What the panel sends for a stored value v: v times this single-precision
    // 1/scale, the product the host has always seen (v / 127.0f differs from
    // it in the last bit for some v).
    static constexpr float Inverse(int scale) { return 1.0f / static_cast<float>(scale); }

    // Step k (0..15) and output channel bit n (0..15) as parameter indices.
    static constexpr int StepIndex(int k) { return Step0 + k; }
    static constexpr int ChannelIndex(int n) { return Channel1 + n; }
    static constexpr bool IsStep(int index) { return index >= Step0 && index <= Step15; }
    static constexpr bool IsChannel(int index) { return index >= Channel1 && index <= Channel16; }

    // The parameters that store x > 0.5 and read back 1.0 or 0.0.
    static constexpr bool IsFlag(int index)
    {
        switch (index) {
        case PresetSwitch:
        case ResetOnSwitch:
        case Reset:
        case MidiThru:
        case InputThru:
        case TriggerFormat:
        case OutputFormat:
        case Trigger:
            return true;
        default:
            return false;
        }
    }

    // The stored value of x at `scale`: the single-precision product rounded
    // to the nearest integer, halves upward. One compiled copy serves the
    // engine and the panel, so the two cannot round differently: on x87 the
    // product would otherwise keep extended precision, and 0.35 x 10 would
    // round to 3 instead of 4.
    static int Quantise(float x, int scale);
};
