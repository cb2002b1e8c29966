// What a person would see: top-level windows by title, window pictures, and waiting for another thread's work.
#pragma once

#include <functional>
#include <vector>

#include <X11/Xlib.h>

namespace pwtest {

// Waits up to five seconds for something another thread or process does.
bool WaitFor(const std::function<bool()>& done);

// The mapped top-level windows titled `title`.
std::vector<Window> ShownWithTitle(Display* d, const char* title);

struct Pixels {
    int width = 0;
    int height = 0;
    std::vector<unsigned long> values;
    bool operator==(const Pixels&) const = default;
};

// The window's picture as the server holds it.
Pixels Grab(Display* d, Window w);

// Dispatches every event of the connection to the toolkit until none is left.
void PumpAll(Display* d);

// A message box of this process with the text, shown as the info box lays it
// out, painted at the top left of the screen of `d` (the toolkit's current
// connection), grabbed and taken away again: the picture an info box with
// the same text must show.
Pixels ReferenceInfoBox(Display* d, const char* message, const char* caption);

// Clicks the OK button of the info box `box` (message and caption as given) for real.
void ClickOk(Display* d, Window box, const char* message, const char* caption);

} // namespace pwtest
