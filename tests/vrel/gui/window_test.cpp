// Windows of controls: creation, visibility, reparenting, focus, geometry, shape, containers, clean-up.
#include <gtest/gtest.h>

#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <X11/extensions/shape.h>

#include <cstdio>
#include <cstdlib>
#include <unistd.h>
#include <string>

#include "Fixture.h"

using namespace pwtest;
using namespace vrel::gui;

namespace {

// Checks the toolkit's window handling against the X server itself: map state, parent, focus,
// geometry, shape and properties are read back with Xlib and compared with what the control
// believes. Tests act on a control, pump the host so that the server's notifications are
// dispatched, then look at both sides. Others build events by hand and pass them to Dispatch, or
// count requests to show that a call sent none. Probes record the painting and mouse calls they
// get, and tests that change global state, such as the error handler or the capture, put it back.
int MapState(Display* d, Window w)
{
    XWindowAttributes attrs{};
    XGetWindowAttributes(d, w, &attrs);
    return attrs.map_state;
}

// Xlib allocates the list of children even though just the parent is wanted, so it has to be
// freed; it is null for a window without children. The result stays 0 if the query fails.
Window ParentOf(Display* d, Window w)
{
    Window root = 0;
    Window parent = 0;
    Window* children = nullptr;
    unsigned count = 0;
    XQueryTree(d, w, &root, &parent, &children, &count);
    if (children) XFree(children);
    return parent;
}

// Global because an X error handler is a plain function with no argument for user data.
int ErrorsSeen = 0;
// Returning lets the program go on, whereas Xlib's default handler ends the process.
int HostHandler(Display*, XErrorEvent*)
{
    ++ErrorsSeen;
    return 0;
}

} // namespace

TEST_F(ToolkitTest, NewControlIsHiddenUntilShown)
{
    Probe c(&globals, panel, 60, "new", 0, 0, 0, 20, 20, 0, false);
    host.Pump();
    EXPECT_FALSE(c.HasState(stateVisible));
    EXPECT_EQ(MapState(host.display, c.window), IsUnmapped);
    // Compares the whole state, so any further bit set by the constructor would fail too.
    EXPECT_EQ(c.State(), stateEnabled | stateInitial);
    EXPECT_EQ(c.parentWindow, panel->window);
}

TEST_F(ToolkitTest, ShowAndHideSendRequestsOnlyWhenNeeded)
{
    // The serial number of the next request; if it is the same after a call, that call sent
    // nothing to the server.
    unsigned long before = XNextRequest(host.display);
    a->Show();
    EXPECT_EQ(XNextRequest(host.display), before) << "Show on a visible control";

    a->Hide();
    EXPECT_FALSE(a->HasState(stateVisible));
    host.Pump();
    EXPECT_EQ(MapState(host.display, a->window), IsUnmapped);
    // Taken again, because hiding the control and reading its map state have sent requests since.
    before = XNextRequest(host.display);
    a->Hide();
    EXPECT_EQ(XNextRequest(host.display), before) << "Hide on a hidden control";

    a->Show();
    host.Pump();
    EXPECT_TRUE(a->HasState(stateVisible));
    EXPECT_EQ(MapState(host.display, a->window), IsViewable);
    EXPECT_GE(a->draws, 1) << "Show requests a repaint";

    // The server's unmap and map notifications keep the bit in step.
    XUnmapWindow(host.display, a->window);
    host.Pump();
    EXPECT_FALSE(a->HasState(stateVisible));
    XMapWindow(host.display, a->window);
    host.Pump();
    EXPECT_TRUE(a->HasState(stateVisible));
}

TEST_F(ToolkitTest, ReparentKeepsVisibilityAndPosition)
{
    // A plain X window that no control belongs to, used as a foreign parent.
    Window holder = XCreateSimpleWindow(host.display, DefaultRootWindow(host.display), 0, 0, 500,
                                        400, 0, 0, 0);
    panel->Reparent(static_cast<int>(holder));
    host.Pump();
    EXPECT_EQ(ParentOf(host.display, panel->window), holder);
    EXPECT_EQ(panel->parentWindow, holder);
    EXPECT_TRUE(panel->HasState(stateVisible));

    a->Hide();
    // Window 0 stands for the root window, and a hidden control has to stay hidden through the
    // move.
    a->Reparent(0);
    host.Pump();
    EXPECT_EQ(ParentOf(host.display, a->window), DefaultRootWindow(host.display));
    EXPECT_FALSE(a->HasState(stateVisible));

    // The panel must leave holder before it is destroyed, since X destroys a window's children
    // along with it.
    panel->Reparent(static_cast<int>(host.top));
    host.Pump();
    EXPECT_EQ(ParentOf(host.display, panel->window), host.top);
    XDestroyWindow(host.display, holder);
}

TEST_F(ToolkitTest, FocusTakenAndGivenBack)
{
    // Gives the focus a known owner first, so that the window the control remembers can be
    // predicted.
    XSetInputFocus(host.display, host.top, RevertToNone, CurrentTime);
    host.Pump();
    a->Focus(true);
    host.Pump();
    EXPECT_EQ(a->previousFocus, host.top);
    EXPECT_TRUE(a->HasState(stateFocussed));
    Window focus = 0;
    int revert = 0;
    XGetInputFocus(host.display, &focus, &revert);
    EXPECT_EQ(focus, a->window);

    // Already focussed: the remembered window stays.
    a->Focus(true);
    EXPECT_EQ(a->previousFocus, host.top);

    // Giving back while another window has the focus does nothing.
    XSetInputFocus(host.display, b->window, RevertToNone, CurrentTime);
    host.Pump();
    EXPECT_FALSE(a->HasState(stateFocussed));
    a->Focus(false);
    XGetInputFocus(host.display, &focus, &revert);
    EXPECT_EQ(focus, b->window);

    // The focus is taken from b this time, so the remembered window is now b and giving back leads
    // there instead of to host.top.
    a->Focus(true);
    host.Pump();
    a->Focus(false);
    host.Pump();
    XGetInputFocus(host.display, &focus, &revert);
    EXPECT_EQ(focus, b->window);
}

TEST_F(ToolkitTest, GeometryFollowsServer)
{
    // The control is 100 wide, so right becomes 30 + 100 = 130. It is read without a pump: the
    // rectangle changes at once and does not wait for the server.
    a->SetPosition(30, 40);
    EXPECT_EQ(a->Rect().left, 30);
    EXPECT_EQ(a->Rect().right, 130);
    // Move is relative and SetPosition absolute: 30 + 5 = 35 and 40 - 10 = 30. With the size 60 x
    // 25 the far edges are 95 and 55.
    a->Move(5, -10);
    a->SetSize(60, 25);
    host.Pump();
    EXPECT_EQ(a->Rect().left, 35);
    EXPECT_EQ(a->Rect().top, 30);
    EXPECT_EQ(a->Rect().right, 95);
    EXPECT_EQ(a->Rect().bottom, 55);
    EXPECT_EQ(a->client.right, 60);
    EXPECT_EQ(a->client.bottom, 25);

    // Another client moves the window: the configure notifications win.
    XMoveResizeWindow(host.display, a->window, 1, 2, 70, 80);
    XMoveResizeWindow(host.display, a->window, 3, 4, 50, 60);
    host.Pump();
    // The later of the two changes counts: 3 + 50 = 53 and 4 + 60 = 64.
    EXPECT_EQ(a->Rect().left, 3);
    EXPECT_EQ(a->Rect().top, 4);
    EXPECT_EQ(a->Rect().right, 53);
    EXPECT_EQ(a->Rect().bottom, 64);
    EXPECT_EQ(a->client.bottom, 60);
}

TEST_F(ToolkitTest, RemoveWithDuplicateIds)
{
    Probe* first = Child(77, 0, 100, 10, 10);
    Probe* second = Child(77, 20, 100, 10, 10);
    Probe* third = Child(78, 40, 100, 10, 10);
    // The first two new children share id 77, so the entry has to be found by its pointer. With a
    // and b there were five children, and the other four keep their order. Passing false leaves
    // the object to the test, which deletes it below.
    panel->Remove(first, false);
    ASSERT_EQ(panel->children.size(), 4u);
    EXPECT_EQ(panel->children[0].control, a);
    EXPECT_EQ(panel->children[1].control, b);
    EXPECT_EQ(panel->children[2].control, second);
    EXPECT_EQ(panel->children[3].control, third);
    delete first;

    // Removing and deleting the second child of an id leaves no dangling entry.
    Probe* again = Child(78, 60, 100, 10, 10);
    panel->Remove(again, true);
    ASSERT_EQ(panel->children.size(), 4u);
    EXPECT_EQ(panel->children[3].control, third);
    EXPECT_EQ(panel->lowestId, 10);
    // Id 78 still belongs to third, so the upper bound must not drop although a control with that
    // id has just gone.
    EXPECT_EQ(panel->highestId, 78);

    // A control that is no child changes nothing.
    Probe stranger(&globals, nullptr, 10, "stranger", 0, 0, 0, 5, 5, 0, false);
    panel->Remove(&stranger, false);
    EXPECT_EQ(panel->children.size(), 4u);
    EXPECT_TRUE(panel->style & styleHasChildren);
}

TEST_F(ToolkitTest, SubcontrolTests)
{
    // A child of a, so the panel reaches it just through its own child.
    Probe* inner = Child(90, 0, 0, 5, 5, 0, a);
    // The suffix picks the overload: an unsigned argument is a control id, an int is a window.
    EXPECT_TRUE(panel->IsSubcontrol(90u));
    EXPECT_FALSE(b->IsSubcontrol(90u));
    EXPECT_TRUE(panel->IsSubcontrol(static_cast<int>(panel->window)));
    // The window form hands the value to the children's id test.
    EXPECT_TRUE(panel->IsSubcontrol(90));
    // The number of the inner window is neither the panel's own window nor an id in the tree.
    EXPECT_FALSE(panel->IsSubcontrol(static_cast<int>(inner->window)));
}

TEST_F(ToolkitTest, RoundShape)
{
    int bounding = 0;
    int dummy = 0;
    ASSERT_TRUE(XShapeQueryExtension(host.display, &bounding, &dummy));
    auto rects = [&](Window w) {
        int count = 0;
        int ordering = 0;
        // A shaped window is described by several rectangles, a plain one by a single rectangle.
        // The list belongs to the caller and is freed; the count is all that is needed.
        XRectangle* r = XShapeGetRectangles(host.display, w, ShapeBounding, &count, &ordering);
        if (r) XFree(r);
        return count;
    };
    a->SetRoundShape(true);
    EXPECT_GT(rects(a->window), 1) << "corners cut out";
    a->SetRoundShape(false);
    EXPECT_EQ(rects(a->window), 1);

    // The narrow edge case, 3 pixels wide: the count does not matter here, the calls just have to
    // go through.
    Probe* narrow = Child(91, 0, 0, 3, 20);
    narrow->SetRoundShape(true);
    host.Pump();
    EXPECT_GE(rects(narrow->window), 0);
}

TEST_F(ToolkitTest, PropertiesAndHintsOfWindowKinds)
{
    // A window manager that knows the Motif hints has created their atom.
    const Atom motif = XInternAtom(host.display, "_MOTIF_WM_HINTS", False);
    Probe popup(&globals, nullptr, 95, "Popup Title", stylePopup | styleInRoot, 0, 0, 50, 40, 0,
                false);
    host.Pump();
    char* title = nullptr;
    ASSERT_TRUE(XFetchName(host.display, popup.window, &title));
    EXPECT_STREQ(title, "Popup Title");
    XFree(title);
    XSizeHints hints{};
    long supplied = 0;
    ASSERT_TRUE(XGetWMNormalHints(host.display, popup.window, &hints, &supplied));
    // One lower and one upper limit, both taken from the window's own size of 50 x 40.
    EXPECT_EQ(hints.min_width, 50);
    EXPECT_EQ(hints.max_height, 40);
    Atom* protocols = nullptr;
    int count = 0;
    ASSERT_TRUE(XGetWMProtocols(host.display, popup.window, &protocols, &count));
    ASSERT_EQ(count, 1);
    // With this protocol a window manager asks the window to close by a message instead of cutting
    // the client's connection.
    EXPECT_EQ(protocols[0], XInternAtom(host.display, "WM_DELETE_WINDOW", False));
    XFree(protocols);
    EXPECT_EQ(ParentOf(host.display, popup.window), DefaultRootWindow(host.display));
    XWindowAttributes attrs{};
    XGetWindowAttributes(host.display, popup.window, &attrs);
    EXPECT_TRUE(attrs.override_redirect);
    // This field holds what the test's own connection selected on the window; a child control,
    // checked further down, selects a different set.
    EXPECT_EQ(attrs.your_event_mask, 0x228000);

    Atom type = 0;
    int format = 0;
    unsigned long items = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    ASSERT_EQ(XGetWindowProperty(host.display, popup.window, motif, 0, 8, False, AnyPropertyType,
                                 &type, &format, &items, &after, &data),
              Success);
    ASSERT_EQ(items, 4u);
    // Xlib returns 32-bit properties as an array of long, even where long has 64 bits, so the data
    // must be read through a long pointer.
    const long* hintsData = reinterpret_cast<long*>(data);
    EXPECT_EQ(type, motif);
    EXPECT_EQ(hintsData[0], 2);
    EXPECT_EQ(hintsData[2], 0);
    XFree(data);

    XGetWindowAttributes(host.display, a->window, &attrs);
    EXPECT_EQ(attrs.your_event_mask, 0x163a07f);
    EXPECT_FALSE(XFetchName(host.display, a->window, &title)) << "children carry no title";
}

TEST_F(ToolkitTest, CleanUpOnceAndReleasesCapture)
{
    Probe* c = Child(96, 0, 100, 20, 20, styleCapture);
    host.Pump();
    Dispatch(ButtonEvent(ButtonPress, c->window, 1, 100));
    // The capture has to be held at this point, or finding it released below would prove nothing.
    ASSERT_EQ(capture.load(), c);
    c->CleanUp();
    EXPECT_EQ(capture.load(), nullptr);
    EXPECT_TRUE(c->cleaned);
    EXPECT_EQ(c->input, nullptr);
    EXPECT_EQ(c->drawing, nullptr);
    // The second call finds input and drawing already null and must cope with that.
    c->CleanUp();
    EXPECT_TRUE(c->cleaned);
    // Events for a cleaned control have no input record to work on.
    EXPECT_EQ(Dispatch(ButtonEvent(ButtonPress, c->window, 1, 200)), 0);
}

TEST_F(ToolkitTest, CleanRessourcesOfPopupEmptiesIt)
{
    auto* popup = new Probe(&globals, nullptr, 97, "popup", stylePopup, 0, 0, 50, 40,
                            static_cast<int>(host.top), false);
    Probe* inside = Child(98, 0, 0, 10, 10, 0, popup);
    // Copied before the clean-up, for the late event sent to this window below.
    const Window insideWindow = inside->window;
    popup->CleanRessources();
    EXPECT_EQ(popup->window, 0u);
    EXPECT_TRUE(popup->children.empty());
    // An event for a window whose control is gone is not handled, so the dispatch returns 0.
    EXPECT_EQ(Dispatch(ButtonEvent(ButtonPress, insideWindow, 1, 100)), 0);
    delete popup; // no second destruction of window 0
    host.Pump();
}

TEST_F(ToolkitTest, ErrorHandlerReportsAndHostHandlerStays)
{
    // Lets errors of earlier requests arrive before HostHandler is installed, so that they are not
    // counted as its own.
    XSync(host.display, False);
    // The handler replaced here is kept and installed again by the last check, which uses the
    // returned previous handler to see that HostHandler was still in place.
    XErrorHandler original = XSetErrorHandler(&HostHandler);
    ErrorsSeen = 0;
    // A writable array, because mkstemp replaces the X characters in place.
    char path[] = "/tmp/pw-xerror-XXXXXX";
    int fd = mkstemp(path);
    ASSERT_GE(fd, 0);
    // Sends text still in the buffer to the real stderr before descriptor 2 is pointed at the
    // file.
    fflush(stderr);
    int saved = dup(2);
    dup2(fd, 2);
    // Inheriting from a window that does not exist fails under the trap.
    a->Inherit(0x7ffffff0);
    // Flushes while descriptor 2 still leads to the file; after the dup2 below, the buffered text
    // would go to the real stderr.
    fflush(stderr);
    dup2(saved, 2);
    close(saved);

    std::string text;
    char buffer[4096];
    // The duplicated descriptors share one file offset, which the writing has moved to the end, so
    // reading must go back to the start.
    lseek(fd, 0, SEEK_SET);
    for (ssize_t n; (n = read(fd, buffer, sizeof buffer)) > 0;)
        text.append(buffer, static_cast<std::size_t>(n));
    close(fd);
    unlink(path);

    EXPECT_TRUE(SControl::xerror.load());
    EXPECT_EQ(ErrorsSeen, 0) << "the toolkit's own request failed under its own handler";
    EXPECT_NE(text.find("XError Message: BadWindow"), std::string::npos) << text;
    EXPECT_NE(text.find("XError Message: (X_GetWindowAttributes)"), std::string::npos) << text;
    // 3 is the protocol's number for the GetWindowAttributes request named in the line before, and
    // the XID below is 0x7ffffff0 in decimal.
    EXPECT_NE(text.find("XError Message: Request=3\n"), std::string::npos) << text;
    EXPECT_NE(text.find("XError Message: XID=2147483632\n"), std::string::npos) << text;

    // The host's handler is back in place.
    EXPECT_EQ(XSetErrorHandler(original), &HostHandler);
}

TEST_F(ToolkitTest, FocusLossDropsCaptureOfPopupsOnly)
{
    Probe* popup = Child(110, 0, 0, 30, 30, stylePopup | styleCapture | styleFullInput);
    Probe* plain = Child(111, 40, 0, 30, 30, styleCapture);
    host.Pump();
    for (Probe* c : {popup, plain}) {
        Dispatch(ButtonEvent(ButtonPress, c->window, 1, 100));
        ASSERT_EQ(capture.load(), c);
        // Empties the record of mouse calls after the press, so that what is found later comes
        // from the two focus events.
        c->Clear();
        XEvent e{};
        e.xfocus.type = FocusIn;
        e.xfocus.window = c->window;
        Dispatch(e);
        EXPECT_TRUE(c->HasState(stateFocussed));
        e.xfocus.type = FocusOut;
        Dispatch(e);
        EXPECT_FALSE(c->HasState(stateFocussed));
        if (c == popup) {
            // The popup loses the capture with the focus and is told so by a single msCaptured
            // call.
            EXPECT_EQ(capture.load(), nullptr);
            EXPECT_EQ(c->Codes(), std::vector<int>{context::msCaptured});
        } else {
            // A control that is no popup keeps the capture and hears nothing, so the test releases
            // it by hand and leaves none behind.
            EXPECT_EQ(capture.load(), c);
            EXPECT_TRUE(c->mouse.empty());
            c->MouseReleaseCapture();
        }
    }
}

TEST_F(ToolkitTest, MinimizeAsksWindowManagerForState)
{
    // With no window manager running, the test host takes its place.
    Window root = DefaultRootWindow(host.display);
    // X lets one client at a time select this mask on the root, and requests to the window manager
    // are sent to its holder.
    XSelectInput(host.display, root, SubstructureRedirectMask);
    // The atom exists once a window manager (here: the test) knows it.
    const Atom changeState = XInternAtom(host.display, "WM_CHANGE_STATE", False);
    XSync(host.display, False);
    Probe popup(&globals, nullptr, 112, "popup", stylePopup | styleInRoot, 0, 0, 20, 20, 0, false);
    std::vector<long> states;
    // True asks for NormalState and false for IconicState, in the order of the list expected at
    // the end.
    for (bool normal : {true, false}) {
        popup.WindowMinimize(normal);
        // Waits until the server has handled the message, so that it is already queued for the
        // check that follows.
        XSync(host.display, False);
        XEvent e;
        // Picks out client messages that name the popup and leaves other events in the queue.
        while (XCheckTypedWindowEvent(host.display, popup.window, ClientMessage, &e))
            if (e.xclient.message_type == changeState) states.push_back(e.xclient.data.l[0]);
    }
    // Gives the window manager's role up again, so the root does not stay redirected to this
    // connection.
    XSelectInput(host.display, root, NoEventMask);
    EXPECT_EQ(states, (std::vector<long>{NormalState, IconicState}));
}
