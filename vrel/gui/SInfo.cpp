#include "vrel/gui/SInfo.h"

#include <cstdio>

namespace vrel::gui {

void SInfo(const char* text, const char* caption)
{
    std::fprintf(stderr, "%s: %s\n", caption ? caption : "", text ? text : "");
}

} // namespace vrel::gui
