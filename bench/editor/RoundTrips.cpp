#include "RoundTrips.h"

#include <atomic>
#include <dlfcn.h>

// Last: its macros clash with the standard library headers.
#include <X11/Xlibint.h>

namespace {

std::atomic<unsigned long> count{0};
std::atomic<Display*> asideFirst{nullptr};
std::atomic<Display*> asideSecond{nullptr};

using ReplyFunction = Status (*)(Display*, xReply*, int, Bool);

ReplyFunction Real()
{
    static const auto real = reinterpret_cast<ReplyFunction>(dlsym(RTLD_NEXT, "_XReply"));
    return real;
}

} // namespace

// Every Xlib call that waits for the server ends here, in libX11 and in the
// plug-in loaded beside it alike: the executable's definition comes first in
// the lookup of both (the program exports it).
extern "C" __attribute__((visibility("default"))) Status _XReply(Display* display, xReply* reply,
                                                                 int extra, Bool discard)
{
    if (display != asideFirst.load(std::memory_order_relaxed)
        && display != asideSecond.load(std::memory_order_relaxed))
        count.fetch_add(1, std::memory_order_relaxed);
    return Real()(display, reply, extra, discard);
}

namespace pwbench {

unsigned long RoundTrips()
{
    return count.load(std::memory_order_relaxed);
}

void SetAside(Display* first, Display* second)
{
    asideFirst.store(first, std::memory_order_relaxed);
    asideSecond.store(second, std::memory_order_relaxed);
}

} // namespace pwbench
