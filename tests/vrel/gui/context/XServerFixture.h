// Test fixture: the test's own X server as the plug-in's connection, a
// pixmap to draw into, and readback of its pixels.
#pragma once

#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include "editor/SStaticData.h"
#include "vrel/gui/XConnection.h"

namespace pwtest {

// An inline function shares its static local across translation units, so there is one count per
// program.
inline int& XErrorCount()
{
    static int count = 0;
    return count;
}

// Xlib's default handler ends the process on a protocol error; this one counts it, so a test can
// expect 0 at its end.
inline int CountXError(Display*, XErrorEvent*)
{
    ++XErrorCount();
    return 0;
}

// Connects before each test and disconnects after it. The readers use XGetImage, which waits for a
// reply, so drawing requests sent earlier on the connection have been carried out by then.
class XServerFixture : public ::testing::Test {
protected:
    static constexpr int Size = 64;

    void SetUp() override
    {
        display = XOpenDisplay(nullptr);
        // A fatal failure here skips the test body, but TearDown still runs, hence its check for a
        // null display.
        ASSERT_NE(display, nullptr) << "no X server on DISPLAY";
        XSetErrorHandler(CountXError);
        XErrorCount() = 0;
        vrel::gui::dps.store(display);
        screen = XDefaultScreen(display);
        ASSERT_EQ(XDefaultDepth(display, screen), 24) << "the pixel checks expect 24-bit TrueColor";
        pixmap = XCreatePixmap(display, XDefaultRootWindow(display), Size, Size, 24);
        Clear(0);
    }

    void TearDown() override
    {
        if (!display) return;
        // statdata outlives the test, so this has to run while the connection is still open.
        statdata.FreeResources();
        XFreePixmap(display, pixmap);
        XSync(display, False);
        vrel::gui::dps.store(nullptr);
        XCloseDisplay(display);
    }

    // Fills with a GC of its own, so the logic function or colour a test has set elsewhere plays
    // no part. A target of 0 means the pixmap.
    void Clear(unsigned long pixel, Drawable target = 0)
    {
        if (!target) target = pixmap;
        GC gc = XCreateGC(display, target, 0, nullptr);
        XSetForeground(display, gc, pixel);
        XFillRectangle(display, target, gc, 0, 0, Size, Size);
        XFreeGC(display, gc);
    }

    unsigned long PixelAt(int x, int y, Drawable from = 0)
    {
        XImage* image = XGetImage(display, from ? from : pixmap, x, y, 1, 1, AllPlanes, ZPixmap);
        // All bits set cannot equal a pixel masked to 24 bits, so a failed read does not pass as a
        // colour.
        if (!image) return ~0ul;
        unsigned long p = XGetPixel(image, 0, 0) & 0xffffff;
        XDestroyImage(image);
        return p;
    }

    // Bounding box and count of the pixels that differ from the background.
    struct Ink {
        int count = 0;
        // Starts inside out so that the first pixel sets all four sides: one at (5, 7) gives left
        // = right = 5 and top = bottom = 7. Both ends are inclusive.
        int left = Size, top = Size, right = -1, bottom = -1;
    };
    Ink InkOf(unsigned long background = 0)
    {
        Ink ink;
        XImage* image = XGetImage(display, pixmap, 0, 0, Size, Size, AllPlanes, ZPixmap);
        if (!image) return ink;
        for (int y = 0; y < Size; ++y)
            for (int x = 0; x < Size; ++x) {
                if ((XGetPixel(image, x, y) & 0xffffff) == background) continue;
                ++ink.count;
                if (x < ink.left) ink.left = x;
                if (y < ink.top) ink.top = y;
                if (x > ink.right) ink.right = x;
                if (y > ink.bottom) ink.bottom = y;
            }
        XDestroyImage(image);
        return ink;
    }

    Display* display = nullptr;
    int screen = 0;
    Pixmap pixmap = 0;
};

} // namespace pwtest
