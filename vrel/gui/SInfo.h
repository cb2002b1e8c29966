// Shows an information message in the process's message box without waiting for it to be read.
#pragma once

namespace vrel::gui {

// Lays out the box for the text and caption, centres it on its monitor and
// shows it; a box already on screen takes the new text. Callable from any
// thread but the audio thread: it leaves the text for the toolkit's event
// loop, which builds and dispatches the box on the plug-in's own connection
// (so it paints and closes on OK whether or not a host dispatches anything),
// and returns at once. Without any X display, or while the server is lost,
// the caption and text go to standard error.
void SInfo(const char* text, const char* caption);

// Takes the box away (it is gone from the screen on return); a later SInfo
// shows it again. The box goes by itself at unload.
void SInfoShutdown();

// The event loop's part, on its thread with the GUI lock held: shows the
// text left by SInfo, dispatches the box's connection, and drops a box whose
// connection was lost. Returns whether a box is up, so that the loop wakes
// on that connection's input.
bool ServeInfoBox();

} // namespace vrel::gui
