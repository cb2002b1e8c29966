// A mouse cursor bound to one X window: the toolkit's default orange arrow.
#pragma once

#include <X11/Xlib.h>

namespace vrel::gui {

class SCursor {
public:
    static constexpr int Size = 24;

    SCursor() = default;
    SCursor(const SCursor&) = delete;
    SCursor& operator=(const SCursor&) = delete;

    virtual ~SCursor();
    // Defines the cursor on the window.
    virtual void Set();
    // Removes it from the window again.
    virtual void Free();

    // Builds the default arrow into `cursor`; does not define it on the window.
    bool CreateDefault();

    unsigned type = 0;
    Window window = 0;
    bool invisible = false;
    Cursor cursor = 0;

private:
    // The connection the cursor was made on; it is freed there.
    Display* display = nullptr;
    Display* Connection() const;
};

} // namespace vrel::gui
