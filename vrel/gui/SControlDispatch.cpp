// SControl::eventProc: turns the X events of the toolkit's windows into control calls.
#include <cstdio>

#include <X11/Xutil.h>
#include <X11/keysym.h>

#include "editor/SGlobals.h"
#include "vrel/gui/SAtoms.h"
#include "vrel/gui/SControl.h"
#include "vrel/gui/SCursor.h"
#include "vrel/gui/SToolTip.h"
#include "vrel/gui/SToolTipData.h"
#include "vrel/gui/SInput.h"
#include "vrel/gui/SLiveControls.h"
#include "vrel/gui/XConnection.h"
#include "vrel/threading/Relaxed.h"

namespace vrel::gui {

using namespace context;

namespace {

// The limit itself still counts: presses at 1000 and 1359 ms make a double click, presses at 1000
// and 1360 ms do not.
constexpr unsigned doubleClickMs = 359;
// Request codes from here on belong to extensions, which the error database
// does not name.
constexpr int firstExtensionRequest = 128;

// The default cursor of the control's record (the editor's or a dialog's)
// is defined and removed as the pointer moves.
bool HasDefaultCursor(const SControl* c)
{
    // Both the record and its cursor may be null. CursorSet and CursorFree do nothing in that
    // case, so callers need no test of their own.
    return c->globals && c->globals->defaultCursor;
}
void CursorSet(SControl* c)
{
    if (HasDefaultCursor(c)) c->globals->defaultCursor->Set();
}
void CursorFree(SControl* c)
{
    if (HasDefaultCursor(c)) c->globals->defaultCursor->Free();
}

int ModifierMask(const bool* s)
{
    // Built from the control's own flags, not from the event's state field, which X fills with the
    // modifiers as they were before the event.
    return (s[msShift] ? modShift : 0) | (s[msControl] ? modControl : 0) | (s[msAlt] ? modAlt : 0);
}

// The code is one of the toolkit's key constants, a character or a raw keysym; the kind tells the
// receiver which way to read it.
struct KeyMapping {
    int code;
    int kind;
};

// Named keys are matched first, then the contiguous keypad and function key ranges, and whatever
// is left passes through as a character. Left and right modifiers share a code, as do the main and
// keypad versions of the editing keys.
KeyMapping MapKey(KeySym sym)
{
    switch (sym) {
    case XK_Shift_L:
    case XK_Shift_R:
        return {keyShift, keyModifier};
    case XK_Control_L:
    case XK_Control_R:
        return {keyControl, keyModifier};
    case XK_Alt_L:
    case XK_Alt_R:
        return {keyAlt, keyModifier};
    case XK_Return:
    case XK_KP_Enter:
        return {keyReturn, keyEditing};
    case XK_Escape:
        return {keyEscape, keyEditing};
    case XK_Tab:
    case XK_KP_Tab:
        return {keyTab, keyEditing};
    case XK_BackSpace:
        return {keyBackSpace, keyEditing};
    case XK_Delete:
    case XK_KP_Delete:
        return {keyDelete, keyEditing};
    case XK_Insert:
    case XK_KP_Insert:
        return {keyInsert, keyEditing};
    case XK_Up:
    case XK_KP_Up:
        return {keyUp, keyEditing};
    case XK_Down:
    case XK_KP_Down:
        return {keyDown, keyEditing};
    case XK_Left:
    case XK_KP_Left:
        return {keyLeft, keyEditing};
    case XK_Right:
    case XK_KP_Right:
        return {keyRight, keyEditing};
    case XK_Prior:
    case XK_KP_Prior:
        return {keyPageUp, keyEditing};
    case XK_Next:
    case XK_KP_Next:
        return {keyPageDown, keyEditing};
    case XK_Home:
    case XK_KP_Home:
        return {keyHome, keyEditing};
    case XK_End:
    case XK_KP_End:
        return {keyEnd, keyEditing};
    case XK_Caps_Lock:
        return {keyCapsLock, keyEditing};
    case XK_Print:
        return {keyPrint, keyEditing};
    case XK_Pause:
    case XK_Break:
        return {keyPause, keyEditing};
    // Keypad space and equals lie outside the two contiguous keypad ranges handled below, so they
    // need cases of their own.
    case XK_KP_Space:
        return {' ', keyCharacter};
    case XK_KP_Equal:
        return {'=', keyCharacter};
    default:
        break;
    }
    // These keysyms follow the ASCII order of the characters, so an offset is enough:
    // XK_KP_Subtract is 3 past XK_KP_Multiply, and '*' + 3 = 42 + 3 = 45, which is '-'.
    if (sym >= XK_KP_Multiply && sym <= XK_KP_Divide) // * + , - . /
        return {static_cast<int>('*' + (sym - XK_KP_Multiply)), keyCharacter};
    if (sym >= XK_KP_0 && sym <= XK_KP_9)
        return {static_cast<int>('0' + (sym - XK_KP_0)), keyCharacter};
    // Function keys keep their keysym as the code. The keypad's F1 to F4 form a separate range and
    // stay distinct from the main ones.
    if ((sym >= XK_KP_F1 && sym <= XK_KP_F4) || (sym >= XK_F1 && sym <= XK_F24))
        return {static_cast<int>(sym), keyFunction};
    // Latin-1 keysyms equal their character codes, so XK_a arrives as 97, 'a'. Other unmatched
    // keysyms also go out as keyCharacter, with codes beyond that range.
    return {static_cast<int>(sym), keyCharacter};
}

// Input goes to the control holding the capture, if any, else to the
// control under the event.
SControl* InputTarget(SControl* c)
{
    // Loaded once into a local: another thread may clear the capture between a test and a second
    // read.
    SControl* held = capture.load();
    return held ? held : c;
}

// The event's position in the target's window. A drag read late was not yet
// captured when the server made its events: those past the pressed window
// went to the window under the pointer, in that window's coordinates.
Point InTarget(const SControl* c, const SControl* target, int x, int y, int rootX, int rootY)
{
    if (target == c || !target->input) return Point{x, y};
    return Point{rootX - target->input->originX, rootY - target->input->originY};
}

int OnKey(SControl* c, XKeyEvent& e)
{
    if (!c->Enabled()) return 1;
    SControl* target = InputTarget(c);
    bool* s = target->MouseState();
    if (!s) return 1;
    char buffer[20];
    KeySym sym = 0;
    // Only the keysym is used, with Shift and Lock already applied to it; the text in the buffer
    // is ignored.
    XLookupString(&e, buffer, sizeof buffer, &sym, nullptr);
    const KeyMapping key = MapKey(sym);
    const bool pressed = e.type == KeyPress;
    // The flag changes before the mask is computed, so the mask passed on agrees with the key's
    // new position.
    if (key.kind == keyModifier)
        s[key.code == keyShift ? msShift : key.code == keyControl ? msControl : msAlt] = pressed;
    target->KeyStateChanged(key.code, pressed, ModifierMask(s), key.kind);
    return 1;
}

int OnButtonPress(SControl* c, XButtonEvent& e)
{
    if (HasDefaultCursor(c)) CursorSet(c);
    if (!c->Enabled()) return 1;
    bool* s = c->MouseState();
    if (!s) return 1;

    if (e.button == Button4 || e.button == Button5) {
        SControl* receiver = c;
        if ((c->style & styleWheelToParentA) && (c->style & styleWheelToParentB)) {
            receiver = c->parent;
            if (!receiver || !receiver->Enabled() || !receiver->MouseState()) return 1;
            s = receiver->MouseState();
        }
        s[msWheel] = true;
        s[msButton1] = s[msButton3] = s[msButton2] = false;
        s[msWheelUp] = e.button == Button4;
        s[msWheelDown] = e.button == Button5;
        receiver->Modifiers(static_cast<int>(e.state));
        receiver->MouseStateChanged(s, msWheel);
        receiver->MousePosition(e.x, e.y);
        return 1;
    }

    int entry = -1;
    int doubleEntry = -1;
    switch (e.button) {
    case Button1:
        entry = msButton1;
        doubleEntry = msDouble1;
        break;
    case Button3:
        entry = msButton3;
        doubleEntry = msDouble3;
        break;
    case Button2:
        entry = msButton2;
        doubleEntry = msDouble2;
        break;
    default:
        break;
    }
    int singleCode = -1;
    if (entry >= 0) {
        const bool was = s[entry];
        s[msButton1] = s[msButton3] = s[msButton2] = false;
        s[entry] = true;
        if (!was) singleCode = entry;
    }

    SInput* in = c->input;
    int doubleCode = -1;
    if (in->lastPressTime != 0 && static_cast<unsigned>(e.time) - in->lastPressTime <= doubleClickMs
        && static_cast<int>(e.button) == in->lastButton && doubleEntry >= 0) {
        const bool was = s[doubleEntry];
        s[msDouble1] = s[msDouble3] = s[msDouble2] = false;
        s[doubleEntry] = true;
        if (!was) doubleCode = doubleEntry;
    }
    in->lastPressTime = static_cast<unsigned>(e.time);
    in->lastButton = static_cast<int>(e.button);
    in->pressX = e.x;
    in->pressY = e.y;
    in->originX = e.x_root - e.x;
    in->originY = e.y_root - e.y;

    s[msInside] = true;
    s[msEntered] = s[msLeft] = s[msReleased] = s[msWheel] = false;
    c->Modifiers(static_cast<int>(e.state));
    if (doubleCode >= 0)
        c->MouseStateChanged(s, doubleCode);
    else if (singleCode >= 0)
        c->MouseStateChanged(s, singleCode);
    if ((c->style & styleCapture) && !s[msCaptured]) {
        c->MouseSetCapture();
        c->MouseStateChanged(s, msCaptured);
    }
    c->MousePosition(e.x, e.y);
    return 0;
}

int OnButtonRelease(SControl* c, XButtonEvent& e)
{
    if (!c->Enabled()) return 1;
    SControl* t = InputTarget(c);
    bool* s = t->MouseState();
    if (!s) return 1;
    const bool wasReleased = s[msReleased];
    s[msReleased] = true;
    s[msMoving] = s[msButton1] = s[msButton3] = s[msButton2] = false;
    s[msDouble1] = s[msDouble3] = s[msDouble2] = s[msWheel] = false;
    s[msEntered] = false;
    if (s[msInside]) {
        s[msLeft] = false;
        CursorSet(t);
    } else {
        s[msLeft] = true;
        CursorFree(t);
    }
    t->Modifiers(static_cast<int>(e.state));
    if (!wasReleased) t->MouseStateChanged(s, msReleased);
    const Point p = InTarget(c, t, e.x, e.y, e.x_root, e.y_root);
    t->MousePosition(p.x, p.y);
    if ((t->style & styleCapture) && s[msCaptured]) {
        t->MouseReleaseCapture();
        t->MouseStateChanged(s, msCaptured);
    }
    return 0;
}

int OnMotion(SControl* c, XMotionEvent& e)
{
    if (HasDefaultCursor(c)) CursorSet(c);
    if (!c->Enabled()) return 1;
    SControl* t = InputTarget(c);
    bool* s = t->MouseState();
    if (!s) return 1;
    if (s[msInside]) {
        const bool report = s[msEntered] || !s[msMoving];
        s[msEntered] = false;
        s[msMoving] = true;
        s[msWheel] = false;
        t->Modifiers(static_cast<int>(e.state));
        if (report) t->MouseStateChanged(s, msMoving);
    } else {
        s[msEntered] = s[msMoving] = s[msWheel] = false;
        t->Modifiers(static_cast<int>(e.state));
    }
    const Point p = InTarget(c, t, e.x, e.y, e.x_root, e.y_root);
    t->MousePosition(p.x, p.y);
    return 0;
}

int OnCrossing(SControl* c, XCrossingEvent& e)
{
    const bool enter = e.type == EnterNotify;
    // The cursor is handled before the enabled test, so a disabled control also sets and removes
    // it.
    if (enter)
        CursorSet(c);
    else
        CursorFree(c);
    if (!c->Enabled()) return 1;
    bool* s = c->MouseState();
    if (!s) return 1;
    if (SControl* held = capture.load()) {
        // Other controls see nothing while one holds the capture. The holder
        // itself still learns whether the pointer is over it, so that a
        // release outside its window counts as outside.
        if (held == c) s[msInside] = enter;
        return 1;
    }
    int code = -1;
    if (enter) {
        // Repeated crossings the same way are reported once: a second enter with msEntered still
        // set, or a second leave with msLeft still set, yields no code.
        if (!s[msEntered]) code = msEntered;
        s[msInside] = s[msEntered] = true;
        s[msLeft] = false;
        // Showing needs the tip object as well as its data, since the tip works out the placement.
        // Hiding needs only the data.
        if (c->tooltipData && c->HasState(stateTooltip) && c->tooltipData->tip)
            c->ShowTooltip(c->tooltipData->tip->Placement(c->tooltipData));
    } else {
        if (!s[msLeft]) code = msLeft;
        s[msEntered] = s[msInside] = false;
        s[msLeft] = true;
        if (c->tooltipData && c->HasState(stateTooltip)) c->HideTooltip();
    }
    // Without the capture, a button held across the edge is forgotten, so a control does not go on
    // showing itself as pressed after the pointer has left.
    if (!s[msCaptured]) {
        s[msButton1] = s[msButton3] = s[msButton2] = false;
        s[msDouble1] = s[msDouble3] = s[msDouble2] = false;
    }
    s[msWheel] = false;
    c->Modifiers(static_cast<int>(e.state));
    if (code >= 0) c->MouseStateChanged(s, code);
    c->MousePosition(e.x, e.y);
    if (c->style & styleOutlinesOnCrossing) c->RefreshOutlines();
    return 0;
}

// Paint calls run under the display lock so that drawing does not interleave
// with Xlib calls of other threads.
class DisplayLock {
public:
    explicit DisplayLock(Display* d) : display(d) { XLockDisplay(display); }
    ~DisplayLock()
    {
        if (!paintBatch) XFlush(display);
        XUnlockDisplay(display);
    }
    DisplayLock(const DisplayLock&) = delete;
    DisplayLock& operator=(const DisplayLock&) = delete;

private:
    Display* display;
};

// Paint requests arrive as client messages, so the drawing happens in the thread that dispatches
// events. The second data word carries the region's key or the area number.
int OnClientMessage(Display* d, SControl* c, XClientMessageEvent& e)
{
    // Compared with atoms interned once: no round trip per message.
    const SAtoms& atoms = SAtoms::Get(d);
    const Atom type = e.message_type;
    if (type == atoms.paintRegion) {
        // Only a region this control sent itself and that is still pending.
        if (SDrawRegion* region = SLiveControls::TakeRegion(
                c, static_cast<unsigned long>(e.data.l[1]))) {
            DisplayLock lock(d);
            c->DrawRegion(region);
        }
        return 1;
    }
    if (type == atoms.paintArea) {
        DisplayLock lock(d);
        c->DrawArea(static_cast<unsigned>(e.data.l[1]));
        return 1;
    }
    if (type == atoms.paintOutlines) {
        DisplayLock lock(d);
        const Rectangle r = c->Rect();
        // Moves the rectangle to the control's own origin: {40, 30, 240, 130} becomes {0, 0, 200,
        // 100}.
        c->DrawOutlines(Rectangle{0, 0, r.right - r.left, r.bottom - r.top});
        return 1;
    }
    if (type == atoms.menuEntered || type == atoms.menuLeft) return 1;
    if (type == atoms.wmProtocols) {
        // The popup test comes first, so a control with both styles is closed as a dialog. A popup
        // with styleInRoot falls through to the main window test.
        if ((c->style & stylePopup) && !(c->style & styleInRoot)) {
            c->CloseDialog();
            return 1;
        }
        if (c->style & styleMainWindow) {
            c->Stop();
            return 1;
        }
    }
    return 0;
}

} // namespace

void SControl::PaintNow()
{
    Display* d = CurrentDisplay();
    if (!d || !window || !HasState(stateVisible)) return;
    DisplayLock lock(d);
    // The server reports with each event the last request of ours it had
    // done: an event that names an earlier one than this came before the
    // paint. Nothing covered when nothing was drawn: a later event would
    // still name an earlier request.
    const unsigned long first = NextRequest(d);
    vrel::threading::relaxedStore(exposePending, false);
    vrel::threading::relaxedStore(keptPainted, false);
    Draw(client);
    paintedAt = NextRequest(d) != first ? first : 0;
}

int SControl::eventProc(XEvent* ev)
{
    if (!ev) return 0;
    // A host may pass every event of its own connection; only those of the
    // connection the toolkit's windows live on can be ours.
    if (ev->xany.display && ev->xany.display != CurrentDisplay()) return 0;
    // A hand-made event may name no connection. The Xlib calls that take the
    // event (key lookup, keyboard mapping) use the one it names: give them ours.
    XEvent named;
    if (!ev->xany.display) {
        named = *ev;
        named.xany.display = CurrentDisplay();
        if (!named.xany.display) return 0;
        ev = &named;
    }
    // Keyboard mapping changes concern the whole connection and name no window.
    if (ev->type == MappingNotify) {
        if (ev->xmapping.request == MappingModifier || ev->xmapping.request == MappingKeyboard) {
            XRefreshKeyboardMapping(&ev->xmapping);
            return 1;
        }
        return 0;
    }
    // One of our windows is gone, destroyed by the server with the host's
    // window that held it. Synthetic copies are ignored: another client could
    // otherwise make a live control forget its window.
    if (ev->type == DestroyNotify) {
        if (!ev->xany.send_event)
            if (SControl* gone = SLiveControls::Find(ev->xdestroywindow.window))
                gone->WindowDestroyed();
        return 0;
    }
    const Window w = ev->xany.window;
    if (!w) return 0;
    // Foreign windows (the host's, other plug-ins') are not in the table.
    SControl* c = SLiveControls::Find(w);
    if (!c || !c->input) return 0;
    Display* d = CurrentDisplay();
    if (!d) return 0;

    switch (ev->type) {
    case KeyPress:
    case KeyRelease:
        return OnKey(c, ev->xkey);
    case ButtonPress:
        return OnButtonPress(c, ev->xbutton);
    case ButtonRelease:
        return OnButtonRelease(c, ev->xbutton);
    case MotionNotify:
        return OnMotion(c, ev->xmotion);
    case EnterNotify:
    case LeaveNotify:
        return OnCrossing(c, ev->xcrossing);
    case FocusIn:
        // The cursor follows the crossing events, which come with every
        // map, unmap and focus change under the pointer: no query here.
        c->Focussing(true);
        return 0;
    case FocusOut:
        if ((c->style & stylePopup) && c->input->state[msCaptured]) {
            c->MouseReleaseCapture();
            c->MouseStateChanged(c->input->state, msCaptured);
        }
        if (c->style & styleMenu) c->CloseMenu();
        c->Focussing(false);
        return 0;
    case Expose:
        if (!c->HasState(stateVisible)) return 0;
        // The server's own expose: it has painted the kept picture, which
        // shows the control as it is.
        if (!ev->xexpose.send_event && ev->xexpose.serial != 0
            && vrel::threading::relaxedLoad(c->keptPainted)) {
            vrel::threading::relaxedStore(c->exposePending, false);
            return 0;
        }
        // A full paint covers every expose from before it, as each queued
        // behind the first one. One a host made itself names no request
        // (0): it always paints.
        if (ev->xexpose.serial == 0 || ev->xexpose.serial >= c->paintedAt) {
            // Those still in Xlib's queue go at once. (A pump has taken
            // them all off it: they come to the test above.)
            XEvent more;
            if (!paintBatch)
                while (XCheckTypedWindowEvent(d, w, Expose, &more)) {
                }
            c->PaintNow();
        }
        return 0;
    case NoExpose:
        return 1;
    case UnmapNotify:
        c->ClearStateBits(stateVisible);
        return 0;
    case MapNotify:
        c->SetState(stateVisible);
        return 0;
    case ConfigureNotify: {
        XConfigureEvent last = ev->xconfigure;
        XEvent more;
        while (XCheckTypedWindowEvent(d, w, ConfigureNotify, &more)) last = more.xconfigure;
        c->SetRect(Rectangle{last.x, last.y, last.x + last.width, last.y + last.height});
        return 0;
    }
    case ClientMessage:
        return OnClientMessage(d, c, ev->xclient);
    default:
        return 0;
    }
}

// Xlib's default handler ends the process on a protocol error; this one returns, so the program
// goes on. Errors arrive asynchronously, so code that tests xerror after a request needs an XSync
// first. Xlib ignores the return value.
int SControl::errorHandler(Display* display, XErrorEvent* error)
{
    char text[1024] = {};
    XGetErrorText(display, error->error_code, text, sizeof text);
    std::fprintf(stderr, "XError Message: %s\n", text);
    // The database is keyed by the request number as text: code 12 is looked up as "12" under
    // XRequest. For extension requests only the error text above is printed.
    if (error->request_code < firstExtensionRequest) {
        char number[16];
        std::snprintf(number, sizeof number, "%d", error->request_code);
        char request[1024] = {};
        XGetErrorDatabaseText(display, "XRequest", number, "", request, sizeof request);
        std::fprintf(stderr, "XError Message: (%s)\n", request);
        std::fprintf(stderr, "XError Message: Request=%i\n", static_cast<int>(error->request_code));
        std::fprintf(stderr, "XError Message: Serial=%i\n", static_cast<int>(error->serial));
        std::fprintf(stderr, "XError Message: Minor=%i\n", static_cast<int>(error->minor_code));
        std::fprintf(stderr, "XError Message: XID=%i\n", static_cast<int>(error->resourceid));
    }
    // Relaxed order is enough, because the flag publishes no other data along with it.
    xerror.store(true, std::memory_order_relaxed);
    return 0;
}

} // namespace vrel::gui
