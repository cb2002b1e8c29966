// SControl: its window's life, geometry, focus, input state, colours and notification.
#include "vrel/gui/SControl.h"

#include <algorithm>
#include <cstdint>
#include <memory>

#include <X11/Xatom.h>
#include <X11/extensions/shape.h>

#include "editor/SGlobals.h"
#include "vrel/gui/SAtoms.h"
#include "vrel/gui/SControlTarget.h"
#include "vrel/gui/SDisplay.h"
#include "vrel/gui/SForeignWindow.h"
#include "vrel/gui/SEventProcStub.h"
#include "vrel/gui/SInput.h"
#include "vrel/gui/SLiveControls.h"
#include "vrel/gui/SToolTip.h"
#include "vrel/gui/SToolTipData.h"
#include "vrel/gui/SWMHints.h"
#include "vrel/gui/context/SDrawing.h"
#include "vrel/system/SSystemData.h"
#include "vrel/threading/SMutex.h"
#include "vrel/threading/Relaxed.h"
#include "vrel/threading/STimerIdle.h"

namespace vrel::gui {

using vrel::threading::relaxedFetchAnd;
using vrel::threading::relaxedFetchOr;
using vrel::threading::relaxedLoad;
using vrel::threading::relaxedStore;

// Gives a control its X window and keeps the window in step with the control's own record of
// geometry and state. Create fills the fields, makes and labels the window, enters it in
// SLiveControls and builds the drawing and input contexts; the control stays hidden until Show
// maps it. CleanUp frees what hangs on the control but keeps the window, which DestroyWindow takes
// down; the destructor runs both in that order. Move, SetSize and SetPosition update the record
// even when SControlTarget offers nothing to send a request to. Virtual methods with empty bodies
// are hooks for subclasses. SendEvent hands one event record to the listeners in turn.
std::atomic<SControl*> capture{nullptr};
std::atomic<bool> SControl::xerror{false};

namespace {

// Every window selects this mask in its creation attributes.
constexpr long fullInputMask = KeyPressMask | KeyReleaseMask | ButtonPressMask | ButtonReleaseMask
                               | EnterWindowMask | LeaveWindowMask | PointerMotionMask
                               | ButtonMotionMask | ExposureMask | VisibilityChangeMask
                               | StructureNotifyMask | FocusChangeMask | PropertyChangeMask
                               | OwnerGrabButtonMask;
// Pins the combined value, so adding or dropping an event above stops the build until this number
// is changed too.
static_assert(fullInputMask == 0x163a07f);
constexpr long reducedPopupMask = ExposureMask | StructureNotifyMask | FocusChangeMask;
static_assert(reducedPopupMask == 0x228000);
constexpr unsigned captureMask = ButtonPressMask | ButtonReleaseMask | EnterWindowMask
                                 | LeaveWindowMask | PointerMotionMask | ButtonMotionMask;
static_assert(captureMask == 0x207c);

// Border width of windows with style styleDecorated.
constexpr unsigned decoratedBorder = 3;

// X refuses windows of size 0; the control keeps its own rectangle.
unsigned XSize(int v)
{
    // A width of 0 or -4 is sent as 1, while Rect() goes on reporting the size that was asked for.
    return static_cast<unsigned>(std::max(v, 1));
}

struct RegionDeleter {
    void operator()(_XRegion* r) const { XDestroyRegion(r); }
};
using RegionPtr = std::unique_ptr<_XRegion, RegionDeleter>;

} // namespace

SControl::SControl() = default;

SControl::SControl(SGlobals* g, SControl* p, unsigned i, const char* n, int s, int x, int y,
                   int width, int height, int hostWindow, bool flag)
{
    // A virtual call made in a constructor runs SControl's own Create, not a subclass's. The
    // result is dropped here, so a failed creation shows only as a window of 0.
    Create(g, p, i, n, s, x, y, width, height, hostWindow, flag);
}

SControl::~SControl()
{
    // The closing mark goes first so that other threads reading Closing() see it before anything
    // is freed. CleanUp is a no-op if it has run already, and the virtual calls inside it reach
    // only SControl's versions by now.
    SetClosing();
    SControl::CleanUp();
    SControl* self = this;
    // Clears the capture only if this control holds it; another control's capture is left alone.
    // The exchange writes the value it found into its first argument on failure, hence the local
    // copy of this.
    capture.compare_exchange_strong(self, nullptr);
    DestroyWindow();
}

int SControl::State() const
{
    return relaxedLoad(state);
}

void SControl::SetState(int bits)
{
    // Sets the bits in one atomic step, so a bit changed by another thread at the same moment is
    // not lost, as it could be with a separate load and store.
    relaxedFetchOr(state, bits);
}

void SControl::ClearStateBits(int bits)
{
    relaxedFetchAnd(state, ~bits);
}

Rectangle SControl::Rect() const
{
    return Rectangle{relaxedLoad(rect.left), relaxedLoad(rect.top), relaxedLoad(rect.right),
                     relaxedLoad(rect.bottom)};
}

void SControl::SetRect(const Rectangle& r)
{
    relaxedStore(rect.left, r.left);
    relaxedStore(rect.top, r.top);
    relaxedStore(rect.right, r.right);
    relaxedStore(rect.bottom, r.bottom);
    // The client area has the same size moved to the origin: a rectangle of 10, 20, 110, 70 gives
    // a client of 0, 0, 100, 50.
    client = Rectangle{0, 0, r.right - r.left, r.bottom - r.top};
}

bool SControl::Closing() const
{
    return relaxedLoad(closing);
}

void SControl::SetClosing()
{
    relaxedStore(closing, true);
}

void SControl::DestroyWindow()
{
    // Makes a second call harmless, and also a call after WindowDestroyed, which has set the id to
    // 0.
    if (!window) return;
    // The control leaves the table while its id is still known, and before the server can report
    // the destruction, so late events for the window no longer find it.
    SLiveControls::Remove(window, this);
    if (SControlTarget t{*this}) XDestroyWindow(t.display, t.window);
    relaxedStore(window, 0);
}

void SControl::WindowDestroyed()
{
    if (!window) return;
    SLiveControls::Remove(window, this);
    // Other threads' refreshes read the id through SControlTarget.
    relaxedStore(window, 0);
    ClearStateBits(stateVisible);
    // The server ended a pointer grab on the window with it.
    SControl* self = this;
    // The input flag is cleared only when this control really held the capture. No ungrab is sent,
    // since the server has dropped the grab.
    if (capture.compare_exchange_strong(self, nullptr) && input)
        input->state[context::msCaptured] = false;
}

bool SControl::Create(SGlobals* g, SControl* p, unsigned i, const char* n, int s, int x, int y,
                      int width, int height, int hostWindow, bool)
{
    globals = g;
    parent = p;
    id = i;
    style = s;
    SetState(stateVisible);
    name.Set(n ? n : "");
    SetRect(Rectangle{x, y, x + width, y + height});
    // Resetting both flags lets a control that went through CleanUp be created again; with cleaned
    // left true, its next CleanUp would return at once and free nothing.
    relaxedStore(closing, false);
    cleaned = false;
    activeWithoutParent = false;
    widgetOption = true;
    previousFocus = 0;

    // There is no window yet: only the display is needed.
    Display* d = SControlTarget{*this}.display;
    if (!d) return false;
    const SAtoms& atoms = SAtoms::Get(d);
    const Window root = DefaultRootWindow(d);
    const Window host = static_cast<Window>(static_cast<unsigned>(hostWindow));
    const bool decorated = (style & styleDecorated) != 0;
    const bool mainKind = (style & styleMainWindow) != 0;
    // styleMainWindow wins when both bits are set: a style of 0x300 makes a main window, not a
    // popup.
    const bool popupKind = !mainKind && (style & stylePopup) != 0;
    const unsigned border = decorated ? decoratedBorder : 0;

    // Without property changes until the properties below are written: the
    // window would report each of them to ourselves.
    XSetWindowAttributes attrs{};
    attrs.event_mask = fullInputMask & ~PropertyChangeMask;
    if (mainKind) {
        attrs.save_under = True;
        // An undecorated window is override-redirect, so the window manager neither frames nor
        // places it; a decorated one is left to the window manager.
        attrs.override_redirect = decorated ? False : True;
        parentWindow = root;
        window = XCreateWindow(d, root, x, y, XSize(width), XSize(height), border, CopyFromParent,
                               CopyFromParent, CopyFromParent,
                               CWEventMask | CWSaveUnder | CWOverrideRedirect, &attrs);
    } else if (popupKind) {
        attrs.save_under = True;
        attrs.override_redirect = decorated ? False : True;
        attrs.do_not_propagate_mask = KeyPressMask | KeyReleaseMask | ButtonPressMask
                                      | ButtonReleaseMask | ButtonMotionMask;
        // The parent is chosen in this order: the root if styleInRoot asks for it, the parent
        // control's window, the given host window, and the root when there is none of these.
        if (style & styleInRoot)
            parentWindow = root;
        else if (parent && parent->window)
            parentWindow = parent->window;
        else
            parentWindow = host ? host : root;
        const int screen = DefaultScreen(d);
        window = XCreateWindow(d, parentWindow, x, y, XSize(width), XSize(height), border,
                               DefaultDepth(d, screen), InputOutput, DefaultVisual(d, screen),
                               CWEventMask | CWSaveUnder | CWOverrideRedirect | CWDontPropagate,
                               &attrs);
    } else {
        attrs.override_redirect = True;
        if (parent && parent->window)
            parentWindow = parent->window;
        else
            parentWindow = host ? host : root;
        // A control inside another shows the background of the outermost
        // one: none while it has none, and the picture a closed editor keeps
        // of itself, which the server paints at the next map before any
        // control has repainted.
        unsigned long mask = CWEventMask | CWOverrideRedirect;
        if (parent && parent->window) {
            // ParentRelative needs a window of the same depth as its parent, which the
            // CopyFromParent depth below ensures.
            attrs.background_pixmap = ParentRelative;
            mask |= CWBackPixmap;
        }
        window = XCreateWindow(d, parentWindow, x, y, XSize(width), XSize(height), 0,
                               CopyFromParent, InputOutput, CopyFromParent, mask, &attrs);
    }
    if (!window) return false;

    if (mainKind || popupKind) {
        deleteAtom = atoms.wmDeleteWindow;
        // As XSetWMProtocols writes it, with the atom interned already.
        const long protocols[1] = {static_cast<long>(deleteAtom)};
        // Announcing the delete protocol makes the window manager send a client message when the
        // user closes the window, instead of cutting the connection.
        ChangeProperty32(d, window, atoms.wmProtocols, XA_ATOM, protocols, 1);
        SetWindowTitle(d, window, name.c_str());
        if (!(style & styleNoFixedSize)) SetFixedSize(d, window, width, height);
    }
    // A child inside another control's window is never a top-level window,
    // and window managers read hints of top-level windows only.
    const bool insideControl = !mainKind && !popupKind && parent && parent->window;
    if (!decorated && !insideControl) RequestNoDecorations(d, window);

    // Written as hosts and older tools expect; the dispatcher itself trusts
    // only its own table of live controls.
    const long self = static_cast<long>(reinterpret_cast<std::uintptr_t>(this));
    ChangeProperty32(d, window, atoms.vrelWnd, atoms.vrelWnd, &self, 1);
    if (const unsigned long proc = EventProcAddress()) {
        const long value = static_cast<long>(proc);
        ChangeProperty32(d, window, atoms.xEventProc, atoms.xEventProc, &value, 1);
    }
    // A popup without styleFullInput selects no key, button or motion events: style 0x100 gets
    // 0x228000, while 0x800100 gets the full mask. The mask is kept because Show has to restore it
    // after the first map.
    eventMask = popupKind && !(style & styleFullInput) ? reducedPopupMask : fullInputMask;
    // From here on the full mask, property changes included, may apply: the properties above are
    // already written, so they are not reported back.
    XSelectInput(d, window, eventMask);
    mappedOnce = false;
    SLiveControls::Add(window, this);

    CreateContexts();
    // Hidden, as Hide() leaves it; the window was never mapped, so no
    // request is needed to unmap it.
    ClearStateBits(stateVisible);
    return true;
}

void SControl::CreateContexts()
{
    // The control owns both contexts and CleanUp deletes them. Before Create and after CleanUp
    // they are null, which is why the methods below test them before use.
    drawing = new context::SDrawing(this, globals);
    input = new context::SInput;
}

void SControl::CleanRessources()
{
    SetClosing();
}

void SControl::CleanUp()
{
    // Lets subclasses, owners and the destructor each call CleanUp without freeing anything twice.
    if (cleaned) return;
    SetClosing();
    // Hiding comes while the contexts and the window still exist; the timers are stopped next,
    // before the contexts that their callbacks may use are deleted.
    PrepareCleanUp();
    delete idleTimer;
    idleTimer = nullptr;
    StopTimer(true);
    if (style & styleCapture) {
        // The capture has to be given back while input still exists, because the captured flag
        // lives there. MouseReleaseCapture clears the capture whoever holds it, so the flag is
        // tested first.
        if (input && input->state[context::msCaptured]) MouseReleaseCapture();
        if (input) input->Reset();
    }
    if (tooltipData) {
        // The tip may be showing this content, and must not reach this control again.
        if (tooltipData->tip) tooltipData->tip->Unregister(this, tooltipData);
        delete tooltipData;
        tooltipData = nullptr;
    }
    delete drawing;
    drawing = nullptr;
    delete input;
    input = nullptr;
    cleaned = true;
}

void SControl::PrepareCleanUp()
{
    if (window) Hide();
}

void SControl::LoadControls() {}

void SControl::Reparent(int newParent)
{
    const SControlTarget t{*this};
    if (!t) return;
    Display* d = t.display;
    // Read before Hide, which clears the bit; otherwise the control would stay hidden under its
    // new parent.
    const bool wasVisible = HasState(stateVisible);
    Hide();
    Window target = static_cast<Window>(static_cast<unsigned>(newParent));
    // A new parent of 0 stands for the root window.
    if (!target) target = DefaultRootWindow(d);
    parentWindow = target;
    // The control's own position, which every ConfigureNotify keeps: asking
    // the server for it would be a round trip on every open.
    const Rectangle r = Rect();
    XReparentWindow(d, window, target, r.left, r.top);
    if (wasVisible) Show();
}

void SControl::ReparentChildren() {}

void SControl::Inherit(int other)
{
    const SControlTarget t{*this};
    if (!t) return;
    SForeignAttributes a;
    // If the other window's attributes cannot be read, this window keeps its own unchanged.
    if (!SForeignWindow::Attributes(t.display, static_cast<Window>(static_cast<unsigned>(other)),
                                    a))
        return;
    XSetWindowAttributes attrs{};
    attrs.event_mask = a.allEventMasks;
    attrs.do_not_propagate_mask = a.doNotPropagateMask;
    attrs.override_redirect = a.overrideRedirect ? True : False;
    attrs.save_under = a.saveUnder ? True : False;
    XChangeWindowAttributes(t.display, t.window,
                            CWEventMask | CWDontPropagate | CWOverrideRedirect | CWSaveUnder,
                            &attrs);
}

void SControl::SetType(int) {}

void SControl::Enable(bool enable)
{
    // Asking for the state the control already has costs no repaint.
    if (HasState(stateEnabled) == enable) return;
    if (enable)
        SetState(stateEnabled);
    else
        ClearStateBits(stateEnabled);
    Refresh();
}

void SControl::EnableChildren(bool) {}

void SControl::Show()
{
    const SControlTarget t{*this};
    // The visible bit decides, not the server: a second Show sends nothing and does not raise the
    // window again.
    if (HasState(stateVisible) || !t.window) return;
    // The server sends the Expose of a window that becomes viewable; one of
    // our own besides it was a second repaint of every control at an open.
    if (t) {
        // The MapNotify of the first map would only say what is set below:
        // every control is mapped once as its panel is built.
        if (!mappedOnce) XSelectInput(t.display, t.window, eventMask & ~StructureNotifyMask);
        XMapRaised(t.display, t.window);
        // The server takes requests in order, so only the MapNotify of the map just sent is left
        // out; later structure events arrive as usual.
        if (!mappedOnce) XSelectInput(t.display, t.window, eventMask);
        mappedOnce = true;
        // Set only when a map request was sent, because it is the server's expose that will paint
        // the control; a refresh before that would be wasted.
        relaxedStore(exposePending, true);
    }
    SetState(stateVisible);
}

void SControl::Hide()
{
    if (HasState(stateVisible)) {
        // Only a control that was showing can change what the parent's kept picture should hold,
        // so hiding a hidden control leaves that picture valid.
        ForgetParentsPicture();
        if (SControlTarget t{*this}) XUnmapWindow(t.display, t.window);
    }
    ClearStateBits(stateVisible);
    relaxedStore(exposePending, false);
}

void SControl::Reset() {}
void SControl::Toggle() {}

void SControl::ForgetParentsPicture()
{
    // Reaches one level up only; the parent's own parent is not touched.
    if (parent) vrel::threading::relaxedStore(parent->keptPainted, false);
}

void SControl::Move(int dx, int dy)
{
    vrel::threading::relaxedStore(keptPainted, false);
    ForgetParentsPicture();
    const Rectangle r = Rect();
    // The record moves at once, without waiting for the server's ConfigureNotify, so two calls of
    // Move(5, 0) in a row from a left edge of 10 end at 20.
    SetRect(Rectangle{r.left + dx, r.top + dy, r.right + dx, r.bottom + dy});
    if (SControlTarget t{*this}) XMoveWindow(t.display, t.window, r.left + dx, r.top + dy);
}

void SControl::Move(Point& offset)
{
    // Both Point forms end in Move(int, int), so a subclass that overrides that one sees these
    // moves too.
    Move(offset.x, offset.y);
}

void SControl::Move(const Point& offset)
{
    Move(offset.x, offset.y);
}

// On the monitors the machine facts scanned at load; without them the
// window stays where it is.
void SControl::Center()
{
    if (SDisplay* d = vrel::system::sd.display) d->CenterOnWindow(this);
}

void SControl::Center(Point& p)
{
    if (SDisplay* d = vrel::system::sd.display) d->CenterOnWindow(this, p);
}

void SControl::Foreground(bool)
{
    if (SControlTarget t{*this}) XRaiseWindow(t.display, t.window);
}

void SControl::Minimized()
{
    if (style & styleMenu) CloseMenu();
}

void SControl::WindowClose() {}
void SControl::WindowMinimize(bool) {}
void SControl::WindowMaximize(bool) {}
void SControl::CloseDialog() {}
void SControl::ClearState() {}

void SControl::CloseTip()
{
    HideTooltip();
}

void SControl::Focussing(bool focus)
{
    if (focus)
        SetState(stateFocussed);
    else
        ClearStateBits(stateFocussed);
}

void SControl::Focus(bool take)
{
    const SControlTarget t{*this};
    // X answers a request to focus a window that is not viewable with an error, so a hidden or
    // closing control does not ask.
    if (!t || Closing() || !HasState(stateVisible)) return;
    Display* d = t.display;
    Window focus = 0;
    int revert = 0;
    XGetInputFocus(d, &focus, &revert);
    if (take) {
        // Without this test a second Focus(true) would store the control's own window as
        // previousFocus, and Focus(false) would then hand the focus back to itself.
        if (focus == window) return;
        previousFocus = focus;
        XSetInputFocus(d, window, RevertToNone, CurrentTime);
    } else if (focus == window) {
        XSetInputFocus(d, previousFocus, RevertToNone, CurrentTime);
    }
}

void SControl::FocusTopParent()
{
    Display* d = CurrentDisplay();
    const Window host = globals ? globals->HostWindow() : 0;
    if (!d || !host) return;
    Window root = 0;
    Window up = 0;
    // The host's window may be gone already; its frame then is too.
    if (!SForeignWindow::Parent(d, host, up, root)) return;
    // Prefers the window around the host's, usually its frame. When that is the root or there is
    // none, the host's window itself gets the focus.
    XSetInputFocus(d, up && up != root ? up : host, RevertToNone, CurrentTime);
}

void SControl::ActivateOwner()
{
    if (parent) parent->Focus(true);
}

void SControl::MousePosition(int x, int y)
{
    if (!input) return;
    // An event at the same place ends the moving state and does not call MousePosChanged.
    if (x == input->x && y == input->y) {
        input->dx = input->dy = 0;
        input->state[context::msMoving] = false;
        return;
    }
    // The differences are taken before the stored position is replaced: going from 10, 10 to 13, 8
    // gives dx 3 and dy -2. The record is complete by the time MousePosChanged runs.
    input->dx = x - input->x;
    input->dy = y - input->y;
    input->x = x;
    input->y = y;
    input->state[context::msMoving] = true;
    MousePosChanged(input->dx, input->dy);
}

bool* SControl::MouseState()
{
    // The caller gets the live array, not a copy, and null once CleanUp has deleted the input
    // record.
    return input ? input->state : nullptr;
}

void SControl::MouseStateChanged(bool*, int) {}
void SControl::MousePosChanged(int, int) {}
void SControl::MouseTracker(bool) {}

bool SControl::MouseTracking()
{
    return input && input->state[context::msTracking];
}

void SControl::Modifiers(int xstate)
{
    if (!input) return;
    input->state[context::msShift] = (xstate & ShiftMask) != 0;
    input->state[context::msControl] = (xstate & ControlMask) != 0;
    input->state[context::msAlt] = (xstate & Mod1Mask) != 0;
}

void SControl::KeyStateChanged(int, bool, int, int) {}

void SControl::UpdateModifiers(int, bool)
{
    // Both arguments are ignored; the flags are worked out again from the X state kept in the
    // input record.
    if (input) Modifiers(input->keyState);
}

bool SControl::Key(int, bool)
{
    return true;
}

void SControl::MouseSetCapture()
{
    // The capture and its flag are set before the grab is asked for and taken back if the server
    // refuses it, for instance because another client has grabbed the pointer.
    capture.store(this);
    if (input) input->state[context::msCaptured] = true;
    const SControlTarget t{*this};
    if (!t) return;
    // With owner events off, pointer events are reported to this window, in its coordinates, even
    // over other windows of the program.
    if (XGrabPointer(t.display, t.window, False, captureMask, GrabModeAsync, GrabModeAsync, None,
                     None, CurrentTime)
        != GrabSuccess) {
        capture.store(nullptr);
        if (input) input->state[context::msCaptured] = false;
    }
}

void SControl::MouseReleaseCapture()
{
    if (input) input->state[context::msCaptured] = false;
    capture.store(nullptr);
    // The grab belongs to the connection, not to the window.
    if (Display* d = SControlTarget{*this}.display) XUngrabPointer(d, CurrentTime);
}

void SControl::MousePointer(int x, int y)
{
    // With no source window the pointer moves from wherever it is; x and y count from this
    // window's top left corner.
    if (SControlTarget t{*this}) XWarpPointer(t.display, None, t.window, 0, 0, 0, 0, x, y);
}

void SControl::SetDrawingMode(bool highlight)
{
    if (drawing) {
        drawing->SetBackgroundColour(highlight);
        drawing->SetForegroundColour(highlight);
    }
}

void SControl::SetBackgroundMode(bool b)
{
    if (drawing) drawing->SetBackgroundMode(b);
}

void SControl::SetBackground(int colour, bool highlight)
{
    if (drawing) drawing->SetBackground(colour, highlight);
}

void SControl::SetBackgroundColour(bool highlight)
{
    if (drawing) drawing->SetBackgroundColour(highlight);
}

void SControl::SetBackgroundColour(int colour)
{
    if (drawing) drawing->SetBackgroundColour(colour);
}

int SControl::GetBackgroundColour()
{
    // 0 is also what a control without a drawing context returns, so it does not prove that a
    // colour was set.
    return drawing ? drawing->GetBackgroundColour() : 0;
}

int SControl::GetForegroundColour()
{
    return drawing ? drawing->GetForegroundColour() : 0;
}

void SControl::SetColours(int bg, int bgHighlight, int parentBg, int fg, int fgHighlight, int text,
                          int textHighlight)
{
    if (drawing)
        drawing->SetColours(bg, bgHighlight, parentBg, fg, fgHighlight, text, textHighlight);
}

void SControl::SetTextColour(int colour)
{
    if (drawing) drawing->SetTextColour(colour, false);
}

void SControl::SetTitleColour(bool) {}

void SControl::SetTitleText(const char* text)
{
    // Changes the title the window manager shows, with null taken as empty; the name that GetLabel
    // returns stays as it was.
    if (SControlTarget t{*this}) SetWindowTitle(t.display, t.window, text ? text : "");
}

int SControl::GetFrameColour(bool active, bool second)
{
    return drawing ? drawing->GetFrameColour(active, second) : 0;
}

void SControl::SetFrameColour(int active, int second, int inactive)
{
    if (drawing) drawing->SetFrameColour(active, second, inactive);
}

vrel::data::datastring<32>& SControl::GetLabel()
{
    return name;
}

void SControl::SetAlignment(int) {}
void SControl::SetOffset(Point) {}
void SControl::SetLabelOffset(Point&) {}
void SControl::SetTextSize(int) {}
void SControl::Highlight(bool, int, int, int) {}

void SControl::Run() {}
void SControl::Stop() {}
void SControl::ParseEvent(SEvent*) {}
void SControl::EnableHandlers() {}
void SControl::MenuProcess(short) {}
void SControl::ChangeMenu() {}
void SControl::ShowMenu(const Point&) {}
void SControl::CloseMenu() {}

// Tool-tip content is built by the tool-tip part; the core has none to set.
void SControl::SetTooltip(SToolTip* tip, const char* text, int placement)
{
    // The new data passes to the control in the overload called below; SetTooltip or CleanUp
    // deletes it later.
    auto* data = new SToolTipData(tip, this, placement);
    data->AddLabel(text, 0);
    SetTooltip(tip, data, placement);
}

void SControl::SetTooltip(SToolTip* tip, const vrel::data::datastring<32>& text, int placement)
{
    SetTooltip(tip, text.c_str(), placement);
}

void SControl::SetTooltip(SToolTip* tip, SToolTipData* data, int)
{
    // The control owns its data, so the old one is withdrawn from its tip and then deleted.
    // Passing the same data again keeps it, as deleting it would leave the pointer stored below
    // dangling.
    if (tooltipData && tooltipData != data) {
        if (tooltipData->tip) tooltipData->tip->Unregister(this, tooltipData);
        delete tooltipData;
    }
    tooltipData = data;
    // Registration follows the assignment, so the tip finds the new data if it looks at the
    // control.
    if (tip) tip->Register(this);
}

void SControl::ShowTooltip(const Point& at)
{
    if (tooltipData && tooltipData->tip) tooltipData->tip->Open(tooltipData, at);
}

void SControl::HideTooltip()
{
    if (tooltipData && tooltipData->tip) tooltipData->tip->Close();
}

void SControl::EnableTooltip(bool enable)
{
    // Only the state bit changes; a tip that is open stays open.
    if (enable)
        SetState(stateTooltip);
    else
        ClearStateBits(stateTooltip);
}

void SControl::SetSize(int width, int height)
{
    const Rectangle r = Rect();
    // Setting the size it already has changes no pixels, so the kept pictures of the control and
    // its parent remain usable.
    if (r.right - r.left != width || r.bottom - r.top != height) {
        vrel::threading::relaxedStore(keptPainted, false);
        ForgetParentsPicture();
    }
    SetRect(Rectangle{r.left, r.top, r.left + width, r.top + height});
    if (SControlTarget t{*this}) XResizeWindow(t.display, t.window, XSize(width), XSize(height));
}

bool SControl::IsSubcontrol(unsigned other)
{
    // A plain control answers for its own id alone; one made of several parts can override this to
    // claim theirs.
    return other == id;
}

void SControl::SetRoundShape(bool round)
{
    const SControlTarget t{*this};
    if (!t) return;
    Display* d = t.display;
    if (!round) {
        // Combining with no mask removes the shape, which makes the window a full rectangle again.
        XShapeCombineMask(d, window, ShapeBounding, 0, 0, None, ShapeSet);
        return;
    }
    const Rectangle r = Rect();
    const int w = r.right - r.left;
    const int h = r.bottom - r.top;
    // Each entry is x, y, width and height of a strip to cut, four to a corner. With w 100 and h
    // 40, row 0 loses x 0 to 4 and 95 to 99, row 1 three pixels a side, row 2 two, rows 3 and 4
    // one; rows 39 up to 35 mirror this.
    const int cuts[16][4] = {
        {0, 0, 5, 1},         {0, 1, 3, 1},         {0, 2, 2, 1},         {0, 3, 1, 2},
        {w - 5, 0, 5, 1},     {w - 3, 1, 3, 1},     {w - 2, 2, 2, 1},     {w - 1, 3, 1, 2},
        {0, h - 1, 5, 1},     {0, h - 2, 3, 1},     {0, h - 3, 2, 1},     {0, h - 5, 1, 2},
        {w - 5, h - 1, 5, 1}, {w - 3, h - 2, 3, 1}, {w - 2, h - 3, 2, 1}, {w - 1, h - 5, 1, 2},
    };
    RegionPtr corners(XCreateRegion());
    for (const auto& c : cuts) {
        XRectangle xr{static_cast<short>(c[0]), static_cast<short>(c[1]),
                      static_cast<unsigned short>(c[2]), static_cast<unsigned short>(c[3])};
        XUnionRectWithRegion(&xr, corners.get(), corners.get());
    }
    RegionPtr full(XCreateRegion());
    // Clamped before the cast, since a width of -1 would turn into 65535 as an unsigned short.
    XRectangle all{0, 0, static_cast<unsigned short>(std::max(w, 0)),
                   static_cast<unsigned short>(std::max(h, 0))};
    XUnionRectWithRegion(&all, full.get(), full.get());
    RegionPtr shape(XCreateRegion());
    // What remains is the whole rectangle less the corner strips. The regions are client-side and
    // are freed on return, after the call below has sent the shape.
    XSubtractRegion(full.get(), corners.get(), shape.get());
    XShapeCombineRegion(d, window, ShapeBounding, 0, 0, shape.get(), ShapeSet);
}

bool SControl::Enabled() const
{
    if (!(State() & stateEnabled)) return false;
    // The control's own bit is always needed. Beyond that every ancestor is asked through the
    // recursion, unless activeWithoutParent is set: with it, a control stays enabled inside a
    // disabled parent.
    return !parent || parent->Enabled() || activeWithoutParent;
}

void SControl::SetPosition(int x, int y)
{
    const Rectangle r = Rect();
    // Moves the edges together so the size is kept: 10, 10, 60, 30 sent to 100, 5 becomes 100, 5,
    // 150, 25.
    SetRect(Rectangle{x, y, x + (r.right - r.left), y + (r.bottom - r.top)});
    if (SControlTarget t{*this}) XMoveWindow(t.display, t.window, x, y);
}

void SControl::GetClient2Screen(int* x, int* y)
{
    const SControlTarget t{*this};
    if (!t || !x || !y) return;
    Window child = 0;
    // The point is read and then overwritten in place with root coordinates. This waits for the
    // server's reply, so it is costly in a loop.
    XTranslateCoordinates(t.display, t.window, DefaultRootWindow(t.display), *x, *y, x, y, &child);
}

void SControl::GetScreen2Client(Point& p)
{
    const SControlTarget t{*this};
    if (!t) return;
    Window child = 0;
    XTranslateCoordinates(t.display, DefaultRootWindow(t.display), t.window, p.x, p.y, &p.x, &p.y,
                          &child);
}

namespace {

// Listeners in registration order, re-reading the list after each call
// since a listener may add or remove listeners, and the owner may change the
// list on another thread while a timer sends.
void Deliver(const SEventManager& events, int type, SEvent* event, vrel::threading::SMutexID* mutex)
{
    for (std::size_t i = 0; SControl* listener = events.ListenerAt(type, i); ++i) {
        // The mutex is taken for one listener at a time and is free between calls, so other
        // threads waiting for it can get in during a long list.
        if (mutex) mutex->Lock();
        listener->ParseEvent(event);
        if (mutex) mutex->Unlock();
    }
}

} // namespace

int SControl::SendEvent(int type, int a, int b, float f, void* data, SControl* sender,
                        vrel::threading::SMutexID* mutex)
{
    // The record is a member that each call fills anew, and listeners get a pointer to it: one
    // that needs the values later has to copy them.
    event.ticks = clock();
    event.type = type;
    event.a = a;
    event.b = b;
    event.f = f;
    event.data = data;
    event.sender = sender;
    event.mutex = mutex;
    // An unknown type reaches no listener and gives 0, though the record has been filled. A result
    // of 1 means the type was valid, not that anyone was listening.
    if (type < 0 || type >= SEventManager::count) return 0;
    Deliver(events, type, &event, mutex);
    return 1;
}

void SControl::SendEvent(SEvent* e)
{
    if (!e) return;
    // Read once: a listener may end the sender's timer, and with it the record.
    vrel::threading::SMutexID* mutex = e->mutex;
    // Goes to this control's own listeners for the type, whoever the record names as sender; the
    // record is passed on unchanged, without a new time stamp.
    Deliver(events, e->type, e, mutex);
}

} // namespace vrel::gui
