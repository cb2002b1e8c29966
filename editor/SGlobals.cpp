#include "editor/SGlobals.h"

#include <ctime>
#include <x86intrin.h>

SGlobals::SGlobals()
{
    // Waiting first makes records created in quick succession see different
    // time-stamp counts, so their window titles differ.
    timespec wait{0, 3'000'000};
    nanosleep(&wait, nullptr);
    titleRandom.Seed(static_cast<unsigned>(__rdtsc()));
}
