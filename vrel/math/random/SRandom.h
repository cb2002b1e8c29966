// Random generators: TT800 for Random play, subtract-with-borrow for window titles.
#pragma once

#include <cstdint>

namespace vrel::math::random::generator {

class SRandom {
public:
    std::uint32_t last = 0;
    std::uint32_t seed = 0;

    virtual ~SRandom() = default;
    virtual std::uint32_t Integer() = 0;
    // The next Integer() read as signed, scaled into -0.5 .. 0.5.
    virtual float Float() = 0;
    virtual void Seed(unsigned s)
    {
        last = s;
        seed = s;
    }
};

// The TT800 generator of Matsumoto and Kurita (N = 25, M = 7).
class SRandomMatsu : public SRandom {
public:
    static constexpr int N = 25;
    static constexpr int M = 7;
    static constexpr std::uint32_t DefaultSeed = 0x5057'4c4bu;

    int k = 0;
    std::uint32_t x[N] = {};

    SRandomMatsu();
    std::uint32_t Integer() override;
    float Float() override;
    void Seed(unsigned s) override;
};

class SRandomMarsaglia : public SRandom {
public:
    std::uint32_t s1 = 0;
    std::uint32_t s2 = 0;
    std::uint32_t s3 = 0;
    std::uint32_t c = 0;

    SRandomMarsaglia();
    std::uint32_t Integer() override;
    float Float() override;
    void Seed(unsigned s) override;
};

} // namespace vrel::math::random::generator
