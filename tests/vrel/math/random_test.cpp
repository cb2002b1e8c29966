// The two random generators against their published and defined outputs.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "vrel/math/random/SRandom.h"

using vrel::math::random::generator::SRandomMarsaglia;
using vrel::math::random::generator::SRandomMatsu;

TEST(SRandomMatsu, SeedZeroGivesTheTT800ReferenceSequence)
{
    // With seed 0 the state is TT800's published initial state; these are
    // outputs 1, 2, 3, 25, 26 and 10000 of the reference generator.
    SRandomMatsu r;
    r.Seed(0);
    std::vector<std::uint32_t> out;
    // The state holds 25 words, so outputs 25 and 26, at indices 24 and 25, lie on either side of
    // its first renewal. The run to 10000 lets an error in any later renewal add up and show.
    for (int i = 0; i < 10000; ++i) out.push_back(r.Integer());
    EXPECT_EQ(out[0], 3169973338u);
    EXPECT_EQ(out[1], 2724982910u);
    EXPECT_EQ(out[2], 347012937u);
    EXPECT_EQ(out[24], 4000276916u);
    EXPECT_EQ(out[25], 868393086u);
    EXPECT_EQ(out[9999], 2856609219u);
    EXPECT_EQ(r.last, out[9999]);
}

TEST(SRandomMatsu, SeedKeepsTheReadPosition)
{
    SRandomMatsu a;
    SRandomMatsu b;
    a.Seed(0x1234);
    b.Seed(0x1234);
    EXPECT_EQ(a.seed, 0x1234u);
    // Until the first Integer call, last holds the seed itself; after that it holds the latest
    // output.
    EXPECT_EQ(a.last, 0x1234u);
    for (int i = 0; i < 10; ++i) a.Integer();
    EXPECT_EQ(a.k, 10);
    a.Seed(0x1234);
    // Seeding again leaves k at 10, so a does not start over with the first word.
    EXPECT_EQ(a.k, 10);
    // a reads the 11th seeded word, b the first: different outputs, but the
    // 11th of b equals a's next.
    std::uint32_t next = a.Integer();
    for (int i = 0; i < 10; ++i) b.Integer();
    EXPECT_EQ(b.Integer(), next);
}

TEST(SRandomMatsu, DifferentSeedsDiffer)
{
    SRandomMatsu a;
    SRandomMatsu b;
    a.Seed(1);
    b.Seed(2);
    EXPECT_NE(a.Integer(), b.Integer());
}

TEST(SRandomMarsaglia, FollowsTheSubtractWithBorrowRule)
{
    struct Case {
        unsigned seed;
        std::uint32_t c;
        std::vector<std::uint32_t> outputs;
    } cases[] = {
        {0,
         1,
         {0x4f4f83b9u, 0x4423b77du, 0x4e58dfdfu, 0x4d9b9d4eu, 0x62fc91fdu, 0x580a26f9u, 0x6e285e38u,
          0x4dd4fe97u}},
        {0xdeadbeef,
         0,
         {0x623fcf4cu, 0x6bea9bc8u, 0x83e4b204u, 0x62723617u, 0x70c17fd8u, 0x3754ed9du, 0x6716b35cu,
          0x1f5ad761u}},
    };
    // The two seeds leave c at different values, 1 and 0, so the sequence is checked from both
    // starts.
    for (const Case& c : cases) {
        SRandomMarsaglia r;
        r.Seed(c.seed);
        EXPECT_EQ(r.c, c.c) << c.seed;
        EXPECT_EQ(r.last, c.seed);
        for (std::uint32_t expected : c.outputs) {
            EXPECT_EQ(r.Integer(), expected) << c.seed;
            EXPECT_EQ(r.last, expected);
        }
    }
}

TEST(SRandom, FloatIsTheSignedIntegerScaledIntoHalfRange)
{
    SRandomMarsaglia a;
    // Seeded alike and called in turn, b yields the raw integer behind each float of a.
    SRandomMarsaglia b;
    a.Seed(7);
    b.Seed(7);
    for (int i = 0; i < 100; ++i) {
        float f = a.Float();
        // As a float, 4294967295 rounds to 2^32, so the factor is exactly 2^-32. The lowest
        // integer, -2^31, gives -0.5, and the highest rounds up to 2^31 and gives 0.5, which is
        // why both bounds are inclusive.
        float expected = static_cast<float>(static_cast<std::int32_t>(b.Integer()))
                         * (1.0f / 4294967295.0f);
        EXPECT_EQ(f, expected);
        EXPECT_GE(f, -0.5f);
        EXPECT_LE(f, 0.5f);
    }
}
