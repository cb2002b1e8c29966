#include "editor/SGlobals.h"

#include <x86intrin.h>

#include "vrel/threading/SThread.h"

SGlobals::SGlobals()
{
    // Waiting first makes records created in quick succession see different
    // time-stamp counts, so their window titles differ.
    vrel::threading::SThread::Sleep(3);
    titleRandom.Seed(static_cast<unsigned>(__rdtsc()));
}
