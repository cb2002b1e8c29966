#include "vrel/gui/context/SDrawMemoryDevice.h"

#include "vrel/gui/XConnection.h"
#include "vrel/gui/context/SDrawBitmap.h"

namespace vrel::gui::context {

SDrawMemoryDevice::SDrawMemoryDevice(SDrawDevice* p, SDrawBitmap* b) : parent(p)
{
    Select(b);
}

SDrawMemoryDevice::~SDrawMemoryDevice()
{
    Display* display = CurrentDisplay();
    if (display && ownGc) XFreeGC(display, ownGc);
    ownGc = nullptr;
}

Drawable SDrawMemoryDevice::GetDrawable()
{
    return bitmap ? bitmap->pixmap : 0;
}

void SDrawMemoryDevice::Select(SDrawBitmap* b)
{
    if (!b) return;
    bitmap = b;
    Display* display = CurrentDisplay();
    if (!display) return;
    if (ownGc) XFreeGC(display, ownGc);
    // Copies go out through this GC with a pixmap as their source, which
    // always has every pixel: the server's "no exposure" answer to each
    // would be an event for nothing.
    XGCValues values{};
    values.graphics_exposures = False;
    ownGc = b->pixmap ? XCreateGC(display, b->pixmap, GCGraphicsExposures, &values) : nullptr;
}

} // namespace vrel::gui::context
