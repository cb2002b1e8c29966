#include "vrel/gui/SInfo.h"

#include <cstdio>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include "vrel/gui/SMessageDialog.h"
#include "vrel/gui/XConnection.h"

namespace vrel::gui {

namespace {

// Xlib loads libXcursor the first time a bitmap or a cursor is made, and
// loading takes the loader's lock. An unload holds that lock while it waits
// for the box's thread, so the box's first bitmaps and cursor must not be the
// process's first: these are made and freed on the caller's thread instead.
void LoadXlibModules(Display* d)
{
    static constexpr char bits[2] = {};
    const Pixmap bitmap = XCreateBitmapFromData(d, DefaultRootWindow(d), bits, 2, 2);
    if (!bitmap) return;
    XColor colour{};
    if (const Cursor cursor = XCreatePixmapCursor(d, bitmap, bitmap, &colour, &colour, 0, 0))
        XFreeCursor(d, cursor);
    XFreePixmap(d, bitmap);
    XFlush(d);
}

void WriteToStandardError(const std::string& caption, const std::string& text)
{
    std::fprintf(stderr, "%s: %s\n", caption.c_str(), text.c_str());
}

// The process's message box and the thread that owns it. The thread opens a
// connection of its own to the server the GUI uses, builds the box on it and
// dispatches that connection's events, so the calling host thread never waits
// and no host needs to dispatch anything. It is joined at unload (the object
// is a function-local static, built after the load-time objects and so
// destroyed before them), so no box or thread outlives the shared object.
class InfoBox {
public:
    static InfoBox& Instance()
    {
        static InfoBox box;
        return box;
    }

    ~InfoBox() { Stop(); }
    InfoBox(const InfoBox&) = delete;
    InfoBox& operator=(const InfoBox&) = delete;

    void Post(const char* text, const char* caption, Display* d)
    {
        std::lock_guard lock(mutex);
        if (failed) {
            WriteToStandardError(caption, text);
            return;
        }
        pendingText = text;
        pendingCaption = caption;
        pending = true;
        if (!thread.joinable()) {
            if (pipe2(wake, O_CLOEXEC | O_NONBLOCK) != 0) {
                pending = false;
                WriteToStandardError(caption, text);
                return;
            }
            stopping = false;
            LoadXlibModules(d);
            thread = std::thread(&InfoBox::Run, this, std::string(DisplayString(d)));
        } else {
            Wake();
        }
    }

    void Stop()
    {
        {
            std::lock_guard lock(mutex);
            if (!thread.joinable()) return;
            stopping = true;
            Wake();
        }
        // A thread never joins itself (an exit on the box's thread runs this).
        if (thread.get_id() == std::this_thread::get_id()) {
            thread.detach();
            return;
        }
        thread.join();
        close(wake[0]);
        close(wake[1]);
        wake[0] = wake[1] = -1;
    }

private:
    InfoBox() = default;

    void Wake()
    {
        const char byte = 1;
        [[maybe_unused]] ssize_t n = write(wake[1], &byte, 1);
    }

    void Run(std::string displayName)
    {
        Display* own = XOpenDisplay(displayName.c_str());
        if (!own) {
            std::lock_guard lock(mutex);
            failed = true;
            if (pending) WriteToStandardError(pendingCaption, pendingText);
            pending = false;
            return;
        }
        SurviveLoss(own, &lost);
        threadDisplay = own;
        std::unique_ptr<SMessageDialog> box;
        // A lost server ends the box quietly; later messages go to standard error.
        while (!lost.load(std::memory_order_acquire)) {
            std::string text;
            std::string caption;
            bool show = false;
            {
                std::lock_guard lock(mutex);
                if (stopping) break;
                if (pending) {
                    text.swap(pendingText);
                    caption.swap(pendingCaption);
                    pending = false;
                    show = true;
                }
            }
            if (show) {
                if (!box) box = std::make_unique<SMessageDialog>();
                box->ShowInfo(text.c_str(), caption.c_str());
                XFlush(own);
            }
            while (XPending(own)) {
                XEvent e;
                XNextEvent(own, &e);
                SControl::eventProc(&e);
            }
            if (lost.load(std::memory_order_acquire)) break;
            pollfd fds[2] = {{ConnectionNumber(own), POLLIN, 0}, {wake[0], POLLIN, 0}};
            poll(fds, 2, -1);
            // Hang-up: the next XPending finds the loss.
            if (fds[0].revents & (POLLHUP | POLLERR)) XPending(own);
            if (fds[1].revents & POLLIN) {
                char drain[64];
                while (read(wake[0], drain, sizeof drain) > 0) {
                }
            }
        }
        box.reset();
        threadDisplay = nullptr;
        XCloseDisplay(own);
        if (lost.load(std::memory_order_acquire)) {
            std::lock_guard lock(mutex);
            failed = true;
        }
    }

    std::mutex mutex;
    std::thread thread;
    int wake[2] = {-1, -1};
    std::string pendingText;
    std::string pendingCaption;
    bool pending = false;
    bool stopping = false;
    // No connection could be opened, or it was lost: messages go to
    // standard error.
    bool failed = false;
    std::atomic<bool> lost{false};
};

} // namespace

void SInfo(const char* text, const char* caption)
{
    const char* t = text ? text : "";
    const char* c = caption ? caption : "";
    Display* d = CurrentDisplay();
    if (!d) {
        WriteToStandardError(c, t);
        return;
    }
    InfoBox::Instance().Post(t, c, d);
}

void SInfoShutdown()
{
    InfoBox::Instance().Stop();
}

} // namespace vrel::gui
