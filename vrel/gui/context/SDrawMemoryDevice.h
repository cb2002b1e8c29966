// An off-screen drawing target over a bitmap's pixmap, for double buffering.
#pragma once

#include "vrel/gui/context/SDrawDevice.h"

namespace vrel::gui::context {

class SDrawBitmap;

class SDrawMemoryDevice : public SDrawDevice {
public:
    // The parent is only remembered; the bitmap is not owned.
    SDrawMemoryDevice(SDrawDevice* parent, SDrawBitmap* bitmap);
    ~SDrawMemoryDevice() override;

    GC Get() override { return ownGc; }
    Drawable GetDrawable() override;

    // Switches to another bitmap with a fresh GC; null does nothing.
    void Select(SDrawBitmap* bitmap);

    SDrawDevice* parent;
    SDrawBitmap* bitmap = nullptr;
    GC ownGc = nullptr;
};

} // namespace vrel::gui::context
