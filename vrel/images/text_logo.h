// The panel's title artwork: "Pulsewalk", 300 x 34 pixels, as XPM text lines.
#pragma once

namespace vrel::images {

// Header, colour lines and 34 pixel rows, as the XPM library reads them.
extern const char* text_logo[];

} // namespace vrel::images
