// A throw-away user setup for Ardour (home, config, cache) and runs of its plug-in scanner in it.
#pragma once

#include <chrono>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "tests/ardour/ChildProcess.h"

namespace pwtest {

// What Ardour's scanner printed and the plug-in record of the cache file it wrote.
struct ArdourScan {
    ChildOutcome run;
    std::filesystem::path cacheFile;
    // The attributes of the cache's VST2Cache and VST2Info elements
    // (binary, arch, id, name, n_inputs, ...); empty when no file was written.
    std::map<std::string, std::string> info;
};

// A folder under /tmp, removed with everything in it when the object goes:
// Ardour writes its configuration, caches and scan logs only in here.
class ArdourHome {
public:
    ArdourHome();
    ~ArdourHome();
    ArdourHome(const ArdourHome&) = delete;
    ArdourHome& operator=(const ArdourHome&) = delete;

    const std::filesystem::path& Root() const { return root; }
    std::filesystem::path Config() const { return root / "config" / "ardour7"; }
    std::filesystem::path Cache() const { return root / "cache" / "ardour7"; }
    // A clean environment pointing Ardour here, with no X display, plus `extra`.
    std::vector<std::string> Environment(const std::vector<std::string>& extra = {}) const;

    // Copies a plug-in into `folder` and dates it back, as the scanner's cache
    // is taken only when it is newer than the binary in whole seconds.
    std::filesystem::path Place(const std::filesystem::path& plugin,
                                const std::filesystem::path& folder) const;
    // Runs ardour-vst-scanner -f -v on the plug-in and reads the cache file it wrote.
    ArdourScan Scan(const std::filesystem::path& plugin) const;
    // Runs ardour7-lua on a script with the dummy audio backend's user setup here.
    ChildOutcome Lua(const std::filesystem::path& script, const std::vector<std::string>& extra,
                     std::chrono::seconds timeout = std::chrono::seconds(90)) const;

private:
    std::filesystem::path root;
};

// The Ardour programs the tests need; an empty text when they are all there,
// otherwise which one is missing (the tests fail on it: CI installs Ardour).
std::string MissingArdourPrograms();

} // namespace pwtest
