/*
 * Finds the monitor rectangles of the desktop and centres controls on them. Xinerama is asked
 * first, then the window managers' work areas when there are several X screens, and failing both
 * the layout is guessed from the screen's proportions. The result stays in `monitors`, so
 * AllMonitorRects has to run before CenterOnWindow can move anything.
 */
#include "vrel/gui/SDisplay.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <memory>

#include <X11/Xatom.h>
#include <X11/extensions/Xinerama.h>

#include "vrel/gui/SControl.h"
#include "vrel/gui/XConnection.h"

namespace vrel::gui {

namespace {

// Memory handed out by Xlib goes back through XFree, and unique_ptr skips the call for a null
// pointer.
struct XFreeDeleter {
    void operator()(void* p) const { XFree(p); }
};
template <typename T>
using XPtr = std::unique_ptr<T, XFreeDeleter>;

bool XineramaActive(Display* d)
{
    int opcode = 0;
    int event = 0;
    int error = 0;
    // The extension is looked up first, so the Xinerama call is made just on servers that have it.
    return XQueryExtension(d, "XINERAMA", &opcode, &event, &error) && XineramaIsActive(d);
}

// The work area a window manager published on a root window. The answer
// comes from another client: only a CARDINAL list of exactly four 32-bit
// items whose rectangle fits the toolkit's int geometry is taken.
bool ReadWorkArea(Display* d, Window root, Atom workArea, Rectangle& out)
{
    Atom type = 0;
    int format = 0;
    unsigned long items = 0;
    unsigned long after = 0;
    unsigned char* raw = nullptr;
    // Asks for at most four 32-bit units. A longer property leaves a remainder in `after` and is
    // refused below.
    if (XGetWindowProperty(d, root, workArea, 0, 4, False, XA_CARDINAL, &type, &format, &items,
                           &after, &raw)
        != Success)
        return false;
    // Owned before the checks, so the early returns free it as well.
    XPtr<unsigned char> data(raw);
    if (!data || type != XA_CARDINAL || format != 32 || items != 4 || after != 0) return false;
    // Format 32 arrives as longs; CARDINAL values are unsigned 32-bit numbers.
    const auto* v = reinterpret_cast<const long*>(data.get());
    // The cast drops a sign extension: -1 in the long becomes 4294967295, which the limit test
    // then refuses. The sums are made in 64 bits and can't overflow.
    long long x = static_cast<unsigned int>(v[0]);
    long long y = static_cast<unsigned int>(v[1]);
    long long w = static_cast<unsigned int>(v[2]);
    long long h = static_cast<unsigned int>(v[3]);
    if (w <= 0 || h <= 0 || x + w > INT_MAX || y + h > INT_MAX) return false;
    out = Rectangle{static_cast<int>(x), static_cast<int>(y), static_cast<int>(x + w),
                    static_cast<int>(y + h)};
    return true;
}

} // namespace

// Stretches desktop edge by edge to take in r. A desktop of 0, 0, 1920, 1080 joined by 1920, 0,
// 3200, 1024 becomes 0, 0, 3200, 1080.
void SDisplay::Append(const Rectangle& r)
{
    monitors.push_back(r);
    desktop.left = std::min(desktop.left, r.left);
    desktop.top = std::min(desktop.top, r.top);
    desktop.right = std::max(desktop.right, r.right);
    desktop.bottom = std::max(desktop.bottom, r.bottom);
}

SDisplay& SDisplay::AllMonitorRects()
{
    monitors.clear();
    Display* d = CurrentDisplay();
    if (!d) {
        monitorCount = 0;
        return *this;
    }

    if (XineramaActive(d)) {
        int count = 0;
        XPtr<XineramaScreenInfo> screens(XineramaQueryScreens(d, &count));
        monitorCount = count;
        for (int i = 0; screens && i < count; ++i) {
            const XineramaScreenInfo& s = screens.get()[i];
            Append(Rectangle{s.x_org, s.y_org, s.x_org + s.width, s.y_org + s.height});
        }
    } else {
        const int screens = ScreenCount(d);
        monitorCount = screens;
        // Passing True looks the atom up without creating it, so the result is None when no client
        // has ever used that name.
        const Atom workArea = XInternAtom(d, "_NET_WORKAREA", True);
        if (workArea && screens > 1) {
            for (int i = 0; i < screens; ++i) {
                Rectangle r;
                if (ReadWorkArea(d, RootWindow(d, i), workArea, r)) Append(r);
            }
        }
    }

    if (!monitors.empty()) {
        // Screens without a usable work area were skipped, so the count is taken from the
        // rectangles actually stored.
        monitorCount = static_cast<int>(monitors.size());
        return *this;
    }
    const int screen = DefaultScreen(d);
    Estimate(DisplayWidth(d, screen), DisplayHeight(d, screen));
    return *this;
}

// Compares the screen with a 5:4 monitor and splits it along its longer side when it is more than
// 1.5 of them long. 2560 by 1024 gives a wide ratio of 2 and so two monitors of 1280; 1920 by 1080
// gives about 1.42 and stays one.
void SDisplay::Estimate(int w, int h)
{
    desktop = Rectangle{0, 0, w, h};
    monitors.clear();
    // Single precision, as the monitor sizes were always guessed.
    const float tall = static_cast<float>(h) / (0.8f * static_cast<float>(w));
    const float wide = 0.8f * static_cast<float>(w) / static_cast<float>(h);
    if (tall > 1.5f) {
        estimated = true;
        const long n = std::lround(tall);
        const int mh = static_cast<int>(std::lround(static_cast<float>(h) / tall));
        for (long i = 0; i < n; ++i)
            monitors.push_back(
                Rectangle{0, static_cast<int>(i) * mh, w, static_cast<int>(i + 1) * mh});
    } else if (wide > 1.5f) {
        estimated = true;
        const long n = std::lround(wide);
        const int mw = static_cast<int>(std::lround(static_cast<float>(w) / wide));
        for (long i = 0; i < n; ++i)
            monitors.push_back(
                Rectangle{static_cast<int>(i) * mw, 0, static_cast<int>(i + 1) * mw, h});
    } else {
        estimated = false;
        monitors.push_back(desktop);
    }
    monitorCount = static_cast<int>(monitors.size());
}

void SDisplay::CenterOnWindow(SControl* control)
{
    if (!control) return;
    int x = 0;
    int y = 0;
    control->GetClient2Screen(&x, &y);
    const Rectangle r = control->Rect();
    // The control's centre picks the monitor: at x 1900 and 200 wide it is 2000, which lies on a
    // second monitor starting at 1920.
    CenterOnWindow(control, Point{x + (r.Width() >> 1), y + (r.Height() >> 1)});
}

void SDisplay::CenterOnWindow(SControl* control, const Point& p)
{
    if (!control || monitors.empty()) return;
    auto it = std::find_if(monitors.begin(), monitors.end(),
                           [&](const Rectangle& m) { return m.Contains(p.x, p.y); });
    // A point outside all monitors falls back to the first one.
    const Rectangle& m = it != monitors.end() ? *it : monitors.front();
    const Rectangle r = control->Rect();
    // On a monitor from 1920 to 3200, a control 400 wide lands at 1920 + (1280 - 400) / 2 = 2360.
    // One larger than the monitor sticks out equally on both sides.
    control->SetPosition(m.left + (m.Width() - r.Width()) / 2,
                         m.top + (m.Height() - r.Height()) / 2);
}

} // namespace vrel::gui
