/*
 * Turns the text of the processor file into a set of flag bits by searching its first bytes for
 * feature names.
 */
#include "vrel/system/SProcessorData.h"

#include <cstdio>
#include <cstring>

namespace vrel::system {

bool SProcessorData::QueryRegistry()
{
    // Cleared before the file is opened, so a failed read leaves no features set for callers that
    // ignore the result.
    flags = 0;
    std::FILE* file = std::fopen(path, "rb");
    if (!file) {
        std::fputs("Error: Reading /proc/cpuinfo failed (not found).", stderr);
        return false;
    }
    char buffer[kReadLimit + 1];
    std::size_t n = std::fread(buffer, 1, kReadLimit, file);
    std::fclose(file);
    if (n == 0) {
        std::fputs("Error: Reading /proc/cpuinfo failed (no data).", stderr);
        return false;
    }
    // A NUL inside the file would end the search early; the kernel writes none.
    buffer[n] = 0;
    if (std::strstr(buffer, "mmx")) flags |= kMMX;
    if (std::strstr(buffer, "3dnow")) flags |= k3DNow;
    // This is a substring test, so "sse2" sets this bit too.
    if (std::strstr(buffer, "sse")) flags |= kSSE;
    if (std::strstr(buffer, "sse2")) flags |= kSSE2;
    return true;
}

} // namespace vrel::system
