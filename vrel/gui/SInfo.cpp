#include "vrel/gui/SInfo.h"

#include <atomic>
#include <cstdio>
#include <memory>
#include <mutex>
#include <string>

#include "vrel/gui/SCursor.h"
#include "vrel/gui/SEventLoop.h"
#include "vrel/gui/SMessageDialog.h"
#include "vrel/gui/XConnection.h"

namespace vrel::gui {

namespace {

// Xlib loads libXcursor the first time a bitmap or a cursor is made, and
// loading takes the loader's lock. An unload holds that lock while it joins
// the loop's thread, so the box's first bitmaps and cursor must not be the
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

// The plug-in's own connection while it is live, else null.
Display* OwnConnection()
{
    Display* own = dps.load(std::memory_order_acquire);
    return own && !dpsLost.load(std::memory_order_acquire) ? own : nullptr;
}

// The process's message box: the text SInfo leaves for the loop, and the box
// the loop builds for it. A function-local static, built after the
// load-time objects (and after the loop, which it asks for first), so that at
// unload it goes before them and before the loop: it stops the loop's thread,
// then drops the box while the connection and the shared GUI data still exist.
class InfoBox {
public:
    static InfoBox& Instance()
    {
        static InfoBox box;
        return box;
    }

    ~InfoBox()
    {
        SEventLoop::Stop();
        std::lock_guard gui(SEventLoop::Lock());
        Shutdown();
    }
    InfoBox(const InfoBox&) = delete;
    InfoBox& operator=(const InfoBox&) = delete;

    void Post(const char* text, const char* caption)
    {
        std::lock_guard lock(mutex);
        postedText = text;
        postedCaption = caption;
        posted = true;
    }

    // With the GUI lock held.
    bool Serve()
    {
        std::string text;
        std::string caption;
        bool show = false;
        {
            std::lock_guard lock(mutex);
            if (posted) {
                text.swap(postedText);
                caption.swap(postedCaption);
                posted = false;
                show = true;
            }
        }
        Display* own = OwnConnection();
        // The server went away, or another one took its place: what the box
        // holds names ids of a server that is gone.
        if (box && (!own || generation != SEventLoop::Generation())) Drop();
        if (!own) {
            if (show) WriteToStandardError(caption, text);
            return false;
        }
        if (!show && !box) return false;
        UseDisplay use(own);
        if (show) {
            if (!box) {
                SEventLoop::KeepErrorsOwn(own);
                box = std::make_unique<SMessageDialog>();
                generation = SEventLoop::Generation();
            }
            box->ShowInfo(text.c_str(), caption.c_str());
        }
        if (SEventLoop::Pump(own) > 0 || show) {
            // What this pass sent to the box (its Expose, repaints) comes back
            // through the server: one round trip, and it is painted now.
            XSync(own, False);
            SEventLoop::Pump(own);
        }
        XFlush(own);
        // Lost during this pass: ends quietly, nothing more goes to it.
        if (!OwnConnection()) Drop();
        return box != nullptr;
    }

    // With the GUI lock held. Gone from the screen on return, unless its
    // connection is gone, which then takes no request of the box's.
    void Drop()
    {
        if (!box) return;
        Display* own = generation == SEventLoop::Generation() ? OwnConnection() : nullptr;
        UseDisplay use(own);
        // The cursor remembers its connection: it must not free through it.
        if (!own && box->dialogCursor) {
            box->dialogCursor->cursor = 0;
            box->dialogCursor->window = 0;
        }
        box.reset();
        if (own) XSync(own, False);
    }

    // With the GUI lock held: no box, and nothing left to show.
    void Shutdown()
    {
        {
            std::lock_guard lock(mutex);
            posted = false;
        }
        Drop();
    }

private:
    // The loop first, so that it outlives the box.
    InfoBox() { SEventLoop::Running(); }

    std::mutex mutex;
    std::string postedText;
    std::string postedCaption;
    bool posted = false;
    // The loop's, with the GUI lock held.
    std::unique_ptr<SMessageDialog> box;
    unsigned generation = 0;
};

// Set once SInfo has built the box's record.
std::atomic<bool> everPosted{false};

} // namespace

void SInfo(const char* text, const char* caption)
{
    const char* t = text ? text : "";
    const char* c = caption ? caption : "";
    Display* own = OwnConnection();
    if (!own && dpsLost.load(std::memory_order_acquire)) {
        // A server that answers again takes the box; the lock is only tried,
        // since a caller never waits for the loop.
        std::unique_lock gui(SEventLoop::Lock(), std::try_to_lock);
        if (gui.owns_lock() && SEventLoop::Reconnect()) own = OwnConnection();
    }
    if (!own) {
        WriteToStandardError(c, t);
        return;
    }
    static std::atomic<bool> modulesLoaded{false};
    if (!modulesLoaded.exchange(true)) LoadXlibModules(own);
    InfoBox::Instance().Post(t, c);
    everPosted.store(true, std::memory_order_release);
    SEventLoop::Wake();
}

void SInfoShutdown()
{
    std::lock_guard gui(SEventLoop::Lock());
    InfoBox::Instance().Shutdown();
}

bool ServeInfoBox()
{
    // Never the first to ask for the box: built on the loop's thread, it could
    // be built while an unload runs the module's destructors.
    return everPosted.load(std::memory_order_acquire) && InfoBox::Instance().Serve();
}

} // namespace vrel::gui
