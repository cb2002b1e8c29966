// Ticks to samples and back through tempo changes, worked out by hand.
#include <gtest/gtest.h>

#include <random>

#include "pwhost/formats/TempoMap.h"

using pwformats::TempoMap;

namespace {

// 96 ticks per quarter at 44100 Hz: 120 BPM from tick 0 (229.6875 samples a
// tick), 240 BPM from tick 192 (114.84375), 60 BPM from tick 288 (459.375).
TempoMap ThreeTempos()
{
    return TempoMap(96, 44100, {{0, 500000}, {192, 250000}, {288, 1000000}});
}

} // namespace

TEST(TempoMap, PlacesTicksAtTheNearestSample)
{
    const TempoMap map = ThreeTempos();
    struct Case {
        std::uint64_t tick, sample;
    } cases[] = {
        {0, 0},       {1, 230}, // 229.6875
        {2, 459},               // 459.375
        {48, 11025},            // a quarter of a second
        {192, 44100},           // one second at 120 BPM
        {200, 45019},           // 44100 + 918.75
        {230, 48464},           // 44100 + 4364.0625
        {260, 51909},           // 44100 + 7809.375
        {288, 55125},           // 1.25 s
        {289, 55584},           // 55125 + 459.375
        {384, 99225},           // 2.25 s
    };
    for (const Case& c : cases) {
        std::uint64_t sample = 0;
        ASSERT_TRUE(map.SampleAt(c.tick, sample)) << c.tick;
        EXPECT_EQ(sample, c.sample) << "tick " << c.tick;
    }
}

TEST(TempoMap, TakesSamplesBackToTheNearestTick)
{
    const TempoMap map = ThreeTempos();
    struct Case {
        std::uint64_t sample, tick;
    } cases[] = {
        {0, 0},       {114, 0}, // 0.496 ticks
        {115, 1},               // 0.5007
        {44100, 192},           // the change itself
        {44157, 192},           // 0.496 ticks into 240 BPM
        {44158, 193},           // 0.505
        {52224, 263},           // 192 + 70.74
        {55124, 288},           // just before 60 BPM: 95.99 ticks into 240 BPM
        {55125, 288}, {99225, 384},
    };
    for (const Case& c : cases) {
        std::uint64_t tick = 0;
        ASSERT_TRUE(map.TickAt(c.sample, tick)) << c.sample;
        EXPECT_EQ(tick, c.tick) << "sample " << c.sample;
    }
}

TEST(TempoMap, SortsChangesAndTheLastGivenAtATickHolds)
{
    // Given out of order, as merged tracks may hold them.
    const TempoMap map(96, 48000, {{96, 250000}, {0, 1000000}, {0, 500000}, {96, 500000}});
    std::uint64_t sample = 0;
    ASSERT_TRUE(map.SampleAt(192, sample));
    EXPECT_EQ(sample, 48000u); // two quarters at 120 BPM
}

TEST(TempoMap, TicksSurviveTheRoundTripWhenATickSpansSamples)
{
    const TempoMap map(480, 44100, {{0, 600000}, {1000, 300001}, {5000, 16777215}, {5003, 1}});
    for (std::uint64_t tick = 0; tick < 5003; ++tick) {
        std::uint64_t sample = 0, back = 0;
        ASSERT_TRUE(map.SampleAt(tick, sample));
        ASSERT_TRUE(map.TickAt(sample, back));
        ASSERT_EQ(back, tick) << "sample " << sample;
    }
}

TEST(TempoMap, RefusesPositionsBeyondSixtyFourBits)
{
    // The slowest tempo a file can hold, 1 tick a quarter, at 384 kHz: a
    // sample count past 2^64 lies about 2^40 ticks out.
    const TempoMap map(1, 384000, {{0, 16777215}, {std::uint64_t{1} << 50, 500000}});
    std::uint64_t sample = 0;
    EXPECT_TRUE(map.SampleAt(std::uint64_t{1} << 30, sample));
    EXPECT_FALSE(map.SampleAt(std::uint64_t{1} << 45, sample));
    EXPECT_FALSE(map.SampleAt(std::uint64_t{1} << 51, sample));
    std::uint64_t tick = 0;
    EXPECT_TRUE(map.TickAt(~std::uint64_t{0}, tick));
}

#ifdef __SIZEOF_INT128__
TEST(TempoMap, AgreesWithNativeWideArithmetic)
{
    // The i386 build has no 128-bit integers; the x86_64 build checks the
    // hand-made ones against them.
    std::mt19937_64 random(12);
    for (int round = 0; round < 2000; ++round) {
        const int division = static_cast<int>(random() % 0x7FFF) + 1;
        const auto rate = static_cast<std::uint32_t>(random() % 384000) + 1;
        const std::uint64_t change = random() % 100000;
        const auto first = static_cast<std::uint32_t>(random() % 0xFFFFFF) + 1;
        const auto second = static_cast<std::uint32_t>(random() % 0xFFFFFF) + 1;
        const TempoMap map(division, rate, {{0, first}, {change, second}});
        const std::uint64_t tick = random() % 10000000;
        const unsigned __int128 unit = static_cast<unsigned __int128>(division) * 1000000;
        unsigned __int128 position = static_cast<unsigned __int128>(std::min(tick, change)) * first
                                     * rate;
        if (tick > change)
            position += static_cast<unsigned __int128>(tick - change) * second * rate;
        const auto expected = static_cast<std::uint64_t>((position + unit / 2) / unit);
        std::uint64_t sample = 0;
        ASSERT_TRUE(map.SampleAt(tick, sample));
        ASSERT_EQ(sample, expected) << division << " " << rate << " " << change << " " << tick;
    }
}
#endif
