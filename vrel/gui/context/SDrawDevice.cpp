/*
 * Binds one X drawable to a GC and turns pens, brushes and fonts into GC state, looking up the
 * current connection at each call. The setters go through the virtual Get(), so a derived device
 * receives the state in its own GC.
 */
#include "vrel/gui/context/SDrawDevice.h"

#include "vrel/gui/XConnection.h"
#include "vrel/gui/context/SDrawBrush.h"
#include "vrel/gui/context/SDrawFont.h"
#include "vrel/gui/context/SDrawPen.h"

namespace vrel::gui::context {

SDrawDevice::SDrawDevice(Drawable d) : drawable(d)
{
    Display* display = CurrentDisplay();
    if (display && drawable) gc = XCreateGC(display, drawable, 0, nullptr);
}

SDrawDevice::~SDrawDevice()
{
    Display* display = CurrentDisplay();
    if (display) {
        // Requests still queued go out now, so what was drawn reaches the server without waiting
        // for a later flush.
        XFlush(display);
        if (gc) XFreeGC(display, gc);
    }
    gc = nullptr;
    drawable = 0;
}

void SDrawDevice::SetPen(SDrawPen* pen)
{
    Display* display = CurrentDisplay();
    GC target = Get();
    if (!pen || !display || !target) return;
    XSetLineAttributes(display, target, static_cast<unsigned>(pen->width),
                       pen->dashed ? LineOnOffDash : LineSolid, CapNotLast, JoinRound);
    // Pen and brush share the GC's single foreground: whichever is set last colours what follows.
    XSetForeground(display, target, static_cast<unsigned long>(static_cast<unsigned>(pen->colour)));
}

void SDrawDevice::SetBrush(SDrawBrush* brush)
{
    Display* display = CurrentDisplay();
    GC target = Get();
    if (!brush || !display || !target) return;
    XSetForeground(display, target,
                   static_cast<unsigned long>(static_cast<unsigned>(brush->Pixel())));
}

void SDrawDevice::SetFont(SDrawFont* font)
{
    Display* display = CurrentDisplay();
    GC target = Get();
    // Font 0 (None) is not a valid GC font; a font that failed to load keeps
    // the GC's current font.
    if (!font || !font->Info() || !display || !target) return;
    XSetFont(display, target, font->font);
}

} // namespace vrel::gui::context
