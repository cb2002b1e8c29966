#include "RoundTrips.h"

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <dlfcn.h>

#include <X11/Xlib-xcb.h>
#include <xcb/xcb.h>
#include <xcb/xcbext.h>

// Last: its macros clash with the standard library headers.
#include <X11/Xlibint.h>

namespace {

std::atomic<unsigned long> count{0};
std::atomic<Display*> asideFirst{nullptr};
std::atomic<Display*> asideSecond{nullptr};
std::atomic<xcb_connection_t*> asideConnections[2]{nullptr, nullptr};

// Inside Xlib's own wait, which is counted once, there.
thread_local int inXlib = 0;

using ReplyFunction = Status (*)(Display*, xReply*, int, Bool);
using XcbWait = void* (*)(xcb_connection_t*, unsigned int, xcb_generic_error_t**);
using XcbWait64 = void* (*)(xcb_connection_t*, std::uint64_t, xcb_generic_error_t**);

ReplyFunction Real()
{
    static const auto real = reinterpret_cast<ReplyFunction>(dlsym(RTLD_NEXT, "_XReply"));
    return real;
}

bool SetAsideConnection(xcb_connection_t* c)
{
    for (const auto& aside : asideConnections)
        if (aside.load(std::memory_order_relaxed) == c) return true;
    return false;
}

XcbWait64 RealWait64()
{
    static const auto real = reinterpret_cast<XcbWait64>(dlsym(RTLD_NEXT, "xcb_wait_for_reply64"));
    return real;
}

XcbWait RealWait()
{
    static const auto real = reinterpret_cast<XcbWait>(dlsym(RTLD_NEXT, "xcb_wait_for_reply"));
    return real;
}

// A wait of XCB's own is a round trip unless XCB has read the answer
// already (with the answer of an earlier request of the same batch); that
// answer is handed out as the wait would. An answer half read counts.
template <class Request>
bool Answered(xcb_connection_t* c, Request request, void** reply, xcb_generic_error_t** e)
{
    if (inXlib > 0 || SetAsideConnection(c)) return false;
    void* answer = nullptr;
    xcb_generic_error_t* error = nullptr;
    const int in = sizeof(Request) == sizeof(std::uint64_t)
                       ? xcb_poll_for_reply64(c, request, &answer, &error)
                       : xcb_poll_for_reply(c, static_cast<unsigned int>(request), &answer, &error);
    if (in) {
        *reply = answer;
        if (e)
            *e = error;
        else
            std::free(error);
        return true;
    }
    count.fetch_add(1, std::memory_order_relaxed);
    return false;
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
    ++inXlib;
    const Status status = Real()(display, reply, extra, discard);
    --inXlib;
    return status;
}

extern "C" __attribute__((visibility("default"))) void*
xcb_wait_for_reply64(xcb_connection_t* c, std::uint64_t request, xcb_generic_error_t** e)
{
    void* reply = nullptr;
    if (Answered(c, request, &reply, e)) return reply;
    return RealWait64()(c, request, e);
}

extern "C" __attribute__((visibility("default"))) void*
xcb_wait_for_reply(xcb_connection_t* c, unsigned int request, xcb_generic_error_t** e)
{
    void* reply = nullptr;
    if (Answered(c, request, &reply, e)) return reply;
    return RealWait()(c, request, e);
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
    asideConnections[0].store(first ? XGetXCBConnection(first) : nullptr,
                              std::memory_order_relaxed);
    asideConnections[1].store(second ? XGetXCBConnection(second) : nullptr,
                              std::memory_order_relaxed);
}

} // namespace pwbench
