#include "vrel/gui/SCursor.h"

#include "vrel/gui/XConnection.h"

namespace vrel::gui {

namespace {

// The arrow: # outline (foreground), o fill (background), . transparent.
// The hot spot is the tip at (0, 0).
constexpr const char* arrow[SCursor::Size] = {
    "#",
    "##",
    "#o#",
    "#oo#",
    "#ooo#",
    "#oooo#",
    "#ooooo#",
    "#oooooo#",
    "#ooooooo#",
    "#oooooooo#",
    "#ooooooooo#",
    "#oooooooooo#",
    "#ooooooooooo#",
    "#oooooooooooo#",
    "#ooooooo#######",
    "#ooo#ooo#",
    "#oo#.#ooo#",
    "#o#..#ooo#",
    "##....#ooo#",
    "#.....#ooo#",
    ".......#ooo#",
    ".......#oo##",
    "........###",
    "",
};

// Rows of 3 bytes, least significant bit first (XBM order).
struct Bits {
    char data[SCursor::Size * SCursor::Size / 8];
};

constexpr Bits Bitmap(bool withFill)
{
    Bits b{};
    for (int row = 0; row < SCursor::Size; ++row)
        for (int col = 0; arrow[row][col]; ++col)
            if (arrow[row][col] == '#' || (withFill && arrow[row][col] == 'o'))
                b.data[row * 3 + col / 8] = static_cast<char>(b.data[row * 3 + col / 8]
                                                              | (1 << (col % 8)));
    return b;
}

constexpr Bits image = Bitmap(false);
constexpr Bits mask = Bitmap(true);

// Frees a pixmap when the scope ends.
class ScopedPixmap {
public:
    ScopedPixmap(Display* d, Pixmap p) : display(d), pixmap(p) {}
    ~ScopedPixmap()
    {
        if (pixmap) XFreePixmap(display, pixmap);
    }
    ScopedPixmap(const ScopedPixmap&) = delete;
    ScopedPixmap& operator=(const ScopedPixmap&) = delete;

    Display* display;
    Pixmap pixmap;
};

} // namespace

SCursor::~SCursor()
{
    Display* d = Connection();
    if (cursor && d) {
        if (window) XUndefineCursor(d, window);
        XFreeCursor(d, cursor);
    }
    cursor = 0;
    if (d) XFlush(d);
}

Display* SCursor::Connection() const
{
    if (display) return Usable(display) ? display : nullptr;
    return CurrentDisplay();
}

void SCursor::Set()
{
    Display* d = Connection();
    if (d && window && cursor) XDefineCursor(d, window, cursor);
}

void SCursor::Free()
{
    Display* d = Connection();
    if (!d || !window) return;
    if (cursor) XUndefineCursor(d, window);
    XFlush(d);
    invisible = false;
}

bool SCursor::CreateDefault()
{
    Display* d = CurrentDisplay();
    if (!d) return false;
    const int screen = DefaultScreen(d);
    const Colormap colormap = DefaultColormap(d, screen);
    XColor orange{};
    orange.red = 0xff00;
    orange.green = 0x7f00;
    orange.blue = 0;
    orange.flags = DoRed | DoGreen | DoBlue;
    // The cursor takes the colour's components; a full colormap changes nothing.
    XAllocColor(d, colormap, &orange);
    XColor black{};
    black.pixel = BlackPixel(d, screen);
    XQueryColor(d, colormap, &black);

    const Window root = RootWindow(d, screen);
    ScopedPixmap source(d, XCreateBitmapFromData(d, root, image.data, Size, Size));
    ScopedPixmap shape(d, XCreateBitmapFromData(d, root, mask.data, Size, Size));
    if (!source.pixmap || !shape.pixmap) return false;
    if (cursor && display) XFreeCursor(display, cursor);
    cursor = XCreatePixmapCursor(d, source.pixmap, shape.pixmap, &black, &orange, 0, 0);
    display = d;
    invisible = false;
    return cursor != 0;
}

} // namespace vrel::gui
