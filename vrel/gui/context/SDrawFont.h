// An X core font chosen from a nominal size, shared through the font list.
#pragma once

#include <X11/Xlib.h>

#include <cstdint>

#include "vrel/data/datastring.h"

namespace vrel::gui::context {

class SDrawFont {
public:
    // The fourth flag is accepted and ignored; family is not used by any
    // caller and, when given, only replaces the Helvetica family name.
    SDrawFont(int size, bool bold, bool italic, bool fourth = false, char const* family = nullptr);
    ~SDrawFont();
    SDrawFont(const SDrawFont&) = delete;
    SDrawFont& operator=(const SDrawFont&) = delete;

    // Pixel size of the X font name for a nominal size.
    static int PixelSize(int size) { return size + (size >> 2); }

    // The metrics (ascent, descent, widths); null when loading failed. The
    // first call waits for the server's answer, asked for at construction.
    XFontStruct* Info() const;

    int size;
    vrel::data::datastring<32, char> name;
    bool bold;
    bool italic;
    Font font = 0;

private:
    // Opens the font and asks for its metrics without waiting for them:
    // the fonts made while a panel is built are answered in one round trip.
    void Load(Display* display, const char* xlfd);

    mutable XFontStruct* info = nullptr;
    // The connection the metrics were asked on and the request's number;
    // 0 when nothing is awaited.
    mutable Display* asked = nullptr;
    mutable std::uint64_t query = 0;
};

} // namespace vrel::gui::context
