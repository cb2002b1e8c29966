// Shows an information message without waiting for it to be read.
#pragma once

namespace vrel::gui {

// Writes the caption and the text to standard error until the message box exists.
void SInfo(const char* text, const char* caption);

} // namespace vrel::gui
