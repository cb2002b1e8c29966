#include "vrel/system/SOperatingSystemData.h"

#include <charconv>
#include <cstdio>
#include <cstring>

namespace vrel::system {

bool SOperatingSystemData::QueryFeatures()
{
    kernelOk = true;
    result = true;
    for (int i = 0; i < kFileCount; ++i) {
        std::FILE* file = std::fopen(paths[i], "rb");
        if (!file) continue;
        char buffer[kReadLimit + 1];
        std::size_t n = std::fread(buffer, 1, kReadLimit, file);
        std::fclose(file);
        if (i != kOsRelease || n == 0 || n == kReadLimit) continue;
        // "2.6.32" converts as 2.6; 2.4.x reads as 2.4, below the float 2.4f.
        // Parsed without the locale: a host's decimal comma must not fail the test.
        const char* p = buffer;
        const char* end = buffer + n;
        while (p < end && (*p == ' ' || *p == '\t' || *p == '\n')) ++p;
        if (p < end && *p == '+') ++p;
        double release = 0.0;
        std::from_chars(p, end, release);
        if (release < static_cast<double>(2.4f)) kernelOk = false;
    }
    return result;
}

} // namespace vrel::system
