// The step advance: which step plays after a given one, in each play mode.
#pragma once

#include <atomic>
#include <cstdint>

#include "plugin/PlayMode.h"
#include "plugin/VSTPluginProgramBank.h"
#include "vrel/math/random/SRandom.h"

// The ascending indices of the enabled steps. Rebuilt from the start by one
// thread while another may read it, so its slots and count are atomic; a
// reader sees a short-lived mix at worst, never an index out of 0..15.
struct EnabledSteps {
    static constexpr int Capacity = VSTPluginProgram::StepCount;

    std::atomic<int> slots[Capacity] = {};
    std::atomic<int> count{0};

    void Rebuild(const VSTPluginProgram& program);
    int Count() const { return count.load(std::memory_order_relaxed); }
    int At(int i) const { return slots[i].load(std::memory_order_relaxed); }
};

// The TT800 generator of Random play, drawn from by the audio thread and by
// the threads that fire the manual trigger or edit steps. A draw that finds
// another one in progress never waits: it takes the next value of a
// lock-free counter-based generator instead.
class StepRandom {
public:
    StepRandom();
    void Seed(unsigned s);
    std::uint32_t Integer();

private:
    vrel::math::random::generator::SRandomMatsu random;
    std::atomic_flag busy = ATOMIC_FLAG_INIT;
    std::atomic<std::uint64_t> spare{0x9e3779b97f4a7c15ull};
};

// The step that a reset selects: the last enabled step in the modes that
// start backward, else the first; 16 when none is enabled.
int ResetStep(const VSTPluginProgram& program, PlayMode mode);

// The step after step `a` (0..15), or 16 when none is enabled. Reads the play
// mode afresh at each test, may turn `direction` and draws from `random` in
// Random play.
int NextStep(const VSTPluginProgram& program, int a, std::atomic<StepDirection>& direction,
             const EnabledSteps& enabled, StepRandom& random);
