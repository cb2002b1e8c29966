/*
 * Cuts the time line into segments of constant tempo and converts positions by scaling the
 * distance from the start of the segment they fall in. Time is held as samples times `unit`, so
 * ticks times `rate` gives it without a division. Such products can pass 64 bits, hence the Wide
 * helpers. The constructor builds the segments once, and both lookups only read them.
 */
#include "pwhost/formats/TempoMap.h"

#include <algorithm>

namespace pwformats {

namespace {

// Unsigned 128-bit arithmetic, enough for tick * tempo * rate products; the
// i386 compiler has no 128-bit integer type.
struct Wide {
    std::uint64_t high = 0;
    std::uint64_t low = 0;
};

Wide Multiply(std::uint64_t a, std::uint64_t b)
{
    // Long multiplication on 32-bit halves. `middle` adds three values below 2^32, so it cannot
    // overflow, and its upper half is the carry into `high`.
    const std::uint64_t a0 = a & 0xFFFFFFFFu, a1 = a >> 32, b0 = b & 0xFFFFFFFFu, b1 = b >> 32;
    const std::uint64_t p00 = a0 * b0, p01 = a0 * b1, p10 = a1 * b0, p11 = a1 * b1;
    const std::uint64_t middle = (p00 >> 32) + (p01 & 0xFFFFFFFFu) + (p10 & 0xFFFFFFFFu);
    Wide w;
    w.low = (middle << 32) | (p00 & 0xFFFFFFFFu);
    w.high = p11 + (p01 >> 32) + (p10 >> 32) + (middle >> 32);
    return w;
}

Wide Add(Wide a, std::uint64_t b)
{
    a.low += b;
    // An unsigned sum that wrapped is smaller than either operand, which reveals the carry.
    if (a.low < b) ++a.high;
    return a;
}

// Quotient and remainder by d > 0; false when the quotient needs more than 64 bits.
bool Divide(Wide n, std::uint64_t d, std::uint64_t& quotient, std::uint64_t& remainder)
{
    // The quotient reaches 2^64 exactly when the high word is at least d. Past this test the high
    // word is a valid starting remainder for the bitwise loop.
    if (n.high >= d) return false;
    if (n.high == 0) {
        quotient = n.low / d;
        remainder = n.low % d;
        return true;
    }
#if defined(__SIZEOF_INT128__)
    const unsigned __int128 wide = (static_cast<unsigned __int128>(n.high) << 64) | n.low;
    quotient = static_cast<std::uint64_t>(wide / d);
    remainder = static_cast<std::uint64_t>(wide % d);
    return true;
#endif
    std::uint64_t r = n.high, q = 0;
    for (int bit = 63; bit >= 0; --bit) {
        // With d above 2^63 the shift can push a bit out of r. The true value is then larger than
        // d, and the wrapping subtraction still leaves the right remainder.
        const bool carry = r >> 63;
        r = (r << 1) | ((n.low >> bit) & 1);
        q <<= 1;
        if (carry || r >= d) {
            r -= d;
            q |= 1;
        }
    }
    quotient = q;
    remainder = r;
    return true;
}

} // namespace

// With a division of 480, `unit` is 480,000,000. At 500,000 microseconds per quarter and 44100 Hz
// the rate is 22,050,000,000, which makes 45.9375 samples per tick.
TempoMap::TempoMap(int division, std::uint32_t sampleRate, const std::vector<Change>& given)
    : unit(static_cast<std::uint64_t>(division) * 1000000u)
{
    std::vector<Change> changes = given;
    // Has to be stable: among changes at one tick the last given must stay last, as it overrides
    // the others below.
    std::stable_sort(changes.begin(), changes.end(),
                     [](const Change& a, const Change& b) { return a.tick < b.tick; });
    // A segment at tick 0 and sample 0 means every lookup has a segment to land in.
    segments.push_back({0, std::uint64_t{kDefaultTempo} * sampleRate, 0, 0, false});
    for (const Change& c : changes) {
        Segment& last = segments.back();
        // Replaces the tempo instead of adding an empty segment, so segment ticks strictly rise. A
        // change at tick 0 replaces the default this way.
        if (c.tick == last.tick) {
            last.rate = std::uint64_t{c.tempo} * sampleRate;
            continue;
        }
        Segment next{c.tick, std::uint64_t{c.tempo} * sampleRate, 0, 0, last.unreachable};
        if (!next.unreachable) {
            std::uint64_t whole, rest;
            // The previous remainder joins the numerator, so fractions carry over. One tick of
            // 45.9375 samples gives sample 45 and rest 450,000,000.
            const Wide span = Add(Multiply(c.tick - last.tick, last.rate), last.rest);
            // ~last.sample is the room left below 2^64, so the addition that follows cannot wrap.
            if (Divide(span, unit, whole, rest) && whole <= ~last.sample) {
                next.sample = last.sample + whole;
                next.rest = rest;
            } else {
                next.unreachable = true;
            }
        }
        segments.push_back(next);
    }
}

std::vector<TempoMap::Change> TempoMap::ChangesOf(const MidiFile& file)
{
    std::vector<Change> changes;
    for (const MidiTrack& track : file.tracks)
        for (const MidiEvent& e : track.events)
            if (e.status == 0xFF && e.metaType == kMetaTempo)
                changes.push_back({e.tick, TempoOf(e)});
    std::stable_sort(changes.begin(), changes.end(),
                     [](const Change& a, const Change& b) { return a.tick < b.tick; });
    return changes;
}

const TempoMap::Segment& TempoMap::SegmentOfTick(std::uint64_t tick) const
{
    // Finds the first segment that starts after the tick; the one before it holds the tick. The
    // first starts at 0, so there is always one before.
    auto after = std::upper_bound(segments.begin(), segments.end(), tick,
                                  [](std::uint64_t t, const Segment& s) { return t < s.tick; });
    return *(after - 1);
}

bool TempoMap::SampleAt(std::uint64_t tick, std::uint64_t& sample) const
{
    const Segment& s = SegmentOfTick(tick);
    if (s.unreachable) return false;
    // Rounded: (offset + unit / 2) / unit, where unit is even.
    const Wide offset = Add(Add(Multiply(tick - s.tick, s.rate), s.rest), unit / 2);
    std::uint64_t whole, rest;
    // In the 45.9375 case tick 1 gives (22,050,000,000 + 240,000,000) / 480,000,000, which is 46
    // after truncation.
    if (!Divide(offset, unit, whole, rest) || whole > ~s.sample) return false;
    sample = s.sample + whole;
    return true;
}

bool TempoMap::TickAt(std::uint64_t sample, std::uint64_t& tick) const
{
    // The last segment that starts at or before the sample; the first
    // segment starts at 0, and the unreachable ones come last.
    auto after = std::partition_point(segments.begin() + 1, segments.end(), [&](const Segment& s) {
        // A segment on the same sample but with a rest starts a fraction later, so the sample
        // still belongs to the one before it.
        return !s.unreachable && (s.sample < sample || (s.sample == sample && s.rest == 0));
    });
    const Segment& s = *(after - 1);
    // Exact distance from the segment start in samples * unit, less its rest;
    // then the nearest tick: (2 * distance + rate) / (2 * rate).
    Wide distance = Multiply(sample - s.sample, unit);
    // The borrow must be taken before `low` is changed, since the comparison needs the old value.
    if (distance.low < s.rest) --distance.high;
    distance.low -= s.rest;
    // The doubling below would lose this bit.
    if (distance.high >> 63) return false;
    Wide twice{(distance.high << 1) | (distance.low >> 63), distance.low << 1};
    twice = Add(twice, s.rate);
    std::uint64_t offset, rest;
    if (!Divide(twice, 2 * s.rate, offset, rest) || offset > ~s.tick) return false;
    tick = s.tick + offset;
    return true;
}

} // namespace pwformats
