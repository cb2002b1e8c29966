/*
 * Asks the server about a window through XCB and waits for the answer, so an error arrives with
 * its own reply and not through the Xlib handler. Both queries take the same path: check the
 * connection and id, clear SControl::xerror, fetch the reply, pass an error on to
 * SControl::errorHandler, and fill the outputs only when there is a reply.
 */
#include "vrel/gui/SForeignWindow.h"

#include <cstdlib>
#include <memory>

#include <X11/Xlib-xcb.h>
#include <xcb/xcb.h>

#include "vrel/gui/SControl.h"

namespace vrel::gui {

namespace {

// XCB hands out replies and errors from malloc.
struct FreeDeleter {
    void operator()(void* p) const { std::free(p); }
};

// Rebuilds the Xlib form of the error field by field, since SControl::errorHandler takes an
// XErrorEvent.
void Report(Display* display, const xcb_generic_error_t& error)
{
    XErrorEvent e{};
    e.type = 0; // an error, as Xlib hands it to error handlers
    e.display = display;
    e.resourceid = error.resource_id;
    e.serial = error.full_sequence;
    e.error_code = error.error_code;
    e.request_code = error.major_code;
    e.minor_code = static_cast<unsigned char>(error.minor_code);
    SControl::errorHandler(display, &e);
}

// The connection's XCB side, or null when there is none or the id is wider
// than the 32 bits a window id has on the wire.
xcb_connection_t* Connection(Display* display, Window window)
{
    xcb_connection_t* connection = display ? XGetXCBConnection(display) : nullptr;
    // Narrowing must not change the id: 0x100000005 would become 5 and the request would ask about
    // a different window.
    if (!connection || static_cast<xcb_window_t>(window) != window) return nullptr;
    return connection;
}

} // namespace

bool SForeignWindow::Attributes(Display* display, Window window, SForeignAttributes& out)
{
    xcb_connection_t* connection = Connection(display, window);
    if (!connection) return false;
    const auto id = static_cast<xcb_window_t>(window);
    SControl::xerror.store(false, std::memory_order_relaxed);
    xcb_generic_error_t* rawError = nullptr;
    std::unique_ptr<xcb_get_window_attributes_reply_t, FreeDeleter> reply(
        xcb_get_window_attributes_reply(connection, xcb_get_window_attributes(connection, id),
                                        &rawError));
    // Takes ownership only after the reply call has filled rawError.
    std::unique_ptr<xcb_generic_error_t, FreeDeleter> error(rawError);
    if (error) Report(display, *error);
    // A broken connection can yield neither reply nor error; xerror then stays false, so callers
    // must go by the return value.
    if (!reply) return false;
    out.allEventMasks = static_cast<long>(reply->all_event_masks);
    out.doNotPropagateMask = static_cast<long>(reply->do_not_propagate_mask);
    out.overrideRedirect = reply->override_redirect != 0;
    out.saveUnder = reply->save_under != 0;
    return true;
}

bool SForeignWindow::Parent(Display* display, Window window, Window& parent, Window& root)
{
    xcb_connection_t* connection = Connection(display, window);
    if (!connection) return false;
    SControl::xerror.store(false, std::memory_order_relaxed);
    xcb_generic_error_t* rawError = nullptr;
    std::unique_ptr<xcb_query_tree_reply_t, FreeDeleter> reply(xcb_query_tree_reply(
        connection, xcb_query_tree(connection, static_cast<xcb_window_t>(window)), &rawError));
    std::unique_ptr<xcb_generic_error_t, FreeDeleter> error(rawError);
    if (error) Report(display, *error);
    if (!reply) return false;
    // For a root window the parent is 0 (None).
    parent = reply->parent;
    root = reply->root;
    return true;
}

} // namespace vrel::gui
