// Colour allocation: 8-bit components to a pixel of the default colormap.
#pragma once

namespace vrel::gui {

// One server round trip per colour and connection: the pixels are kept, so
// that every drawing context made for a control asks nothing. Components are
// scaled by 256 (255 asks for 65280). When the server cannot allocate the
// colour the nearer of the screen's black and white pixels is returned; with
// no display at all the usual 24-bit TrueColor packing of the components.
int SCOL(int red, int green, int blue);

} // namespace vrel::gui
