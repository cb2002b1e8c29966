// What Ardour's scanner must report of Pulsewalk, shared by the build and package tests.
#pragma once

#include <gtest/gtest.h>

#include "tests/ardour/ArdourHome.h"

namespace pwtest {

// Checks the run before the record, so that a scanner that failed shows its output. A failed
// ASSERT leaves only this function, and the calling test goes on.
inline void ExpectPulsewalkFound(const ArdourScan& scan, const std::filesystem::path& plugin)
{
    ASSERT_TRUE(scan.run.started);
    ASSERT_FALSE(scan.run.timedOut) << Tail(scan.run.output);
    EXPECT_EQ(scan.run.code, 0) << Tail(scan.run.output);
    EXPECT_NE(scan.run.output.find("Found Plugin: "), std::string::npos) << Tail(scan.run.output);
    ASSERT_FALSE(scan.cacheFile.empty()) << "no cache file for " << plugin << "\n"
                                         << Tail(scan.run.output);

    // The four letters are packed with the first in the highest byte: 0x50574C4B, which the cache
    // must hold as the decimal text 1347898443.
    const long pwlk = long('P') << 24 | long('W') << 16 | long('L') << 8 | long('K');
    const std::pair<const char*, std::string> expected[] = {
        {"binary", plugin.string()},  {"arch", "x86_64"},           {"name", "Pulsewalk"},
        {"id", std::to_string(pwlk)}, {"category", "Instrument"},   {"n_inputs", "2"},
        {"n_outputs", "2"},           {"n_midi_inputs", "1"},       {"n_midi_outputs", "1"},
        {"is_instrument", "1"},       {"can_process_replace", "1"}, {"has_editor", "1"},
    };
    for (const auto& [key, value] : expected) {
        auto it = scan.info.find(key);
        // Stops here on a missing key, because the next line reads through the iterator.
        ASSERT_NE(it, scan.info.end()) << key << " missing in " << scan.cacheFile;
        EXPECT_EQ(it->second, value) << key;
    }
}

} // namespace pwtest
