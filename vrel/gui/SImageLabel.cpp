/*
 * Keeps a decoded bitmap selected in a memory device and copies it to the control on each paint.
 * LoadBackground must run before anything shows, and a press is passed on as an eventClick.
 */
#include "vrel/gui/SImageLabel.h"

#include "vrel/gui/SInput.h"
#include "vrel/gui/context/SDrawing.h"

namespace vrel::gui {

using namespace context;

SImageLabel::SImageLabel(SGlobals* g, SControl* p, unsigned i, const char* n, int s, int x, int y,
                         int width, int height, int hostWindow)
    : SWindow(g, p, i, n, s, x, y, width, height, hostWindow, false)
{
}

SImageLabel::~SImageLabel()
{
    // The device's GC goes before the pixmap it was made on.
    imageDevice.reset();
    image.reset();
}

void SImageLabel::LoadBackground(void* xpm, int width, int height)
{
    imageDevice.reset();
    image.reset();
    image = std::make_unique<SDrawBitmap>(xpm, width, height, false);
    imageDevice = std::make_unique<SDrawMemoryDevice>(drawing ? drawing->GetDevice() : nullptr,
                                                      image.get());
}

void SImageLabel::Draw(const Rectangle&)
{
    // Nothing is painted until an image has been loaded.
    if (!imageDevice || !drawing) return;
    const Rectangle r = Rect();
    // Copies from the image's top left corner at the control's own size: a Rect() from 30 to 130
    // gives a target of 0 to 100.
    drawing->DrawMemory(imageDevice.get(), Point{0, 0},
                        Rectangle{0, 0, r.right - r.left, r.bottom - r.top});
}

void SImageLabel::MouseStateChanged(bool* state, int code)
{
    SWindow::MouseStateChanged(state, code);
    // A code for which PressedButton gives 0 sends no event.
    if (const int button = PressedButton(code))
        SendEvent(eventClick, 1, button, 0.0f, nullptr, this, nullptr);
}

} // namespace vrel::gui
