#include "vrel/gui/context/SDrawBitmap.h"

#include <X11/xpm.h>

#include "vrel/gui/SCOL.h"
#include "vrel/gui/XConnection.h"

namespace vrel::gui::context {

namespace {
// The image's colours come from SCOL, which keeps the pixels of the
// plug-in's own connection: a second panel's title costs no round trip per
// colour. "#RRGGBB" names are parsed without the server.
int AllocateColour(Display* display, Colormap colormap, char* name, XColor* colour, void*)
{
    if (name && !XParseColor(display, colormap, name, colour)) return 0;
    colour->pixel = static_cast<unsigned long>(static_cast<unsigned>(
        vrel::gui::SCOL(colour->red >> 8, colour->green >> 8, colour->blue >> 8)));
    return 1;
}

// The pixels are shared through SCOL; nobody frees them one by one.
int KeepColours(Display*, Colormap, Pixel*, int, void*)
{
    return 0;
}
} // namespace

SDrawBitmap::~SDrawBitmap()
{
    Display* display = CurrentDisplay();
    if (pixmap && display) XFreePixmap(display, pixmap);
    pixmap = 0;
}

void SDrawBitmap::Create(void* xpm, int w, int h, bool f)
{
    if (pixmap) return;
    flag = f;
    width = w;
    height = h;
    Display* display = CurrentDisplay();
    if (!display) return;
    Window root = XDefaultRootWindow(display);
    int depth = XDefaultDepth(display, XDefaultScreen(display));

    if (!xpm) {
        if (w > 0 && h > 0)
            pixmap = XCreatePixmap(display, root, static_cast<unsigned>(w),
                                   static_cast<unsigned>(h), static_cast<unsigned>(depth));
        return;
    }

    XpmAttributes attributes{};
    // No closeness: the allocation below never fails, and asking for one
    // has the library read the whole colour map first, a round trip.
    attributes.valuemask = XpmReturnInfos | XpmAllocColor | XpmFreeColors;
    attributes.alloc_color = &AllocateColour;
    attributes.free_colors = &KeepColours;
    // No shape-mask return: transparency is not used, and a mask pixmap
    // nobody keeps would never be freed.
    int result = XpmCreatePixmapFromData(display, root, static_cast<char**>(xpm), &pixmap, nullptr,
                                         &attributes);
    if (result == XpmSuccess) {
        width = static_cast<int>(attributes.width);
        height = static_cast<int>(attributes.height);
    } else {
        width = 1;
        height = 1;
    }
    XpmFreeAttributes(&attributes);
}

} // namespace vrel::gui::context
