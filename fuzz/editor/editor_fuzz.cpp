// Hostile X input to an open editor: synthetic events of every kind fed to the
// function hosts find in "_XEventProc", and events and forged properties from
// a second client. After every input: no X error reached the host's handler,
// the host's handler is still the one installed, the editor's own connection
// made no failing request, the panel still has its window, and every
// parameter lies in 0..1; events that are not ours cost no request.
// AddressSanitizer catches reads outside a table.
//
// One editor stays open for the run: opening one costs far more than an
// input. Each input starts from the same state: the bank saved at the start
// is loaded again with program 0, the panel is refreshed from it, the capture
// is released, and every control's input record, state bits and rectangles
// are put back as they were after the first open; properties that the input
// forged get their old values back. An input that has another client destroy
// one of our windows is followed by the host closing editor and instance and
// a fresh instance opening its editor.
//
// Event fields keep their wire widths (16-bit coordinates, 8-bit codes), since
// everything a host or the server hands over was decoded from the wire.
#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <vector>

#include "vrel/gui/SEventLoop.h"
#include "editor/SPluginEditor.h"
#include "editor/SPluginPanel.h"
#include "plugin/Param.h"
#include "plugin/PluginMain.h"
#include "plugin/SPlugin.h"
#include "plugin/Startup.h"
#include "plugin/VSTPlugin.h"
#include "testing/TestHost.h"
#include "testing/XEditorHost.h"
#include "vrel/gui/SControl.h"
#include "vrel/gui/SInput.h"
#include "vrel/gui/SLiveControls.h"
#include "vrel/gui/XConnection.h"

namespace {

using vrel::gui::Rectangle;
using vrel::gui::SControl;

std::atomic<Display*> forgerDisplay{nullptr};
std::atomic<int> hostErrors{0};

// The host's process-wide handler: records what reaches it. The forger's own
// requests may fail (it writes onto windows that are gone); those are its own.
int RecordError(Display* d, XErrorEvent* e)
{
    if (d == forgerDisplay.load()) return 0;
    hostErrors.fetch_add(1);
    std::fprintf(stderr,
                 "X error reached the host's handler: code %d, request %d, resource 0x%lx\n",
                 e->error_code, e->request_code, e->resourceid);
    return 0;
}

[[noreturn]] void Fail(const char* what)
{
    std::fprintf(stderr, "invariant broken: %s\n", what);
    std::abort();
}

AEffect* Entry(audioMasterCallback callback)
{
    return PluginMain(callback, ProbedSystem());
}

// The toolkit's own names, and window-manager names another client may write.
const char* const kAtomNames[] = {
    "_VRELWND",          "_XEventProc",     "WM_PAINT_REGION", "WM_PAINT_AREA",
    "WM_PAINT_OUTLINES", "WM_MENU_ENTERED", "WM_MENU_LEFT",    "WM_PROTOCOLS",
    "WM_DELETE_WINDOW",  "WM_CHANGE_STATE", "WM_NAME",         "WM_NORMAL_HINTS",
    "WM_HINTS",          "WM_STATE",        "_MOTIF_WM_HINTS", "_NET_WM_WINDOW_TYPE",
    "_NET_WM_STATE",     "_NET_WORKAREA",
};
constexpr int kAtomCount = sizeof kAtomNames / sizeof kAtomNames[0];

struct Reader {
    const std::uint8_t* data;
    std::size_t size;
    std::size_t at = 0;

    bool More() const { return at < size; }
    unsigned U8() { return at < size ? data[at++] : 0u; }
    unsigned U16()
    {
        const unsigned low = U8();
        return low | U8() << 8;
    }
    std::uint32_t U32()
    {
        const std::uint32_t low = U16();
        return low | static_cast<std::uint32_t>(U16()) << 16;
    }
    int S16() { return static_cast<std::int16_t>(U16()); }
    // Mostly a spot in or near a control's window; the escape byte brings
    // any 16-bit coordinate, far outside the panel included.
    int Coordinate()
    {
        const unsigned b = U8();
        return b < 0xF0 ? static_cast<int>(b) : S16();
    }
    // Mostly a few milliseconds apart, so that double presses happen.
    Time Moment()
    {
        const unsigned b = U8();
        return b < 0xF0 ? 1000u + b * 8u : U32();
    }
    // Mostly one of the five buttons X has.
    unsigned Button()
    {
        const unsigned b = U8();
        return b < 0xF0 ? 1u + b % 5u : U8();
    }
};

// What a control believed about itself after the first open.
struct ControlState {
    Window window;
    SControl* control;
    int state;
    Rectangle rect;
    Rectangle client;
};

// A property of one of our windows as it was before any input.
struct Property {
    Window window;
    Atom atom;
    bool present;
    Atom type;
    int format;
    int items;
    std::vector<unsigned char> bytes;
};

bool IsParameter(int i)
{
    return (i >= 0 && i < Param::HostCount) || Param::IsStep(i);
}

class Run {
public:
    Run()
    {
        XInitThreads();
        XSetErrorHandler(RecordError);
        own = vrel::gui::dps.load();
        forger = XOpenDisplay(nullptr);
        if (!forger) Fail("no second connection");
        forgerDisplay.store(forger);
        for (int i = 0; i < kAtomCount; ++i)
            atoms[i] = XInternAtom(frame.display, kAtomNames[i], False);

        // A window that existed and is gone, and one that lives but is not ours.
        gone = XCreateSimpleWindow(forger, DefaultRootWindow(forger), 0, 0, 10, 10, 0, 0, 0);
        XDestroyWindow(forger, gone);
        stranger = XCreateSimpleWindow(forger, DefaultRootWindow(forger), 0, 0, 10, 10, 0, 0, 0);
        XSync(forger, False);
        Start();
    }

    // A new instance with its editor open, and what it looks like.
    void Start()
    {
        effect = host.Instantiate(Entry);
        if (!effect) Fail("no plug-in instance");
        host.Resume(effect);
        plugin = static_cast<VSTPlugin*>(static_cast<AudioEffect*>(effect->object));
        editor = plugin->editor;
        if (!editor || !frame.Open(effect)) Fail("the editor did not open");
        // The host learns the event function from the ReparentNotify.
        frame.Pump();
        proc = frame.proc;
        if (!proc) Fail("the host found no \"_XEventProc\"");

        void* chunk = nullptr;
        const intptr size = effect->dispatcher(effect, effGetChunk, 0, 0, &chunk, 0.0f);
        if (size <= 0 || !chunk) Fail("no bank chunk");
        bank.assign(static_cast<std::uint8_t*>(chunk), static_cast<std::uint8_t*>(chunk) + size);

        // Let the first refresh of the open happen, then remember what it left.
        Settle();
        effect->dispatcher(effect, effEditIdle, 0, 0, nullptr, 0.0f);
        editor->update();
        Settle();
        for (int i = 0; i <= Param::Step15; ++i)
            params[i] = IsParameter(i) ? effect->getParameter(effect, i) : 0.0f;
        ours.clear();
        controls.clear();
        properties.clear();
        forged.clear();
        Collect(DefaultRootWindow(frame.display));
        foreign = {frame.window, DefaultRootWindow(frame.display), stranger};
        if (ours.empty()) Fail("none of the server's windows is ours");
        ownErrors = vrel::gui::SEventLoop::ErrorCount();
    }

    void Input(const std::uint8_t* data, std::size_t size)
    {
        Restart();
        Reader r{data, size};
        while (r.More()) {
            const unsigned op = r.U8();
            switch (op % 8) {
            case 4:
                Warp(r);
                break;
            case 5:
                Forge(r);
                break;
            case 6:
                Send(r);
                break;
            case 7:
                // Rare, as a fresh instance follows: a three-byte mark.
                if (op == 0xFF && r.U8() == 0xA5 && r.U8() == 0x5A)
                    Wreck(r);
                else if (op & 0x80)
                    frame.Pump();
                else
                    effect->dispatcher(effect, effEditIdle, 0, 0, nullptr, 0.0f);
                break;
            default: {
                XEvent e;
                Build(e, r);
                std::lock_guard lock(vrel::gui::SEventLoop::Lock());
                const bool foreign = Foreign(e);
                const unsigned long before = XNextRequest(own);
                proc(&e);
                // Hosts pass every event of their connection: those that are
                // not ours must be ignored without a request.
                if (foreign && XNextRequest(own) != before)
                    Fail("an event that is not ours made a request");
                break;
            }
            }
        }
        Settle();
        RestoreProperties();
        Check();
        if (wrecked) {
            // Requests made before the editor read of the destruction may
            // have failed; once it knows, a refresh and the host closing
            // editor and instance must not touch the dead windows again.
            const unsigned long known = vrel::gui::SEventLoop::ErrorCount();
            editor->update();
            Settle();
            frame.Close(effect);
            host.Close(effect);
            effect = nullptr;
            Settle();
            if (vrel::gui::SEventLoop::ErrorCount() != known)
                Fail("the editor used a window after it learnt that it was destroyed");
            if (hostErrors.load() != 0)
                Fail("closing a damaged editor raised an X error in the host");
            wrecked = false;
            Start();
        }
    }

private:
    // Every window of the server, ours recognised through the toolkit's table.
    void Collect(Window w)
    {
        if (SControl* c = vrel::gui::SLiveControls::Find(w)) {
            ours.push_back(w);
            controls.push_back({w, c, c->State(), c->Rect(), c->client});
        }
        Window root = 0;
        Window parent = 0;
        Window* children = nullptr;
        unsigned count = 0;
        if (!XQueryTree(frame.display, w, &root, &parent, &children, &count)) return;
        for (unsigned i = 0; i < count; ++i) Collect(children[i]);
        if (children) XFree(children);
    }

    // Read on the forger's connection: the window may be gone.
    Property Read(Window w, Atom atom)
    {
        Property p{w, atom, false, 0, 0, 0, {}};
        unsigned long items = 0;
        unsigned long after = 0;
        unsigned char* bytes = nullptr;
        if (XGetWindowProperty(forger, w, atom, 0, 1 << 16, False, AnyPropertyType, &p.type,
                               &p.format, &items, &after, &bytes)
                == Success
            && p.type != None) {
            p.present = true;
            p.items = static_cast<int>(items);
            const std::size_t unit = p.format == 32 ? sizeof(long) : p.format / 8u;
            p.bytes.assign(bytes, bytes + items * unit);
        }
        if (bytes) XFree(bytes);
        return p;
    }

    // Everything sent so far has arrived and been dispatched, including what
    // the dispatching sent in turn (repaints come back as events).
    void Settle()
    {
        XSync(forger, False);
        std::lock_guard lock(vrel::gui::SEventLoop::Lock());
        for (int round = 0; round < 16; ++round) {
            XSync(own, False);
            if (vrel::gui::SEventLoop::Pump(own) == 0) break;
        }
        frame.Pump();
    }

    void Restart()
    {
        // The pointer away from the panel, and what that made the server send
        // dispatched, before anything is put back.
        XWarpPointer(forger, None, DefaultRootWindow(forger), 0, 0, 0, 0, 1200, 1000);
        Settle();
        host.ClearRecords();
        plugin->clipboardValid = false;
        effect->dispatcher(effect, effSetChunk, 0, static_cast<intptr>(bank.size()), bank.data(),
                           0.0f);
        effect->dispatcher(effect, effSetProgram, 0, 0, nullptr, 0.0f);
        std::lock_guard lock(vrel::gui::SEventLoop::Lock());
        if (SControl* held = vrel::gui::capture.load()) held->MouseReleaseCapture();
        editor->update();
        if (SPluginPanel* panel = editor->panel.get(); panel && panel->titleLabel)
            panel->titleLabel->Show();
        for (const ControlState& s : controls) {
            SControl* c = s.control;
            c->ClearStateBits(~s.state);
            c->SetState(s.state);
            c->SetRect(s.rect);
            c->client = s.client;
            if (c->input) c->input->Reset();
        }
        for (int i = 0; i <= Param::Step15; ++i)
            if (IsParameter(i) && effect->getParameter(effect, i) != params[i])
                Fail("the saved bank did not bring the parameters back");
    }

    void Check()
    {
        if (hostErrors.load() != 0) Fail("an X error reached the host's handler");
        if (XSetErrorHandler(RecordError) != RecordError)
            Fail("the host's X error handler was replaced");
        if (!wrecked && vrel::gui::SEventLoop::ErrorCount() != ownErrors)
            Fail("the editor made a request that failed");
        if (!wrecked && (!editor->panel || !editor->panel->window))
            Fail("the panel lost its window");
        for (int i = 0; i <= Param::Step15; ++i) {
            if (!IsParameter(i)) continue;
            const float v = effect->getParameter(effect, i);
            if (!(v >= 0.0f && v <= 1.0f)) {
                std::fprintf(stderr, "parameter %d is %g\n", i, static_cast<double>(v));
                Fail("a parameter left 0..1");
            }
        }
    }

    // An event of another connection, or of a window that is not ours; the
    // two kinds that name no window of the event's own are left out.
    bool Foreign(const XEvent& e) const
    {
        if (e.xany.display == frame.display) return true;
        if (e.type == MappingNotify || e.type == DestroyNotify) return false;
        return !vrel::gui::SLiveControls::Find(e.xany.window);
    }

    Window PickWindow(Reader& r)
    {
        const unsigned kind = r.U8();
        switch (kind % 8) {
        case 4:
            return foreign[r.U8() % foreign.size()];
        case 5:
            return gone;
        case 6:
            return 0;
        case 7:
            return r.U32();
        default:
            return ours[r.U8() % ours.size()];
        }
    }

    Atom PickAtom(Reader& r)
    {
        const unsigned kind = r.U8();
        if (kind < 200) return atoms[kind % kAtomCount];
        switch (kind % 4) {
        case 0:
            return None;
        case 1:
            return XA_ATOM;
        case 2:
            return XA_CARDINAL;
        default:
            return r.U32();
        }
    }

    Display* PickDisplay(Reader& r)
    {
        switch (r.U8() % 8) {
        case 6:
            return nullptr;
        case 7:
            return frame.display;
        default:
            return own;
        }
    }

    // One event of any type, every field from the input in its wire width.
    void Build(XEvent& e, Reader& r)
    {
        std::memset(&e, 0, sizeof e);
        e.type = static_cast<int>(r.U8() % (LASTEvent + 2));
        e.xany.serial = r.U8();
        e.xany.send_event = r.U8() & 1;
        e.xany.display = PickDisplay(r);
        const Window w = PickWindow(r);
        switch (e.type) {
        case KeyPress:
        case KeyRelease:
        case ButtonPress:
        case ButtonRelease:
        case MotionNotify:
        case EnterNotify:
        case LeaveNotify: {
            // The pointer and key events share their leading fields.
            XKeyEvent& k = e.xkey;
            k.root = PickWindow(r);
            k.subwindow = PickWindow(r);
            k.time = r.Moment();
            k.x = r.Coordinate();
            k.y = r.Coordinate();
            k.x_root = r.Coordinate();
            k.y_root = r.Coordinate();
            k.state = r.U16();
            if (e.type == KeyPress || e.type == KeyRelease) {
                k.keycode = r.U8();
                k.same_screen = r.U8() & 1;
            } else if (e.type == ButtonPress || e.type == ButtonRelease) {
                e.xbutton.button = r.Button();
                e.xbutton.same_screen = r.U8() & 1;
            } else if (e.type == MotionNotify) {
                e.xmotion.is_hint = static_cast<char>(r.U8() & 1);
                e.xmotion.same_screen = r.U8() & 1;
            } else {
                XCrossingEvent& c = e.xcrossing;
                c.state = r.U16();
                c.mode = static_cast<int>(r.U8() % 4);
                c.detail = static_cast<int>(r.U8() % 8);
                c.same_screen = r.U8() & 1;
                c.focus = r.U8() & 1;
            }
            break;
        }
        case FocusIn:
        case FocusOut:
            e.xfocus.mode = static_cast<int>(r.U8() % 4);
            e.xfocus.detail = static_cast<int>(r.U8() % 8);
            break;
        case Expose:
        case GraphicsExpose:
            // The rectangle fields sit at the same place in both.
            e.xexpose.x = static_cast<int>(r.U16());
            e.xexpose.y = static_cast<int>(r.U16());
            e.xexpose.width = static_cast<int>(r.U16());
            e.xexpose.height = static_cast<int>(r.U16());
            e.xexpose.count = static_cast<int>(r.U16());
            break;
        case VisibilityNotify:
            e.xvisibility.state = static_cast<int>(r.U8() % 3);
            break;
        case CreateNotify:
            e.xcreatewindow.window = PickWindow(r);
            e.xcreatewindow.x = r.S16();
            e.xcreatewindow.y = r.S16();
            e.xcreatewindow.width = static_cast<int>(r.U16());
            e.xcreatewindow.height = static_cast<int>(r.U16());
            break;
        case DestroyNotify:
            e.xdestroywindow.window = PickWindow(r);
            // The server reports only destructions that happened, and no
            // window of ours is destroyed here; anything else was sent.
            if (vrel::gui::SLiveControls::Find(e.xdestroywindow.window)) e.xany.send_event = True;
            break;
        case UnmapNotify:
        case MapNotify:
        case MapRequest:
        case GravityNotify:
        case CirculateNotify:
        case CirculateRequest:
            // Each has the affected window second.
            e.xunmap.window = PickWindow(r);
            e.xunmap.from_configure = r.U8() & 1;
            break;
        case ReparentNotify:
            e.xreparent.window = PickWindow(r);
            e.xreparent.parent = PickWindow(r);
            e.xreparent.x = r.S16();
            e.xreparent.y = r.S16();
            break;
        case ConfigureNotify:
        case ConfigureRequest: {
            XConfigureEvent& c = e.xconfigure;
            c.window = PickWindow(r);
            c.x = r.S16();
            c.y = r.S16();
            c.width = static_cast<int>(r.U16());
            c.height = static_cast<int>(r.U16());
            c.border_width = static_cast<int>(r.U16());
            c.above = PickWindow(r);
            break;
        }
        case ResizeRequest:
            e.xresizerequest.width = static_cast<int>(r.U16());
            e.xresizerequest.height = static_cast<int>(r.U16());
            break;
        case PropertyNotify:
            e.xproperty.atom = PickAtom(r);
            e.xproperty.time = r.U32();
            e.xproperty.state = static_cast<int>(r.U8() & 1);
            break;
        case SelectionClear:
        case SelectionRequest:
        case SelectionNotify:
            e.xselectionrequest.requestor = PickWindow(r);
            e.xselectionrequest.selection = PickAtom(r);
            e.xselectionrequest.target = PickAtom(r);
            e.xselectionrequest.property = PickAtom(r);
            break;
        case ColormapNotify:
            e.xcolormap.colormap = r.U32();
            e.xcolormap.c_new = r.U8() & 1;
            e.xcolormap.state = static_cast<int>(r.U8() & 1);
            break;
        case ClientMessage: {
            XClientMessageEvent& m = e.xclient;
            m.message_type = PickAtom(r);
            const unsigned format = r.U8();
            m.format = format < 192 ? 8 << (format % 3) : static_cast<int>(format);
            if (m.format == 32)
                for (long& l : m.data.l) l = static_cast<std::int32_t>(r.U32());
            else
                for (char& b : m.data.b) b = static_cast<char>(r.U8());
            break;
        }
        case MappingNotify:
            e.xmapping.request = static_cast<int>(r.U8() % 4);
            e.xmapping.first_keycode = static_cast<int>(r.U8());
            e.xmapping.count = static_cast<int>(r.U8());
            break;
        default:
            break;
        }
        e.xany.window = w;
    }

    // Another client moves the pointer: the server reports crossings and
    // motion to the windows it passes, and the widgets' own pointer queries
    // see it there.
    void Warp(Reader& r)
    {
        const Window w = PickWindow(r);
        const int x = r.Coordinate();
        const int y = r.Coordinate();
        XWarpPointer(forger, None, w ? w : DefaultRootWindow(forger), 0, 0, 0, 0, x, y);
        XFlush(forger);
    }

    // Another client destroys one of our windows: any client may. Requests
    // the editor made before it learnt of that fail on its own connection;
    // the host must still see no error, and the editor must close cleanly.
    void Wreck(Reader& r)
    {
        XDestroyWindow(forger, ours[r.U8() % ours.size()]);
        XFlush(forger);
        wrecked = true;
    }

    // Another client writes a property of any type, format and size onto a
    // window (or deletes it); the server tells the owner, and so does the host.
    void Forge(Reader& r)
    {
        const Window w = PickWindow(r);
        const Atom atom = atoms[r.U8() % kAtomCount];
        const unsigned how = r.U8();
        // Only the windows of the table keep what was there; writes onto
        // others mostly fail, and nothing reads them.
        bool known = std::find(ours.begin(), ours.end(), w) == ours.end()
                     && std::find(foreign.begin(), foreign.end(), w) == foreign.end();
        for (const Property& p : properties) known = known || (p.window == w && p.atom == atom);
        if (!known) properties.push_back(Read(w, atom));
        if (how % 8 == 7) {
            XDeleteProperty(forger, w, atom);
        } else {
            Atom type = PickAtom(r);
            const int format = 8 << (how % 3);
            const int mode = static_cast<int>((how >> 2) % 3);
            const int items = static_cast<int>(r.U8() % 33);
            std::vector<long> longs(static_cast<std::size_t>(items));
            std::vector<unsigned char> bytes(static_cast<std::size_t>(items) * 2);
            for (int i = 0; i < items; ++i) {
                longs[static_cast<std::size_t>(i)] = static_cast<std::int32_t>(r.U32());
                std::memcpy(&bytes[static_cast<std::size_t>(i) * 2],
                            &longs[static_cast<std::size_t>(i)], 2);
            }
            const unsigned char* payload = format == 32 ? reinterpret_cast<const unsigned char*>(
                                               longs.data())
                                                        : bytes.data();
            if (type == None) type = XA_INTEGER;
            XChangeProperty(forger, w, atom, type, format, mode, payload, items);
        }
        XFlush(forger);
        forged.push_back({w, atom});

        XEvent e;
        std::memset(&e, 0, sizeof e);
        e.type = PropertyNotify;
        e.xany.display = own;
        e.xproperty.window = w;
        e.xproperty.atom = atom;
        e.xproperty.state = how % 8 == 7 ? PropertyDelete : PropertyNewValue;
        e.xproperty.time = r.U32();
        std::lock_guard lock(vrel::gui::SEventLoop::Lock());
        proc(&e);
    }

    // Another client sends an event of its making to a window; the server
    // hands it to whoever selected the mask, with send_event set.
    void Send(Reader& r)
    {
        XEvent e;
        Build(e, r);
        const Window to = PickWindow(r);
        const unsigned which = r.U8();
        const long mask = which % 4 == 0   ? NoEventMask
                          : which % 4 == 1 ? ExposureMask
                          : which % 4 == 2 ? StructureNotifyMask
                                           : static_cast<long>(r.U32() & 0x1ffffff);
        e.xany.display = forger;
        XSendEvent(forger, to, (which & 4) ? True : False, mask, &e);
        XFlush(forger);
    }

    // What this input forged gets the value it had before any input.
    void RestoreProperties()
    {
        if (forged.empty()) return;
        for (const Property& p : properties) {
            bool touched = false;
            for (const auto& [w, atom] : forged)
                touched = touched || (w == p.window && atom == p.atom);
            if (!touched) continue;
            if (p.present)
                XChangeProperty(forger, p.window, p.atom, p.type, p.format, PropModeReplace,
                                p.bytes.data(), p.items);
            else
                XDeleteProperty(forger, p.window, p.atom);
        }
        forged.clear();
        Settle();
    }

    pwtest::TestHost host;
    pwtest::XEditorHost frame{pwtest::EmbedStyle::Reparent};
    AEffect* effect = nullptr;
    VSTPlugin* plugin = nullptr;
    SPluginEditor* editor = nullptr;
    pwtest::EventProc proc = nullptr;
    Display* own = nullptr;
    Display* forger = nullptr;
    Window gone = 0;
    Window stranger = 0;
    Atom atoms[kAtomCount] = {};
    std::vector<Window> ours;
    std::vector<Window> foreign;
    std::vector<ControlState> controls;
    std::vector<Property> properties;
    std::vector<std::pair<Window, Atom>> forged;
    std::vector<std::uint8_t> bank;
    float params[Param::Step15 + 1] = {};
    unsigned long ownErrors = 0;
    bool wrecked = false;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // Never destroyed: the plug-in's connection closes when the process ends.
    static Run* run = new Run;
    run->Input(data, size);
    return 0;
}
