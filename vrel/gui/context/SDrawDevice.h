// A drawing target: one X drawable and the GC that draws into it.
#pragma once

#include <X11/Xlib.h>

namespace vrel::gui::context {

class SDrawPen;
class SDrawBrush;
class SDrawFont;

class SDrawDevice {
public:
    // Creates a GC with the X defaults on the drawable (none for 0).
    explicit SDrawDevice(Drawable drawable);
    virtual ~SDrawDevice();
    SDrawDevice(const SDrawDevice&) = delete;
    SDrawDevice& operator=(const SDrawDevice&) = delete;

    virtual GC Get() { return gc; }
    virtual Drawable GetDrawable() { return drawable; }

    // Line attributes and colour of the pen; null is ignored.
    void SetPen(SDrawPen* pen);
    // The brush's painting pixel as foreground; null is ignored.
    void SetBrush(SDrawBrush* brush);
    // The font as the GC font; null or a font that failed to load is ignored.
    void SetFont(SDrawFont* font);

    Drawable drawable = 0;
    GC gc = nullptr;

protected:
    SDrawDevice() = default;
};

} // namespace vrel::gui::context
