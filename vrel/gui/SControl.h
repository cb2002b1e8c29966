// A control: one X window, its input record, drawing context, timers and listeners.
#pragma once

#include <atomic>

#include <X11/Xlib.h>

#include "vrel/data/datastring.h"
#include "vrel/gui/SEvent.h"
#include "vrel/gui/SEventManager.h"
#include "vrel/gui/SIExtended.h"
#include "vrel/math/geom.h"

// Represents one X window as a control and gives derived classes a set of virtual methods to react
// through. The host hands X events to eventProc, which looks up the control for the event's window
// and calls methods such as MousePosition, KeyStateChanged, Focussing or Draw on it. Toolkit
// events travel separately, through SendEvent and the listener wrappers around the events member.
// State bits and geometry are shared with the idle and timer threads, so code outside the class
// should reach them through the accessors, not the public fields.
class SGlobals;

namespace vrel::threading {
class SMutexID;
class STimer;
class STimerIdle;
} // namespace vrel::threading

namespace vrel::gui::context {
class SDrawing;
class SDrawRegion;
class SDrawBitmap;
class SInput;
} // namespace vrel::gui::context

namespace vrel::gui {

class SToolTip;
class SToolTipData;
class SMenu;

using Point = vrel::math::geom::Point<int, 2>;
using Rectangle = vrel::math::geom::Rectangle<int, 2>;

// Style bits the core interprets, and one it carries for its creators.
enum : int {
    styleCarried = 0x1, // given to the panel and the message box; nothing reads it
    styleHasChildren = 0x2,
    // Makes every reported enter or leave end with RefreshOutlines, for outlines that depend on
    // whether the pointer is over the control.
    styleOutlinesOnCrossing = 0x4,
    // A button press takes the mouse capture and the release gives it back, so a drag keeps
    // reporting to this control when the pointer leaves it.
    styleCapture = 0x8,
    // On a window manager message such a control gets CloseDialog, unless styleInRoot is set too.
    // It also gives up a held capture when it loses the focus.
    stylePopup = 0x100,
    // A window manager message leads to Stop, provided the popup case has not taken it first.
    styleMainWindow = 0x200,
    styleNoFixedSize = 0x400,
    // Losing the focus closes the menu.
    styleMenu = 0x800,
    // Has an effect on wheel steps only together with styleWheelToParentB; with one bit alone the
    // control handles the wheel itself.
    styleWheelToParentA = 0x2000,
    styleDecorated = 0x20000,
    styleOutlineFrame = 0x40000,
    styleFrame = 0x80000,
    styleTimer = 0x100000,
    styleWheelToParentB = 0x200000,
    styleInRoot = 0x400000,
    styleFullInput = 0x800000,
};

// State bits.
enum : int {
    stateEnabled = 0x1,
    // Follows the server: MapNotify sets it and UnmapNotify clears it. Expose events paint nothing
    // while it is clear.
    stateVisible = 0x4,
    stateInitial = 0x8,
    stateTooltip = 0x20,
    stateNotMaximized = 0x80,
    stateFocussed = 0x100,
};

class SControl : public SIExtended {
public:
    SControl();
    SControl(SGlobals* globals, SControl* parent, unsigned id, const char* name, int style, int x,
             int y, int width, int height, int hostWindow, bool flag);
    // Each object stands for one window id. A copy would hold the same id, and destroying either
    // one would leave the other with a dead window.
    SControl(const SControl&) = delete;
    SControl& operator=(const SControl&) = delete;

    // Virtual interface, in its fixed order.
    ~SControl() override;
    virtual bool Create(SGlobals* globals, SControl* parent, unsigned id, const char* name,
                        int style, int x, int y, int width, int height, int hostWindow, bool flag);
    virtual void CreateContexts();
    virtual void CleanRessources();
    virtual void CleanUp();
    virtual void PrepareCleanUp();
    virtual void LoadControls();
    virtual void Reparent(int window);
    virtual void ReparentChildren();
    virtual void Inherit(int window);
    virtual void SetType(int type);
    virtual void Enable(bool enable);
    virtual void EnableChildren(bool enable);
    virtual void Show();
    virtual void Hide();
    virtual void Reset();
    virtual void Toggle();
    virtual void Move(int dx, int dy);
    virtual void Move(Point& offset);
    virtual void Move(const Point& offset);
    virtual void Center();
    virtual void Center(Point& p);
    virtual void Foreground(bool b);
    virtual void Minimized();
    virtual void WindowClose();
    virtual void WindowMinimize(bool b);
    virtual void WindowMaximize(bool b);
    virtual void CloseDialog();
    virtual void ClearState();
    virtual void CloseTip();
    virtual void Focussing(bool focus);
    virtual void Focus(bool take);
    virtual void FocusTopParent();
    virtual void ActivateOwner();
    virtual void Refresh();
    virtual void RefreshRectangle(const Rectangle& r);
    virtual void RefreshOutlines();
    virtual void RefreshRegion(context::SDrawRegion* region);
    virtual void RefreshArea(unsigned area);
    virtual void RefreshControls(long index);
    virtual void Draw(const Rectangle& r);
    // Paints the whole control now, if visible; the exposes the server sent
    // before are then covered.
    void PaintNow();
    // The parent's kept picture no longer shows what is under this control.
    void ForgetParentsPicture();
    virtual void DrawRegion(context::SDrawRegion* region);
    virtual void DrawArea(unsigned area);
    virtual void DrawOutlines(const Rectangle& r);
    virtual void DrawBorder(const Rectangle& r);
    virtual void SetBitmaps(context::SDrawBitmap* a, context::SDrawBitmap* b);
    virtual void MousePosition(int x, int y);
    virtual bool* MouseState();
    virtual void MouseStateChanged(bool* state, int code);
    virtual void MousePosChanged(int dx, int dy);
    virtual void MouseTracker(bool b);
    virtual bool MouseTracking();
    virtual void Modifiers(int xstate);
    virtual void KeyStateChanged(int code, bool pressed, int modifiers, int kind);
    virtual void UpdateModifiers(int key, bool pressed);
    virtual bool Key(int key, bool pressed);
    virtual void MouseSetCapture();
    virtual void MouseReleaseCapture();
    virtual void MousePointer(int x, int y);
    virtual void SetDrawingMode(bool highlight);
    virtual void SetBackgroundMode(bool b);
    virtual void SetBackground(int colour, bool highlight);
    virtual void SetBackgroundColour(bool highlight);
    virtual void SetBackgroundColour(int colour);
    virtual int GetBackgroundColour();
    virtual int GetForegroundColour();
    virtual void SetColours(int bg, int bgHighlight, int parentBg, int fg, int fgHighlight,
                            int text, int textHighlight);
    virtual void SetTextColour(int colour);
    virtual void SetTitleColour(bool b);
    virtual void SetTitleText(const char* text);
    virtual int GetFrameColour(bool active, bool second);
    virtual void SetFrameColour(int active, int second, int inactive);
    virtual vrel::data::datastring<32>& GetLabel();
    virtual void SetAlignment(int align);
    virtual void SetOffset(Point offset);
    virtual void SetLabelOffset(Point& offset);
    virtual void SetTextSize(int size);
    virtual void Highlight(bool b, int a, int c, int d);
    virtual void CreateTimer(int period, bool start);
    virtual void CreateIdleTimer(int period, bool flag);
    virtual void CreateIdleFunction(void (**fn)(void*), void* arg);
    virtual void DestroyIdleTimer();
    virtual void DestroyIdleFunction();
    virtual void StartTimer(int period);
    virtual void StopTimer(bool destroy);
    virtual vrel::threading::STimer* AddTimer(int period, bool start);
    virtual void TimerProc(int id);
    virtual void IdleProc();
    virtual void Run();
    virtual void Stop();
    virtual void ParseEvent(SEvent* event);
    virtual void EnableHandlers();
    virtual void MenuProcess(short item);
    virtual void ChangeMenu();
    virtual void ShowMenu(const Point& at);
    virtual void CloseMenu();
    virtual void SetTooltip(SToolTip* tip, const char* text, int placement);
    virtual void SetTooltip(SToolTip* tip, const vrel::data::datastring<32>& text, int placement);
    virtual void SetTooltip(SToolTip* tip, SToolTipData* data, int placement);
    virtual void ShowTooltip(const Point& at);
    virtual void HideTooltip();
    virtual void EnableTooltip(bool enable);
    virtual void SetSize(int width, int height);
    virtual bool IsSubcontrol(unsigned id);
    virtual void SetRoundShape(bool round);

    // Non-virtual operations.
    bool Enabled() const;
    void SetPosition(int x, int y);
    void GetClient2Screen(int* x, int* y);
    void GetScreen2Client(Point& p);
    int SendEvent(int type, int a, int b, float f, void* data, SControl* sender,
                  vrel::threading::SMutexID* mutex);
    void SendEvent(SEvent* event);
    bool EventHandled(int i) const { return events.EventHandled(i); }
    void EnableEventHandler(int i) { events.EnableHandler(i); }
    void DisableEventHandler(int i) { events.DisableHandler(i); }
    void AddEventListener(SControl* control, int i) { events.EnableListener(control, i); }
    void RemoveEventListener(SControl* control, int i) { events.DisableListener(control, i); }

    // State and geometry are also touched from the idle and timer threads
    // (refreshes, show/hide); these accessors keep that free of data races.
    int State() const;
    // True when at least one of the bits is set. With a state of 0x4, HasState(0x5) gives 0x4 and
    // so true, although stateEnabled is missing; to require all bits, compare State() & bits with
    // bits.
    bool HasState(int bits) const { return (State() & bits) != 0; }
    void SetState(int bits);
    void ClearStateBits(int bits);
    // Returns a copy, so a width and height computed from one call belong to the same geometry.
    // Two separate calls could straddle a resize.
    Rectangle Rect() const;
    void SetRect(const Rectangle& r);
    bool Closing() const;

    // The dispatcher of every X event of the toolkit's windows; hosts reach it
    // through "_XEventProc" (SEventLoop::HostEvent), the loop through its pump.
    static int eventProc(XEvent* event);
    // The toolkit's X error handler: prints the error and sets xerror.
    static int errorHandler(Display* display, XErrorEvent* error);
    // How many repaints the controls have sent to their own windows so far:
    // each comes back through the server as an event.
    static unsigned long RepaintsSent();
    static std::atomic<bool> xerror;

    SGlobals* globals = nullptr;
    SControl* parent = nullptr;
    unsigned id = 0;
    int timerId = 0;
    vrel::data::datastring<32> name;
    Rectangle rect{0, 0, 0, 0};
    Rectangle client{0, 0, 0, 0};
    int style = 0;
    int state = stateEnabled | stateInitial;
    SEventManager events;
    // Stamped by every SendEvent: the processor time is not asked for each
    // control made.
    SEvent event{0};
    context::SDrawing* drawing = nullptr;
    context::SInput* input = nullptr;
    vrel::threading::STimer* timer = nullptr;
    vrel::threading::STimerIdle* idleTimer = nullptr;
    SToolTipData* tooltipData = nullptr;
    bool widgetOption = false;
    bool closing = false;
    bool cleaned = false;
    bool activeWithoutParent = false;
    // Mapped and not painted since: the server's expose of the window, when
    // it becomes viewable, paints it as it then is, so a refresh before it
    // sends nothing.
    bool exposePending = false;
    // The window's background, as the server paints it at an expose, shows
    // the control as it is: the picture its parent kept at a close, unchanged
    // since. The server's own exposes need no paint then; any repaint asked
    // for, or a move, ends it.
    bool keptPainted = false;
    // The number of the first request of the last full paint (0: none).
    unsigned long paintedAt = 0;
    // The window's event mask, and whether it was ever mapped.
    long eventMask = 0;
    bool mappedOnce = true;
    // Zero means there is no window; code that talks to the server has to test for that first.
    Window window = 0;
    Window parentWindow = 0;
    Window previousFocus = 0;
    Atom deleteAtom = 0;

protected:
    void SetClosing();
    // Leaves the table of live controls, then destroys the X window.
    void DestroyWindow();

private:
    // The server destroyed the window (with the host's window that held it):
    // the control leaves the table of live controls and forgets the id, so
    // that no request goes to the dead window again.
    void WindowDestroyed();
};

// The control that holds the mouse capture, or null.
extern std::atomic<SControl*> capture;

} // namespace vrel::gui
