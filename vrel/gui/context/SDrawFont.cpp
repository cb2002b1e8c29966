/*
 * Builds an X font name from a nominal size and loads it, choosing by pixel size. Up to 7 pixels
 * it takes a fixed font, up to 12 the requested family at exactly that size, and above that it
 * searches downwards before using a last resort. A non-null fontStruct is the sign of success.
 */
#include "vrel/gui/context/SDrawFont.h"

#include "vrel/gui/XConnection.h"

namespace vrel::gui::context {

namespace {

constexpr char kTail[] = "-*-*-*-*-*-iso8859-1";
constexpr char kLastResort[] = "-adobe-helvetica-bold-r-normal--34-*-*-*-*-*-iso8859-1";

// XLoadFont returns an id even for a name the server rejects, so only the query's result tells
// whether the font exists.
void LoadAndQuery(Display* display, const char* xlfd, Font& font, XFontStruct*& info)
{
    font = XLoadFont(display, xlfd);
    info = XQueryFont(display, font);
}

} // namespace

SDrawFont::SDrawFont(int size, bool bold, bool italic, bool, char const* family)
    : size(size), bold(bold), italic(italic)
{
    Display* display = CurrentDisplay();
    const char* face = family && *family ? family : "helvetica";
    // Nominal 6 gives 7 pixels, 10 gives 12 and 12 gives 15, one for each branch below.
    int p = PixelSize(size);

    if (p <= 7) {
        name.Set("-misc-fixed-medium-r-*--");
        name.Append(16, "%i", p);
        name.Append(kTail);
        if (display) LoadAndQuery(display, name.c_str(), font, fontStruct);
        return;
    }
    if (p <= 12) {
        name.Set("-adobe-");
        name.Append(face);
        name.Append(bold ? "-bold" : "-medium");
        name.Append(italic ? "-o-*--" : "-r-*--");
        name.Append(16, "%i", p);
        name.Append(kTail);
        if (display) LoadAndQuery(display, name.c_str(), font, fontStruct);
        return;
    }
    // For 15 pixels this tries 19 down to 13. XLoadQueryFont just returns null for a missing name,
    // which makes it fit for probing.
    for (int c = p + 4; c >= 13; --c) {
        name.Set("-adobe-");
        name.Append(face);
        name.Append(bold ? "-bold" : "-medium");
        name.Append("-r-normal--");
        name.Append(16, "%i", c);
        name.Append(kTail);
        if (!display) continue;
        fontStruct = XLoadQueryFont(display, name.c_str());
        if (fontStruct) {
            font = fontStruct->fid;
            return;
        }
    }
    if (display) LoadAndQuery(display, kLastResort, font, fontStruct);
}

SDrawFont::~SDrawFont()
{
    Display* display = CurrentDisplay();
    // A name the server rejected leaves an id that was never opened;
    // closing it would only raise a second error, at unload time.
    if (display && font && fontStruct) XUnloadFont(display, font);
    // Client memory only: freed with or without a connection.
    if (fontStruct) XFreeFontInfo(nullptr, fontStruct, 1);
    font = 0;
    fontStruct = nullptr;
}

} // namespace vrel::gui::context
