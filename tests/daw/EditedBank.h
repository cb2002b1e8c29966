// The banks a fresh Pulsewalk holds after the GUI tests' gestures (Thru on, play mode a step on, and after a reopen another), to hold a host's saved chunk against.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "plugin/Param.h"

namespace pwtest {

using Bytes = std::vector<std::uint8_t>;

// The parameters the gestures change, and the values the host must hear.
constexpr int ThruIndex = Param::MidiThru;
constexpr float ThruOn = 1.0f;
constexpr int PlayModeIndex = Param::PlayMode;
constexpr float PlayModeOneStep = 1.0f / Param::PlayModeScale;
constexpr float PlayModeTwoSteps = 2.0f / Param::PlayModeScale;

// Where the gestures land on the panel.
constexpr int ThruX = 249, ThruY = 137;
constexpr int PlayModeX = 45, PlayModeY = 30;

struct ExpectedBanks {
    Bytes fresh;  // as a new instance starts
    Bytes edited; // the same after Thru on and one wheel step on the play mode
    Bytes again;  // and after a second wheel step, made in the reopened editor
};

// Both banks, made by the built plug-in itself in this process (with no X
// connection); empty when it does not load.
ExpectedBanks MakeExpectedBanks();

// What differs between a saved chunk and the expected one, field by field
// for program 0; empty when they are equal byte for byte.
std::string BankDifference(const Bytes& saved, const Bytes& expected);

// What a host saved holds against the gestures (gtest expectations): after
// the first ones, the parameters it heard and the edited bank...
void ExpectFirstEdits(float thru, float playMode, const Bytes& chunk, const ExpectedBanks& banks);
// ...and after the reopened editor's step.
void ExpectSecondEdit(float playMode, const Bytes& chunk, const ExpectedBanks& banks);

} // namespace pwtest
