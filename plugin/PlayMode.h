// The play modes that a program stores and the direction in which the step advance moves.
#pragma once

#include <cstdint>

// The stored play mode (`VSTPluginProgram::playMode`); every stored value
// from Random up to MaxStored plays Random.
enum class PlayMode : std::int32_t {
    Forward = 0,
    Backward = 1,
    ForwardBackward = 2,
    BackwardForward = 3,
    Random = 4,
    MaxStored = 10,
};

// The plug-in's current direction of advance.
enum class StepDirection : int { Forward = 0, Backward = 1, Random = 2 };

// The mode a stored value plays: 0 to 3 as they are, anything else Random.
constexpr PlayMode PlayModeOf(int stored)
{
    return stored >= 0 && stored <= static_cast<int>(PlayMode::BackwardForward)
               ? static_cast<PlayMode>(stored)
               : PlayMode::Random;
}

constexpr bool IsAlternating(PlayMode mode)
{
    return mode == PlayMode::ForwardBackward || mode == PlayMode::BackwardForward;
}

// The direction a mode starts with, and that a reset or a selection restores.
constexpr StepDirection DirectionOfMode(PlayMode mode)
{
    switch (mode) {
    case PlayMode::Forward:
    case PlayMode::ForwardBackward:
        return StepDirection::Forward;
    case PlayMode::Backward:
    case PlayMode::BackwardForward:
        return StepDirection::Backward;
    default:
        return StepDirection::Random;
    }
}
