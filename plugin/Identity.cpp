// The display names of the host kinds.
#include "plugin/Identity.h"

namespace {

// Turns a host kind code into its display name through a table indexed by that code, so entries
// must keep the enum's order.
constexpr const char* HostNames[HostKind::Count] = {
    "(unknown)",  "Sonar",     "Energy XT", "Project 5",     "FL Studio",
    "Cantabile",  "SaviHost",  "Melodyne",  "Cubase/Nuendo", "Cubase4/Nuendo4",
    "Samplitude", "Tracktion", "Phrazor",   "Usine",
};

} // namespace

const char* HostKind::Name(int code)
{
    return code >= 0 && code < Count ? HostNames[code] : HostNames[Unknown];
}
