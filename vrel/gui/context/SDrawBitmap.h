// A server-side pixmap, blank or made from built-in XPM text.
#pragma once

#include <X11/Xlib.h>

#include "vrel/data/datastring.h"

namespace vrel::gui::context {

class SDrawBitmap {
public:
    SDrawBitmap() = default;
    SDrawBitmap(void* xpm, int width, int height, bool flag) { Create(xpm, width, height, flag); }
    explicit SDrawBitmap(int) {}
    SDrawBitmap(int, int, int, int, void*) {}
    SDrawBitmap(vrel::data::datastring<32, char> const&, bool, int) {}
    virtual ~SDrawBitmap();
    virtual bool Use() { return false; }

    SDrawBitmap(const SDrawBitmap&) = delete;
    SDrawBitmap& operator=(const SDrawBitmap&) = delete;

    // Without XPM data a blank pixmap of the given size; with it the image at
    // its own size (1 x 1 when the XPM library reports any problem).
    void Create(void* xpm, int width, int height, bool flag);
    // These forms exist for callers of the wider library; they make nothing.
    void Create(int) {}
    void Create(int, int, int, int, void*) {}
    void Create(vrel::data::datastring<32, char> const&, bool, int) {}

    int Width() const { return pixmap ? width : 0; }
    int Height() const { return pixmap ? height : 0; }

    int width = 0;
    int height = 0;
    bool flag = false;
    Pixmap pixmap = 0;
};

// A bitmap with a transparent colour; nothing in the program makes one and
// every drawing operation ignores it.
class SDrawBitmapMask : public SDrawBitmap {
public:
    using SDrawBitmap::SDrawBitmap;
    bool Use() override { return use; }

    int maskColour = 0;
    bool use = false;
};

} // namespace vrel::gui::context
