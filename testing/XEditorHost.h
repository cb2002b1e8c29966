// The host side of an editor window, in the ways real Linux hosts embed and feed a plug-in's editor.
#pragma once

#include <string>

#include <X11/Xlib.h>

#include "testing/EventProcProperty.h"
#include "vst/aeffect.h"

namespace pwtest {

enum class EmbedStyle {
    // Learns the event function from a ReparentNotify on its window and
    // passes it every event of its connection.
    Reparent,
    // Reads the event function of its window's first child right after
    // editOpen and passes it the events of the plug-in's windows.
    FirstChild,
    // Passes no connection and never reads "_XEventProc".
    NullDisplay,
    // A new connection (and window) for every open, closed after editClose.
    NewConnection,
};

// Every style, for suites that run each case the way each host does.
inline constexpr EmbedStyle kEmbedStyles[] = {EmbedStyle::Reparent, EmbedStyle::FirstChild,
                                              EmbedStyle::NullDisplay, EmbedStyle::NewConnection};

const char* StyleName(EmbedStyle style);

// Names each case of a suite instantiated over kEmbedStyles after its style
// (the last argument of INSTANTIATE_TEST_SUITE_P).
struct StyleCaseName {
    template <class ParamInfo>
    std::string operator()(const ParamInfo& info) const
    {
        return StyleName(info.param);
    }
};

class XEditorHost {
public:
    explicit XEditorHost(EmbedStyle style, int x = 0, int y = 0, int width = 450, int height = 192);
    ~XEditorHost();
    XEditorHost(const XEditorHost&) = delete;
    XEditorHost& operator=(const XEditorHost&) = delete;

    // Makes the window (and, per style, the connection) and sends effEditOpen.
    intptr Open(AEffect* effect);
    // effEditClose; then, per style, closes the connection.
    intptr Close(AEffect* effect);
    // The host's loop: reads its connection and feeds the event function.
    void Pump();
    // Destroys the host's window while the editor is still open.
    void DestroyWindow();

    // The children of the host's window, bottom-most first.
    int ChildCount();
    Window FirstChild();
    // The pixel at (x, y) of the host's window as 0xRRGGBB (24-bit visuals).
    unsigned long Pixel(int x, int y);
    // Saves the window's contents as a binary PPM.
    bool SavePpm(const char* path);

    EmbedStyle style;
    int x;
    int y;
    int width;
    int height;
    Display* display = nullptr;
    Window window = 0;
    EventProc proc = nullptr;
    // The first child and its event function as seen right after editOpen.
    Window childAtOpen = 0;
    EventProc procAtOpen = nullptr;
    // Children of the host's window right after editClose returned.
    int childrenAfterClose = -1;

private:
    void Connect();
    void Disconnect();
    void MakeWindow();
};

} // namespace pwtest
