// Shows an information message in the process's message box without waiting for it to be read.
#pragma once

namespace vrel::gui {

// Lays out the box for the text and caption, centres it on its monitor and
// shows it; a box already on screen takes the new text. The box lives on a
// thread of its own with a connection of its own, which dispatches the box's
// events, so it paints and closes on OK whether or not a host dispatches
// anything. Without any X display the caption and text go to standard error.
void SInfo(const char* text, const char* caption);

// Closes the box and ends its thread; runs by itself at unload.
void SInfoShutdown();

} // namespace vrel::gui
