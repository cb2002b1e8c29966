/*
 * Produces 32-bit pseudo-random words with two generators that share one interface and one float
 * conversion. Seeding fills the state words, and every Integer call advances them and records its
 * result in `last`. One generator renews 25 words in a block, the other makes one word per call.
 */
#include "vrel/math/random/SRandom.h"

namespace vrel::math::random::generator {

namespace {

// TT800's published initial state, used here as the per-program seed table.
constexpr std::uint32_t seedTable[SRandomMatsu::N] = {
    0x95f24dab, 0x0b685215, 0xe76ccae7, 0xaf3ec239, 0x715fad23, 0x24a590ad, 0x69e4b5ef,
    0xbf456141, 0x96bc1b7b, 0xa7bdf825, 0xc1de75b7, 0x8858a9c9, 0x2da87693, 0xb657f9dd,
    0xffdc8a9f, 0x8121da71, 0x8b823ecb, 0x885d05f5, 0x4e20cd47, 0x5a9ad5d9, 0x512c0c03,
    0xea857ccd, 0x4cc1d30f, 0x8891a8a1, 0xa6b7aadb};

constexpr std::uint32_t mag01[2] = {0x0, 0x8ebfd028};

float ToFloat(std::uint32_t v)
{
    // The signed reading centres the range on zero: 0x40000000 gives 0.25 and 0xC0000000 gives
    // -0.25.
    return static_cast<float>(static_cast<std::int32_t>(v)) * (1.0f / 4294967295.0f);
}

} // namespace

SRandomMatsu::SRandomMatsu()
{
    Seed(DefaultSeed);
}

void SRandomMatsu::Seed(unsigned s)
{
    last = s;
    seed = s;
    for (int i = 0; i < N; ++i) x[i] = s ^ seedTable[i];
}

std::uint32_t SRandomMatsu::Integer()
{
    if (k >= N) {
        int i = 0;
        for (; i < N - M; ++i) x[i] = x[i + M] ^ (x[i] >> 1) ^ mag01[x[i] & 1];
        // The last 7 words wrap round to words already renewed in this pass: i = 18 reads x[0].
        for (; i < N; ++i) x[i] = x[i + M - N] ^ (x[i] >> 1) ^ mag01[x[i] & 1];
        k = 0;
    }
    std::uint32_t y = x[k++];
    y ^= (y << 7) & 0x2b5b2500u;
    y ^= (y << 15) & 0xdb8b0000u;
    y ^= y >> 16;
    last = y;
    return y;
}

float SRandomMatsu::Float()
{
    return ToFloat(Integer());
}

SRandomMarsaglia::SRandomMarsaglia()
{
    Seed(0);
}

void SRandomMarsaglia::Seed(unsigned s)
{
    last = s;
    seed = s;
    s1 = s ^ 0x1f123bb5u;
    s2 = s ^ 0x159a55e5u;
    s3 = s ^ 0x00f6a3d9u;
    c = s2 > s3 ? 1 : 0;
}

std::uint32_t SRandomMarsaglia::Integer()
{
    std::uint32_t t = s1 + c;
    std::uint32_t d;
    if (s2 > t) {
        d = s2 - t;
        c = 0;
    } else {
        // The extra 18 makes the subtraction wrap modulo 2^32 - 18: s2 = 5 and t = 7 give
        // 4294967276 and a borrow for the next call.
        d = s2 - t - 18u;
        c = 1;
    }
    s1 = s2;
    s2 = s3;
    s3 = d;
    // The offset goes into the result only; s3 keeps the plain difference.
    last = d + 1489463708u;
    return last;
}

float SRandomMarsaglia::Float()
{
    return ToFloat(Integer());
}

} // namespace vrel::math::random::generator
