// A control that shows one built-in image, decoded once, and reports presses on it.
#pragma once

#include <memory>

#include "vrel/gui/SWindow.h"
#include "vrel/gui/context/SDrawBitmap.h"
#include "vrel/gui/context/SDrawMemoryDevice.h"

namespace vrel::gui {

class SImageLabel : public SWindow {
public:
    SImageLabel(SGlobals* globals, SControl* parent, unsigned id, const char* name, int style,
                int x, int y, int width, int height, int hostWindow);
    ~SImageLabel() override;

    void Draw(const Rectangle& r) override;
    void MouseStateChanged(bool* state, int code) override;

    // Replaces the image with one made from XPM text.
    virtual void LoadBackground(void* xpm, int width, int height);

    std::unique_ptr<context::SDrawBitmap> image;
    std::unique_ptr<context::SDrawMemoryDevice> imageDevice;
};

} // namespace vrel::gui
