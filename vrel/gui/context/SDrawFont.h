// An X core font chosen from a nominal size, shared through the font list.
#pragma once

#include <X11/Xlib.h>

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

    int size;
    vrel::data::datastring<32, char> name;
    bool bold;
    bool italic;
    Font font = 0;
    XFontStruct* fontStruct = nullptr;
};

} // namespace vrel::gui::context
