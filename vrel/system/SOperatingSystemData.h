// Reads the kernel's release and decides whether it is recent enough.
#pragma once

namespace vrel::system {

class SOperatingSystemData {
public:
    static constexpr int kReadLimit = 4096;
    enum { kOsType, kOsRelease, kVersion, kFileCount };

    // Reads the kernel files; a missing one is skipped. Always answers true.
    bool QueryFeatures();

    bool kernelOk = false;
    bool result = false;
    // Fixed in the plug-in; tests point them at fixtures.
    const char* paths[kFileCount] = {"/proc/sys/kernel/ostype", "/proc/sys/kernel/osrelease",
                                     "/proc/sys/kernel/version"};
};

} // namespace vrel::system
