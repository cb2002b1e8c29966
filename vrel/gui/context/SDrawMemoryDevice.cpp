/*
 * Directs drawing at a bitmap's pixmap and keeps a GC made for that pixmap, which Select replaces
 * with each new bitmap. The bitmap is not owned and must outlive its use here.
 */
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
    // Null keeps the former bitmap and GC.
    if (!b) return;
    bitmap = b;
    Display* display = CurrentDisplay();
    if (!display) return;
    if (ownGc) XFreeGC(display, ownGc);
    ownGc = b->pixmap ? XCreateGC(display, b->pixmap, 0, nullptr) : nullptr;
}

} // namespace vrel::gui::context
