#include "vrel/gui/context/SDrawFont.h"

#include <cstdlib>
#include <memory>

#include <X11/Xlib-xcb.h>
#include <xcb/xcb.h>
#include <xcb/xproto.h>

#include "vrel/gui/XConnection.h"

namespace vrel::gui::context {

namespace {

constexpr char kTail[] = "-*-*-*-*-*-iso8859-1";
constexpr char kLastResort[] = "-adobe-helvetica-bold-r-normal--34-*-*-*-*-*-iso8859-1";

struct FreeDeleter {
    void operator()(void* p) const { std::free(p); }
};

XCharStruct CharStruct(const xcb_charinfo_t& c)
{
    return XCharStruct{c.left_side_bearing, c.right_side_bearing, c.character_width, c.ascent,
                       c.descent,           c.attributes};
}

// The structure Xlib's own query makes, in memory XFreeFontInfo frees.
XFontStruct* FontStruct(Font font, const xcb_query_font_reply_t& r)
{
    auto* fs = static_cast<XFontStruct*>(std::calloc(1, sizeof(XFontStruct)));
    if (!fs) return nullptr;
    fs->fid = font;
    fs->direction = r.draw_direction;
    fs->min_char_or_byte2 = r.min_char_or_byte2;
    fs->max_char_or_byte2 = r.max_char_or_byte2;
    fs->min_byte1 = r.min_byte1;
    fs->max_byte1 = r.max_byte1;
    fs->all_chars_exist = r.all_chars_exist;
    fs->default_char = r.default_char;
    fs->min_bounds = CharStruct(r.min_bounds);
    fs->max_bounds = CharStruct(r.max_bounds);
    fs->ascent = r.font_ascent;
    fs->descent = r.font_descent;
    const int properties = xcb_query_font_properties_length(&r);
    if (properties > 0) {
        fs->properties = static_cast<XFontProp*>(
            std::calloc(static_cast<std::size_t>(properties), sizeof(XFontProp)));
        if (fs->properties) {
            const xcb_fontprop_t* p = xcb_query_font_properties(&r);
            for (int i = 0; i < properties; ++i) fs->properties[i] = {p[i].name, p[i].value};
            fs->n_properties = properties;
        }
    }
    // None when every character has the bounds' metrics, as in Xlib.
    const int chars = xcb_query_font_char_infos_length(&r);
    if (chars > 0) {
        fs->per_char = static_cast<XCharStruct*>(
            std::calloc(static_cast<std::size_t>(chars), sizeof(XCharStruct)));
        if (!fs->per_char) {
            XFreeFontInfo(nullptr, fs, 1);
            return nullptr;
        }
        const xcb_charinfo_t* c = xcb_query_font_char_infos(&r);
        for (int i = 0; i < chars; ++i) fs->per_char[i] = CharStruct(c[i]);
    }
    return fs;
}

} // namespace

void SDrawFont::Load(Display* display, const char* xlfd)
{
    font = XLoadFont(display, xlfd);
    // After the open in the request stream: Xlib hands its queue to the
    // connection before this request goes in.
    asked = display;
    xcb_connection_t* c = XGetXCBConnection(display);
    query = xcb_query_font(c, static_cast<xcb_font_t>(font)).sequence;
    // Sent now: the server answers while the caller goes on, and the
    // answer is in by the time the metrics are needed.
    xcb_flush(c);
}

XFontStruct* SDrawFont::Info() const
{
    if (!asked) return info;
    Display* display = CurrentDisplay();
    // Asked on a connection the toolkit no longer uses: it has no answer to give.
    if (display == asked) {
        xcb_connection_t* c = XGetXCBConnection(display);
        xcb_generic_error_t* error = nullptr;
        const std::unique_ptr<xcb_query_font_reply_t, FreeDeleter> reply(
            xcb_query_font_reply(c, xcb_query_font_cookie_t{static_cast<unsigned>(query)}, &error));
        // A name the server rejected has already been reported, with its open.
        std::free(error);
        if (reply) info = FontStruct(font, *reply);
    }
    asked = nullptr;
    query = 0;
    return info;
}

SDrawFont::SDrawFont(int size, bool bold, bool italic, bool, char const* family)
    : size(size), bold(bold), italic(italic)
{
    Display* display = CurrentDisplay();
    const char* face = family && *family ? family : "helvetica";
    int p = PixelSize(size);

    if (p <= 7) {
        name.Set("-misc-fixed-medium-r-*--");
        name.Append(16, "%i", p);
        name.Append(kTail);
        if (display) Load(display, name.c_str());
        return;
    }
    if (p <= 12) {
        name.Set("-adobe-");
        name.Append(face);
        name.Append(bold ? "-bold" : "-medium");
        name.Append(italic ? "-o-*--" : "-r-*--");
        name.Append(16, "%i", p);
        name.Append(kTail);
        if (display) Load(display, name.c_str());
        return;
    }
    for (int c = p + 4; c >= 13; --c) {
        name.Set("-adobe-");
        name.Append(face);
        name.Append(bold ? "-bold" : "-medium");
        name.Append("-r-normal--");
        name.Append(16, "%i", c);
        name.Append(kTail);
        if (!display) continue;
        info = XLoadQueryFont(display, name.c_str());
        if (info) {
            font = info->fid;
            return;
        }
    }
    if (display) Load(display, kLastResort);
}

SDrawFont::~SDrawFont()
{
    Display* display = CurrentDisplay();
    // Whether the name was accepted decides the close below.
    Info();
    // A name the server rejected leaves an id that was never opened;
    // closing it would only raise a second error, at unload time.
    if (display && font && info) XUnloadFont(display, font);
    // Client memory only: freed with or without a connection.
    if (info) XFreeFontInfo(nullptr, info, 1);
    font = 0;
    info = nullptr;
}

} // namespace vrel::gui::context
