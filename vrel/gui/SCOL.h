// Colour allocation: 8-bit components to a pixel of the default colormap.
#pragma once

#include <X11/Xlib.h>

namespace vrel::gui {

// Components are scaled by 256 (255 asks for 65280). On a TrueColor default
// visual the pixel is computed from the visual's masks, as the server would
// compute it, without a request. Other visuals allocate, one round trip per
// colour and connection: the pixels of the plug-in's own connection are kept,
// so that every drawing context made for a control asks nothing. When the
// server cannot allocate the colour the nearer of the screen's black and white
// pixels is returned; with no display at all the usual 24-bit TrueColor
// packing of the components.
int SCOL(int red, int green, int blue);

// What XAllocColor on a TrueColor visual answers for the colour's 16-bit
// components, without asking: the pixel, and the components set to the values
// the visual shows. False, changing nothing, on any other visual class.
bool ComputeTrueColour(const Visual* visual, XColor& colour);

} // namespace vrel::gui
