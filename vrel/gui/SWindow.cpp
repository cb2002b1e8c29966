#include "vrel/gui/SWindow.h"

#include <algorithm>
#include <atomic>

#include <X11/Xutil.h>

#include "vrel/gui/SInput.h"
#include "vrel/gui/XConnection.h"
#include "vrel/threading/Relaxed.h"

namespace vrel::gui {

SWindow::SWindow(SGlobals* g, SControl* p, unsigned i, const char* n, int s, int x, int y,
                 int width, int height, int hostWindow, bool flag)
    : SControl(g, p, i, n, s, x, y, width, height, hostWindow, flag)
{
}

// Children are deleted here, before the base destructor runs; if CleanRessources has already
// emptied the list, DeleteChildren finds nothing left to do.
SWindow::~SWindow()
{
    SetClosing();
    CleanUp();
    DeleteChildren();
}

void SWindow::DeleteChildren()
{
    // Last added first; each child takes its own subtree and window with it.
    while (!children.empty()) {
        // The entry leaves the list before the delete, so a Remove call for this child from within
        // its destructor finds nothing and cannot delete it twice.
        SControl* child = children.back().control;
        children.pop_back();
        delete child;
    }
    style &= ~styleHasChildren;
}

void SWindow::CleanRessources()
{
    SetClosing();
    // Other controls are only marked as closing here. Children go before the window itself because
    // X destroys subwindows along with their parent.
    if (style & (styleMainWindow | stylePopup)) {
        CleanUp();
        DeleteChildren();
        DestroyWindow();
    }
}

void SWindow::EnableChildren(bool enable)
{
    for (const SWindowID& child : children) child.control->Enable(enable);
}

void SWindow::Minimized()
{
    for (const SWindowID& child : children) child.control->Minimized();
}

// No control of the plug-in is an application main window; closing one
// only ends its own loop and never the host's process.
void SWindow::WindowClose()
{
    Stop();
}

namespace {
// "WM_CHANGE_STATE", looked up on first use (only if it exists) and kept.
std::atomic<Atom> wm_change{0};
} // namespace

void SWindow::WindowMinimize(bool b)
{
    Display* d = CurrentDisplay();
    if (!d) return;
    Atom changeState = wm_change.load(std::memory_order_relaxed);
    if (!changeState) {
        changeState = XInternAtom(d, "WM_CHANGE_STATE", True);
        // A failed lookup stores 0, so the next call asks the server again. Relaxed order is
        // enough because the atom is a plain number with no other data published through it.
        wm_change.store(changeState, std::memory_order_relaxed);
    }
    if (!changeState) return;
    XEvent e{};
    e.xclient.type = ClientMessage;
    e.xclient.display = d;
    e.xclient.window = parent ? parent->window : window;
    e.xclient.message_type = changeState;
    e.xclient.format = 32;
    e.xclient.data.l[0] = b ? NormalState : IconicState;
    // The message goes to the root window with the substructure masks because that is where a
    // window manager listens for such requests.
    XSendEvent(d, RootWindow(d, DefaultScreen(d)), False,
               SubstructureRedirectMask | SubstructureNotifyMask, &e);
}

// The state bit has the inverse sense: true clears it and false sets it.
void SWindow::WindowMaximize(bool b)
{
    if (b)
        ClearStateBits(stateNotMaximized);
    else
        SetState(stateNotMaximized);
}

void SWindow::MousePosition(int x, int y)
{
    SControl::MousePosition(x, y);
}

void SWindow::UpdateModifiers(int key, bool pressed)
{
    // The base call comes first, so the children receive the state it leaves in this control's
    // input. Only the key state and the three modifier entries are copied; a child's other entries
    // stay its own.
    SControl::UpdateModifiers(key, pressed);
    if (!input) return;
    for (const SWindowID& child : children) {
        context::SInput* other = child.control->input;
        if (!other) continue;
        other->keyState = input->keyState;
        other->state[context::msAlt] = input->state[context::msAlt];
        other->state[context::msShift] = input->state[context::msShift];
        other->state[context::msControl] = input->state[context::msControl];
    }
}

void SWindow::TimerProc(int) {}

void SWindow::Run()
{
    running = true;
}

void SWindow::Stop()
{
    running = false;
}

void SWindow::EnableHandlers() {}
void SWindow::ShowMenu(const Point&) {}
void SWindow::CloseMenu() {}

bool SWindow::IsSubcontrol(unsigned other)
{
    if (SControl::IsSubcontrol(other)) return true;
    return std::any_of(children.begin(), children.end(),
                       [&](const SWindowID& c) { return c.control->IsSubcontrol(other); });
}

void SWindow::Show()
{
    const bool mapping = !HasState(stateVisible);
    SControl::Show();
    if (mapping && vrel::threading::relaxedLoad(exposePending)) ExposedWithParent();
}

void SWindow::ExposedWithParent()
{
    // Shown children become viewable with their window, and the server
    // exposes each of them: a refresh before that would paint them twice.
    for (const SWindowID& child : children) {
        SControl* c = child.control;
        if (!ShownInside(c)) continue;
        vrel::threading::relaxedStore(c->exposePending, true);
        if (auto* w = dynamic_cast<SWindow*>(c)) w->ExposedWithParent();
    }
}

bool SWindow::ShownInside(const SControl* c) const
{
    // A child control may have a top-level window of its own (a tool tip).
    return c && c->window && c->parentWindow == window && c->HasState(stateVisible);
}

void SWindow::KeptPainted()
{
    vrel::threading::relaxedStore(keptPainted, true);
    for (const SWindowID& child : children) {
        SControl* c = child.control;
        // Only a child that shows its parent's background shows the picture.
        if (!ShownInside(c) || (c->style & (styleMainWindow | stylePopup))) continue;
        if (auto* w = dynamic_cast<SWindow*>(c))
            w->KeptPainted();
        else
            vrel::threading::relaxedStore(c->keptPainted, true);
    }
}

// Takes ownership. A control must be added only once, since duplicates are not checked and
// DeleteChildren would delete each entry. Adding ids 5, 3 and 9 leaves lowestId 3 and highestId 9.
void SWindow::Add(SControl* control)
{
    if (!control) return;
    const int childId = static_cast<int>(control->id);
    children.push_back({control, childId});
    style |= styleHasChildren;
    if (lowestId == -1 || childId < lowestId) lowestId = childId;
    if (highestId == -1 || childId > highestId) highestId = childId;
}

// Without destroy, ownership passes back to the caller. The lowest and highest ids are not
// narrowed when a child leaves.
void SWindow::Remove(SControl* control, bool destroy)
{
    if (!control) return;
    // The entry of this very control: with duplicate ids, removing another
    // child's entry would leave this one behind as a dangling pointer once
    // the control is deleted.
    auto it = std::find_if(children.begin(), children.end(),
                           [&](const SWindowID& c) { return c.control == control; });
    if (it == children.end()) return;
    children.erase(it);
    if (destroy) delete control;
    if (children.empty()) style &= ~styleHasChildren;
}

bool SWindow::IsSubcontrol(int other)
{
    // The step through unsigned prevents sign extension where Window has 64 bits: -1 is compared
    // as 0xFFFFFFFF.
    if (static_cast<Window>(static_cast<unsigned>(other)) == window) return true;
    return std::any_of(children.begin(), children.end(), [&](const SWindowID& c) {
        return c.control->IsSubcontrol(static_cast<unsigned>(other));
    });
}

// XNextEvent blocks, so a Stop made while it waits takes effect only after one more event has
// arrived and been handled. It takes every event of the connection, not just those of this window.
void SWindow::Loop()
{
    Display* d = CurrentDisplay();
    if (!d) return;
    while (running) {
        XEvent e;
        XNextEvent(d, &e);
        eventProc(&e);
    }
}

SMenu* SWindow::GetMenu()
{
    return menu;
}

void SWindow::SetMenu(SMenu* m)
{
    menu = m;
}

void SWindow::TooltipEnable(bool) {}

} // namespace vrel::gui
