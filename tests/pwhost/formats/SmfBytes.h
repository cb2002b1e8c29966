// Builds Standard MIDI File bytes by hand for tests.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

namespace pwtest {

using Bytes = std::vector<std::uint8_t>;

inline Bytes Join(std::initializer_list<Bytes> parts)
{
    Bytes all;
    for (const Bytes& p : parts) all.insert(all.end(), p.begin(), p.end());
    return all;
}

inline Bytes Be32(std::uint32_t v)
{
    return {std::uint8_t(v >> 24), std::uint8_t(v >> 16), std::uint8_t(v >> 8), std::uint8_t(v)};
}

inline Bytes Chunk(const char* type, const Bytes& body)
{
    return Join({Bytes(type, type + 4), Be32(static_cast<std::uint32_t>(body.size())), body});
}

inline Bytes Header(int format, int tracks, int division)
{
    return Chunk("MThd", {0, std::uint8_t(format), 0, std::uint8_t(tracks),
                          std::uint8_t(division >> 8), std::uint8_t(division)});
}

// A track chunk from its events, each written as delta time and bytes.
inline Bytes Track(std::initializer_list<Bytes> events)
{
    return Chunk("MTrk", Join(events));
}

} // namespace pwtest
