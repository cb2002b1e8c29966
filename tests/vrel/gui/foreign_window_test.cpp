// Reading another client's window while the host changes its own X error handler on another thread.
#include <atomic>
#include <cstdio>
#include <thread>
#include <unistd.h>

#include <fcntl.h>

#include "Fixture.h"

using namespace pwtest;
using namespace vrel::gui;

namespace {

std::atomic<int> hostErrors{0};
int BaseHandler(Display*, XErrorEvent*)
{
    hostErrors.fetch_add(1);
    return 0;
}
int TemporaryHandler(Display*, XErrorEvent*)
{
    hostErrors.fetch_add(1);
    return 0;
}

// The toolkit reports the failed reads on standard error; the test does not
// need to see 200 of them.
class QuietStderr {
public:
    QuietStderr()
    {
        std::fflush(stderr);
        saved = dup(2);
        const int null = open("/dev/null", O_WRONLY);
        dup2(null, 2);
        close(null);
    }
    ~QuietStderr()
    {
        std::fflush(stderr);
        dup2(saved, 2);
        close(saved);
    }
    QuietStderr(const QuietStderr&) = delete;
    QuietStderr& operator=(const QuietStderr&) = delete;

private:
    int saved;
};

} // namespace

TEST_F(ToolkitTest, ForeignWindowReadsLeaveTheHostsErrorHandlerAlone)
{
    // Another client's window, with attributes the control takes over.
    Display* other = XOpenDisplay(nullptr);
    ASSERT_NE(other, nullptr);
    XSetWindowAttributes attrs{};
    attrs.override_redirect = True;
    attrs.event_mask = KeyPressMask | ExposureMask;
    const Window foreign = XCreateWindow(other, DefaultRootWindow(other), 0, 0, 10, 10, 0,
                                         CopyFromParent, InputOutput, CopyFromParent,
                                         CWOverrideRedirect | CWEventMask, &attrs);
    XSync(other, False);
    const Window missing = 0x7ffffff0;

    XSync(host.display, False);
    const XErrorHandler original = XSetErrorHandler(&BaseHandler);
    hostErrors = 0;
    std::atomic<bool> stop{false};
    std::atomic<int> swaps{0};
    std::atomic<int> strangers{0};
    // The host saves, sets and restores its own handler, as hosts do around
    // requests that may fail.
    std::thread hostThread([&] {
        while (!stop.load()) {
            const XErrorHandler before = XSetErrorHandler(&TemporaryHandler);
            const XErrorHandler during = XSetErrorHandler(before);
            if (before != &BaseHandler || during != &TemporaryHandler) strangers.fetch_add(1);
            swaps.fetch_add(1);
        }
    });
    {
        QuietStderr quiet;
        for (int i = 0; i < 200; ++i) a->Inherit(static_cast<int>(i % 2 ? missing : foreign));
        while (swaps.load() < 1000) std::this_thread::yield();
    }
    stop = true;
    hostThread.join();

    EXPECT_EQ(strangers.load(), 0)
        << "another handler was installed while the host swapped its own";
    EXPECT_EQ(hostErrors.load(), 0) << "the toolkit's failed reads reached the host's handlers";
    EXPECT_EQ(XSetErrorHandler(original), &BaseHandler);
    EXPECT_TRUE(SControl::xerror.load()) << "the toolkit saw its own failed reads";

    // The successful reads copied the foreign window's attributes.
    XWindowAttributes mine{};
    XGetWindowAttributes(host.display, a->window, &mine);
    EXPECT_EQ(mine.override_redirect, True);
    EXPECT_EQ(mine.your_event_mask, KeyPressMask | ExposureMask);

    XDestroyWindow(other, foreign);
    XCloseDisplay(other);
}
