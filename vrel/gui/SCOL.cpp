#include "vrel/gui/SCOL.h"

#include <X11/Xlib.h>

#include "vrel/gui/XConnection.h"

namespace vrel::gui {

int SCOL(int red, int green, int blue)
{
    Display* display = CurrentDisplay();
    if (!display) return (red << 16) | (green << 8) | blue;

    XColor colour{};
    colour.red = static_cast<unsigned short>(red * 256);
    colour.green = static_cast<unsigned short>(green * 256);
    colour.blue = static_cast<unsigned short>(blue * 256);
    colour.flags = DoRed | DoGreen | DoBlue;
    if (XAllocColor(display, XDefaultColormap(display, 0), &colour))
        return static_cast<int>(colour.pixel);

    // A full colormap: black or white, by perceived brightness.
    int luma = (299 * red + 587 * green + 114 * blue) / 1000;
    return static_cast<int>(luma >= 128 ? XWhitePixel(display, 0) : XBlackPixel(display, 0));
}

} // namespace vrel::gui
