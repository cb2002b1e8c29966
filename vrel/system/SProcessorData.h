// Reads the processor's feature flags from the kernel's processor file.
#pragma once

namespace vrel::system {

class SProcessorData {
public:
    enum : int {
        kMMX = 0x1,
        kSSE = 0x2,
        kSSE2 = 0x4,
        k3DNow = 0x8,
    };
    // Only the start of the file is searched.
    static constexpr int kReadLimit = 2048;

    // Clears flags, then sets them from the file; false when it is missing or empty.
    bool QueryRegistry();

    int flags = 0;
    // Fixed in the plug-in; tests point it at fixtures.
    const char* path = "/proc/cpuinfo";
};

} // namespace vrel::system
