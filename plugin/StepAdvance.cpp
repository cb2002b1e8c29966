// The step advance over the enabled steps of a program.
#include "plugin/StepAdvance.h"

namespace {

bool enabled(const VSTPluginProgram& p, int i)
{
    return relaxedLoad(p.steps[i]) > 0;
}

bool alternating(const VSTPluginProgram& p)
{
    return IsAlternating(PlayModeOf(relaxedLoad(p.playMode)));
}

// Sixteen tests going up (or down) from a and wrapping; the last test is a itself.
int cyclic(const VSTPluginProgram& p, int a, int delta)
{
    // Adding 32 keeps the sum positive, since % of a negative number would not wrap: going down
    // from 0, 0 - 1 + 32 = 31 gives step 15.
    for (int i = 1; i <= VSTPluginProgram::StepCount; ++i) {
        int s = (a + delta * i + 2 * VSTPluginProgram::StepCount) % VSTPluginProgram::StepCount;
        if (enabled(p, s)) return s;
    }
    return VSTPluginProgram::NoStep;
}

int upFrom(const VSTPluginProgram& p, int a)
{
    for (int s = a + 1; s < VSTPluginProgram::StepCount; ++s)
        if (enabled(p, s)) return s;
    return VSTPluginProgram::NoStep;
}

int downFrom(const VSTPluginProgram& p, int a)
{
    for (int s = a - 1; s >= 0; --s)
        if (enabled(p, s)) return s;
    return VSTPluginProgram::NoStep;
}

} // namespace

void EnabledSteps::Rebuild(const VSTPluginProgram& program)
{
    // Slots past the new count keep older indices, still within 0..15, so a reader holding the
    // previous count gets a valid index.
    int n = 0;
    for (int i = 0; i < VSTPluginProgram::StepCount; ++i)
        if (enabled(program, i)) slots[n++].store(i, std::memory_order_relaxed);
    count.store(n, std::memory_order_relaxed);
}

StepRandom::StepRandom() = default;

void StepRandom::Seed(unsigned s)
{
    // Spins, unlike Integer, because a reseed has no substitute; the flag is held only for one
    // call on the generator.
    while (busy.test_and_set(std::memory_order_acquire)) {
    }
    random.Seed(s);
    busy.clear(std::memory_order_release);
}

std::uint32_t StepRandom::Integer()
{
    if (!busy.test_and_set(std::memory_order_acquire)) {
        std::uint32_t y = random.Integer();
        busy.clear(std::memory_order_release);
        return y;
    }
    // splitmix64 over an atomic counter: only for a draw that collides with another.
    std::uint64_t z = spare.fetch_add(0x9e3779b97f4a7c15ull, std::memory_order_relaxed);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
    return static_cast<std::uint32_t>((z ^ (z >> 31)) >> 32);
}

int ResetStep(const VSTPluginProgram& program, PlayMode mode)
{
    // Both searches skip their starting point: 16 makes step 15 the first one tested, -1 makes it
    // step 0. Random mode takes the upward search too.
    if (DirectionOfMode(mode) == StepDirection::Backward)
        return downFrom(program, VSTPluginProgram::StepCount);
    return upFrom(program, -1);
}

int NextStep(const VSTPluginProgram& p, int a, std::atomic<StepDirection>& direction,
             const EnabledSteps& enabledSteps, StepRandom& random)
{
    // Read once: a rebuild may store 0 meanwhile, and the modulo below must not divide by it.
    int count = enabledSteps.Count();
    if (count == 0) return VSTPluginProgram::NoStep;

    StepDirection dir = direction.load(std::memory_order_relaxed);
    if (dir == StepDirection::Random)
        return enabledSteps.At(
            static_cast<int>(random.Integer() % static_cast<std::uint32_t>(count)));

    if (!alternating(p)) return cyclic(p, a, dir == StepDirection::Forward ? 1 : -1);

    // No wrap here: with steps 2, 5 and 9 enabled, going up from 9 finds nothing, the direction
    // turns and 5 follows, so 9 is not repeated at the turn.
    int s = dir == StepDirection::Forward ? upFrom(p, a) : downFrom(p, a);
    if (s != VSTPluginProgram::NoStep) return s;
    // The turn at an end.
    StepDirection turned = dir == StepDirection::Forward ? StepDirection::Backward
                                                         : StepDirection::Forward;
    direction.store(turned, std::memory_order_relaxed);
    // The mode may have changed since the first test; outside the alternating modes the search
    // wraps and tries all sixteen steps.
    if (!alternating(p)) return cyclic(p, a, turned == StepDirection::Forward ? 1 : -1);
    s = turned == StepDirection::Forward ? upFrom(p, a) : downFrom(p, a);
    if (s != VSTPluginProgram::NoStep) return s;
    // No enabled step besides a: play a again while it is enabled, as the
    // cyclic modes do.
    return enabled(p, a) ? a : VSTPluginProgram::NoStep;
}
