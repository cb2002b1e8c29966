#include "vrel/gui/SCursor.h"

#include "vrel/gui/SCOL.h"
#include "vrel/gui/XConnection.h"

// Last: its macros clash with the standard library headers.
#include <X11/Xlibint.h>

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

// Sets one bit for each drawn cell; dots and cells past the end of a row stay 0. Row 2, "#o#",
// gives 5 without the fill and 7 with it, so the mask covers outline and fill while the image
// marks the outline alone.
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
    // A copy would free the same pixmap a second time.
    ScopedPixmap(const ScopedPixmap&) = delete;
    ScopedPixmap& operator=(const ScopedPixmap&) = delete;

    Display* display;
    Pixmap pixmap;
};

// Xlib hands every depth-1 pixmap, bitmap image and bitmap cursor to
// libXcursor, which it loads for that: the library asks the server about
// RENDER (round trips) and looks the shape up in the cursor themes on disk.
// The arrow needs none of it, so its pixmaps and the cursor are made with
// the protocol's own requests, and the bits are drawn with a GC. (The
// request macros name the connection `dpy`.)
Pixmap CreateBitmap(Display* dpy, Window root, const Bits& bits)
{
    Pixmap pixmap;
    {
        LockDisplay(dpy);
        xCreatePixmapReq* req;
        GetReq(CreatePixmap, req);
        req->pid = pixmap = XAllocID(dpy);
        req->drawable = root;
        req->width = SCursor::Size;
        req->height = SCursor::Size;
        req->depth = 1;
        UnlockDisplay(dpy);
        SyncHandle();
    }
    GC gc = XCreateGC(dpy, pixmap, 0, nullptr);
    XSetForeground(dpy, gc, 0);
    XFillRectangle(dpy, pixmap, gc, 0, 0, SCursor::Size, SCursor::Size);
    XSetForeground(dpy, gc, 1);
    XPoint points[SCursor::Size * SCursor::Size];
    int count = 0;
    for (int row = 0; row < SCursor::Size; ++row)
        for (int col = 0; col < SCursor::Size; ++col)
            if (bits.data[row * 3 + col / 8] & (1 << (col % 8)))
                points[count++] = {static_cast<short>(col), static_cast<short>(row)};
    XDrawPoints(dpy, pixmap, gc, points, count, CoordModeOrigin);
    XFreeGC(dpy, gc);
    return pixmap;
}

Cursor CreateCursor(Display* dpy, Pixmap source, Pixmap shape, const XColor& fore,
                    const XColor& back)
{
    Cursor cursor;
    LockDisplay(dpy);
    xCreateCursorReq* req;
    GetReq(CreateCursor, req);
    req->cid = cursor = XAllocID(dpy);
    req->source = source;
    req->mask = shape;
    req->foreRed = fore.red;
    req->foreGreen = fore.green;
    req->foreBlue = fore.blue;
    req->backRed = back.red;
    req->backGreen = back.green;
    req->backBlue = back.blue;
    req->x = 0;
    req->y = 0;
    UnlockDisplay(dpy);
    SyncHandle();
    return cursor;
}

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

// Detaches the cursor but keeps it on the server, so Set can define it again.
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
    const Visual* visual = DefaultVisual(d, screen);
    XColor orange{};
    orange.red = 0xff00;
    orange.green = 0x7f00;
    orange.blue = 0;
    orange.flags = DoRed | DoGreen | DoBlue;
    XColor black{};
    // The cursor takes the colours' components as the screen shows them: a
    // TrueColor visual tells them without a request; elsewhere the server
    // does (a full colormap changes nothing).
    if (!ComputeTrueColour(visual, orange)) XAllocColor(d, colormap, &orange);
    if (!ComputeTrueColour(visual, black)) {
        black.pixel = BlackPixel(d, screen);
        XQueryColor(d, colormap, &black);
    }

    const Window root = RootWindow(d, screen);
    ScopedPixmap source(d, CreateBitmap(d, root, image));
    ScopedPixmap shape(d, CreateBitmap(d, root, mask));
    if (cursor && display) XFreeCursor(display, cursor);
    cursor = CreateCursor(d, source.pixmap, shape.pixmap, black, orange);
    display = d;
    invisible = false;
    return cursor != 0;
}

} // namespace vrel::gui
