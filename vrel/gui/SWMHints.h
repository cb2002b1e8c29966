// Window-manager hints of the toolkit's windows: title, fixed size, no decorations.
#pragma once

#include <X11/Xlib.h>

namespace vrel::gui {

// Replaces a format-32 property with `n` items.
void ChangeProperty32(Display* display, Window window, Atom atom, Atom type, const long* data,
                      int n);
// Window title and icon name, also as Latin-1 WM_NAME and WM_ICON_NAME.
void SetWindowTitle(Display* display, Window window, const char* text);
// Minimum = maximum = the given size, so the window manager offers no resizing.
void SetFixedSize(Display* display, Window window, int width, int height);
// Asks every window manager that knows one of the usual hints for a window
// without decorations.
void RequestNoDecorations(Display* display, Window window);

} // namespace vrel::gui
