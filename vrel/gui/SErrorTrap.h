// Installs the toolkit's X error handler around a few requests, then puts the previous one back.
#pragma once

#include <X11/Xlib.h>

namespace vrel::gui {

// Errors of the requests made while it lives go to SControl::errorHandler
// (it syncs before and after). Traps are serialised, and the handler that was
// in place before is restored unless somebody else replaced ours meanwhile,
// so the host's handler is the one in place afterwards.
class SErrorTrap {
public:
    explicit SErrorTrap(Display* display);
    ~SErrorTrap();
    SErrorTrap(const SErrorTrap&) = delete;
    SErrorTrap& operator=(const SErrorTrap&) = delete;

    // Syncs and tells whether a request failed.
    bool Failed();

private:
    Display* display;
    XErrorHandler previous = nullptr;
};

} // namespace vrel::gui
