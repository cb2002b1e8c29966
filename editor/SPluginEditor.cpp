#include "editor/SPluginEditor.h"

#include <atomic>
#include <cstdint>
#include <cstring>
#include <mutex>

#include "vrel/gui/SEventLoop.h"
#include "editor/SGlobals.h"
#include "editor/SPluginPanel.h"
#include "plugin/Identity.h"
#include "plugin/SPlugin.h"
#include "plugin/VSTPlugin.h"
#include "vrel/data/datastring.h"
#include "vrel/gui/SAtoms.h"
#include "vrel/gui/SControl.h"
#include "vrel/gui/SCursor.h"
#include "vrel/gui/XConnection.h"
#include "vrel/threading/Relaxed.h"

using vrel::threading::relaxedExchange;
using vrel::threading::relaxedLoad;
using vrel::threading::relaxedStore;

namespace {

// Product string fragments in the order they are tested; the first match wins.
struct HostMatch {
    const char* fragment;
    int kind;
};
constexpr HostMatch HostMatches[] = {
    {"Samplitude", HostKind::Samplitude}, {"SAVIHost", HostKind::SaviHost},
    {"Melodyne", HostKind::Melodyne},     {"Tracktion", HostKind::Tracktion},
    {"Cantabile", HostKind::Cantabile},   {"Phrazor", HostKind::Phrazor},
    {"Usine", HostKind::Usine},           {"energyXT", HostKind::EnergyXT},
};

// "Pulsewalk (N)" with the record's next title number.
vrel::data::datastring<32> Title(SGlobals* globals)
{
    vrel::data::datastring<32> title(Identity::ProductName);
    title.Append(" (");
    title.Append(16, "%i", static_cast<int>(globals->titleRandom.Integer()));
    title.Append(")");
    return title;
}

// The panel as it shows now becomes its background, which its controls
// share: a reopen is painted by the server as it maps the panel, before
// the controls have repainted themselves over it with the same pixels.
// A panel the host has already hidden has no pixels to copy (a copy would
// hold whatever the server's memory did), and an older picture would show a
// state since changed: it then has no background, as at the first open.
// Answers the picture, whose copy the server answers with NoExpose or
// GraphicsExpose (0: none kept).
Pixmap KeepAsBackground(Display* d, Window panel)
{
    XWindowAttributes a{};
    if (!XGetWindowAttributes(d, panel, &a)) return 0;
    if (a.map_state != IsViewable) {
        XSetWindowBackgroundPixmap(d, panel, None);
        return 0;
    }
    const auto width = static_cast<unsigned>(a.width);
    const auto height = static_cast<unsigned>(a.height);
    const Pixmap picture = XCreatePixmap(d, panel, width, height, static_cast<unsigned>(a.depth));
    XGCValues values{};
    values.subwindow_mode = IncludeInferiors;
    values.graphics_exposures = True;
    const GC gc = XCreateGC(d, picture, GCSubwindowMode | GCGraphicsExposures, &values);
    XCopyArea(d, panel, picture, gc, 0, 0, width, height, 0, 0);
    XFreeGC(d, gc);
    XSetWindowBackgroundPixmap(d, panel, picture);
    // The window holds the picture from here on.
    XFreePixmap(d, picture);
    return picture;
}

Bool IsAnswerOfCopy(Display*, XEvent* e, XPointer picture)
{
    const Drawable to = *reinterpret_cast<const Drawable*>(picture);
    return (e->type == NoExpose && e->xnoexpose.drawable == to)
           || (e->type == GraphicsExpose && e->xgraphicsexpose.drawable == to);
}

// Whether the copy found every pixel of the panel (its answer has arrived):
// parts covered by another window or off the screen come as GraphicsExpose.
bool CopiedWhole(Display* d, Pixmap picture)
{
    bool answered = false;
    bool gaps = false;
    XEvent e;
    while (XCheckIfEvent(d, &e, IsAnswerOfCopy, reinterpret_cast<XPointer>(&picture))) {
        answered = true;
        gaps = gaps || e.type == GraphicsExpose;
    }
    return answered && !gaps;
}

} // namespace

SPluginEditor::SPluginEditor(AudioEffect* effect, SGlobals* globals, int& error)
    : AEffEditor(effect),
      hostCalls(std::make_shared<SHostCalls>(effect)),
      globals(globals),
      plugin(static_cast<SPlugin*>(effect))
{
    XInitThreads();
    GetHostApp(error);
}

SPluginEditor::~SPluginEditor()
{
    // The plug-in is going away: calls it recorded are no longer the host's
    // business, and none may reach the host from a half-destroyed effect
    // (a host may quit with the editor open, so the close below would).
    // A delivery in progress is not waited for: its host callback may be
    // waiting for this very thread.
    SHostCalls::Withdraw(hostCalls.get());
    hostCalls->Clear();
    if (IsOpen()) close();
    // Outside the GUI lock: removing an idle function waits for a pass that
    // may be waiting for that lock.
    if (panel) panel->DestroyIdleTimer();
    std::lock_guard lock(vrel::gui::SEventLoop::Lock());
    DropStale();
    CheckPanel();
    panel.reset();
    parkingControl.reset();
    // The windows are gone from the host's window when the host's close returns.
    if (Display* d = vrel::gui::SEventLoop::Get()) XSync(d, False);
}

void SPluginEditor::GetHostApp(int& error)
{
    if (!plugin) return;
    // Hosts may write up to 64 bytes; the extra room keeps a careless one inside.
    char vendor[128] = {};
    char product[128] = {};
    plugin->getHostVendorString(vendor);
    plugin->getHostProductString(product);
    product[sizeof product - 1] = 0;

    hostKind = HostKind::Unknown;
    if (std::strstr(product, "Cubase")) {
        hostKind = plugin->getHostVendorVersion() > 8199 ? HostKind::Cubase4 : HostKind::Cubase;
        return;
    }
    for (const HostMatch& m : HostMatches) {
        if (std::strstr(product, m.fragment)) {
            hostKind = m.kind;
            break;
        }
    }
    if (hostKind == HostKind::Refused) error = LoadError::HostNotSupported;
}

void SPluginEditor::SetEditorClosed(bool closed)
{
    if (plugin) plugin->SetEditorClosed(closed);
}

bool SPluginEditor::IsOpen() const
{
    return relaxedLoad(opened);
}

void SPluginEditor::CreatePanel()
{
    vrel::data::datastring<32> title = Title(globals);
    // Made inside the parking window and moved into the host's window after:
    // hosts that learn the editor window from a ReparentNotify see one on
    // the first open too.
    panel = std::make_unique<SPluginPanel>(globals, nullptr, globals->TakeTopLevelId(),
                                           title.c_str(), PanelStyle, 0, 0, Width, Height,
                                           static_cast<int>(parkingWindow), false);
    panel->plugin = dynamic_cast<VSTPlugin*>(plugin);
    panelWindow = panel->window;
    panel->LoadControls();
}

bool SPluginEditor::open(void* ptr)
{
    const auto host = static_cast<Window>(reinterpret_cast<std::uintptr_t>(ptr));
    if (!host) return false;
    // A connection whose server went away makes nothing any more: a new
    // one is made once a server answers, and the panel is built on it.
    if (vrel::gui::dpsLost.load(std::memory_order_acquire)
        || generation != vrel::gui::SEventLoop::Generation())
        if (!Reconnect()) return false;
    Display* d = vrel::gui::SEventLoop::Get();
    if (!d) return false;
    vrel::gui::SEventLoop::KeepErrorsOwn(d);
    // What the windows made below need of the server is asked here, and
    // answered with the question about the host's window: one round trip.
    const vrel::gui::SAtoms::Batch atoms(d);
    {
        // Nothing is made for a window that does not exist.
        std::lock_guard lock(vrel::gui::SEventLoop::Lock());
        if (!vrel::gui::SEventLoop::WindowExists(d, host)) return false;
    }
    // Hosts open and close alternately; one that opens again without a close
    // gets the panel moved, not a second one.
    if (IsOpen()) close();
    // The host hears of the size before the lock is taken: it may answer
    // from a thread that waits for one of ours.
    AskHostForSize(host, Width, Height);
    {
        std::lock_guard lock(vrel::gui::SEventLoop::Lock());
        systemHandle = ptr;
        parentWindow = host;
        globals->SetHostWindow(host);
        // Events that came while closed: a host may have destroyed the window
        // the panel was in before the close.
        vrel::gui::SEventLoop::Pump(d);
        CheckPanel();
        MakeParking();
        if (panelLost) {
            panel.reset();
            panelWindow = 0;
            panelLost = false;
        }
        if (!panel) CreatePanel();
        panel->Reparent(static_cast<int>(host));
        panel->SetSize(Width, Height);
        panel->Show();
        // The controls take the plug-in's values before the server's first
        // expose paints them, not in a second paint after it.
        for (int i = 0; i < PendingCount; ++i) relaxedStore(pendingIndices[i], 0);
        panel->RefreshControls(-1);
        // The arrow lives on the panel's own window: the host may destroy its
        // window at any time after the close, and no request of ours may name
        // it then.
        if (!cursor) {
            cursor = new vrel::gui::SCursor;
            cursor->CreateDefault();
        }
        cursor->window = panelWindow;
        globals->defaultCursor = cursor;
        // Hosts that read their window's first child right after this call
        // find the panel there with its properties: the requests went out on
        // our own connection, so wait until the server has done them.
        vrel::gui::SEventLoop::WaitUntilDone(d);
        panel->CreateIdleTimer(IdlePeriodMs, false);
        panel->CreateIdleFunction(&idleCallback, this);
    }
    // Stays for the editor's life, so that no close waits for a delivery.
    SHostCalls::Offer(hostCalls);
    SetEditorClosed(false);
    relaxedStore(opened, true);
    // Events are dispatched as they arrive while open. Last, because watching
    // wakes the loop: its next pass finds the editor open and paints the
    // panel at once, from the Expose events the sync above has already
    // queued (the descriptor itself no longer has them to tell).
    vrel::gui::SEventLoop::Watch();
    return true;
}

void SPluginEditor::close()
{
    if (relaxedExchange(opened, false)) vrel::gui::SEventLoop::Unwatch();
    SetEditorClosed(true);
    // Returns once an idle pass that is running has ended; outside the GUI
    // lock, which that pass may be waiting for.
    if (panel) panel->DestroyIdleTimer();
    std::unique_lock lock(vrel::gui::SEventLoop::Lock());
    DropStale();
    Display* d = vrel::gui::SEventLoop::Get();
    if (panel && d) {
        // A host that destroyed its window before this call took the panel's
        // windows with it; the DestroyNotify events tell, once read.
        XSync(d, False);
        vrel::gui::SEventLoop::Pump(d);
        CheckPanel();
        if (!panelLost) {
            const Pixmap picture = KeepAsBackground(d, panelWindow);
            MakeParking();
            panel->Reparent(static_cast<int>(parkingWindow));
            // No plug-in window is left in the host's window on return.
            XSync(d, False);
            if (picture && CopiedWhole(d, picture)) panel->KeptPainted();
        }
    }
    globals->defaultCursor = nullptr;
    if (cursor) {
        // A host window that is gone took the cursor's definition with it.
        if (panelLost) cursor->window = 0;
        delete cursor;
        cursor = nullptr;
    }
    if (panelLost) {
        panel.reset();
        panelWindow = 0;
        panelLost = false;
    }
    parentWindow = 0;
    globals->SetHostWindow(0);
    systemHandle = nullptr;
    lock.unlock();
    // On the host's thread and without the lock: what the last clicks asked.
    hostCalls->Deliver();
}

bool SPluginEditor::Reconnect()
{
    if (IsOpen()) close();
    // Outside the GUI lock, as in close.
    if (panel) panel->DestroyIdleTimer();
    std::lock_guard lock(vrel::gui::SEventLoop::Lock());
    DropStale();
    if (vrel::gui::dpsLost.load(std::memory_order_acquire)) {
        // Made on the lost connection: dropped while it is still the
        // current one, which takes no requests.
        generation = ~vrel::gui::SEventLoop::Generation();
        DropStale();
        if (!vrel::gui::SEventLoop::Reconnect()) return false;
    }
    generation = vrel::gui::SEventLoop::Generation();
    return true;
}

void SPluginEditor::DropStale()
{
    const unsigned current = vrel::gui::SEventLoop::Generation();
    if (generation == current) return;
    // Another editor has made a new connection: the ids of ours would name
    // that server's objects, so no connection is current while they go.
    const bool hide = !vrel::gui::dpsLost.exchange(true, std::memory_order_acq_rel);
    panel.reset();
    panelWindow = 0;
    panelLost = false;
    parkingControl.reset();
    parkingWindow = 0;
    if (cursor) cursor->window = 0;
    delete cursor;
    cursor = nullptr;
    globals->defaultCursor = nullptr;
    if (hide) vrel::gui::dpsLost.store(false, std::memory_order_release);
    generation = current;
}

void SPluginEditor::MakeParking()
{
    // Any client may destroy any window: one that destroyed the parking
    // window would leave the panel in the host's window at the next close.
    if (parkingControl && relaxedLoad(parkingControl->window) == 0) parkingControl.reset();
    if (parkingControl) return;
    vrel::data::datastring<32> title = Title(globals);
    parkingControl = std::make_unique<vrel::gui::SControl>(globals, nullptr,
                                                           globals->TakeTopLevelId(), title.c_str(),
                                                           0, 0, 0, Width, Height, 0, false);
    parkingControl->SetSize(Width, Height);
    parkingWindow = parkingControl->window;
}

void SPluginEditor::CheckPanel()
{
    // Built on a connection the toolkit no longer has.
    if (panel && generation != vrel::gui::SEventLoop::Generation()) panelLost = true;
    // The toolkit forgets a window the server destroyed.
    if (panel && panelWindow && !panelLost && relaxedLoad(panel->window) == 0) panelLost = true;
}

void SPluginEditor::idle()
{
    std::lock_guard lock(vrel::gui::SEventLoop::Lock());
    Display* d = vrel::gui::SEventLoop::Get();
    const unsigned long sent = vrel::gui::SControl::RepaintsSent();
    // Nobody else reads our connection: its events are dispatched here.
    vrel::gui::SEventLoop::Pump(d);
    if (!IsOpen() || !panel) return;
    CheckPanel();
    if (panelLost) return;
    if (TakeFullRefresh())
        update();
    else if (TakeIndexedPending())
        updateIndexed();
    if (!d) return;
    if (vrel::gui::SControl::RepaintsSent() != sent) {
        // The repaints this pass sent to our own windows come back through
        // the server: one round trip, and they are painted in this pass.
        // A pass that sent none waits for nothing.
        XSync(d, False);
        vrel::gui::SEventLoop::Pump(d);
        CheckPanel();
    }
    XFlush(d);
}

void SPluginEditor::idleslow()
{
    std::lock_guard lock(vrel::gui::SEventLoop::Lock());
    if (panel) panel->TimerProc(0);
}

void SPluginEditor::update()
{
    std::lock_guard lock(vrel::gui::SEventLoop::Lock());
    if (!IsOpen() || !panel || panelLost) return;
    for (int i = 0; i < PendingCount; ++i) relaxedStore(pendingIndices[i], 0);
    panel->RefreshControls(-1);
}

void SPluginEditor::postUpdate()
{
    relaxedStore(fullRefreshPending, 1);
}

void SPluginEditor::updateIndexed()
{
    std::lock_guard lock(vrel::gui::SEventLoop::Lock());
    if (!IsOpen() || !panel || panelLost) return;
    for (int i = 0; i < PendingCount; ++i)
        if (TakePendingIndex(i)) panel->RefreshControls(i);
}

void SPluginEditor::postUpdateIndexed(long index)
{
    if (index < 0 || index >= PendingCount) return;
    // The index first: an idle pass that takes the flag then finds the index.
    relaxedStore(pendingIndices[index], 1);
    relaxedStore(indexedPending, 1);
}

void SPluginEditor::updateAtIndex(long index)
{
    std::lock_guard lock(vrel::gui::SEventLoop::Lock());
    if (!IsOpen() || !panel || panelLost || index < 0 || index >= PendingCount) return;
    relaxedStore(pendingIndices[index], 0);
    panel->RefreshControls(index);
}

void SPluginEditor::SetSize(int width, int height)
{
    AskHostForSize(parentWindow, width, height);
    if (panel) panel->SetSize(width, height);
}

void SPluginEditor::AskHostForSize(Window host, int width, int height)
{
    if (!plugin) return;
    plugin->editorRect.top = 0;
    plugin->editorRect.left = 0;
    plugin->editorRect.bottom = static_cast<int16>(height);
    plugin->editorRect.right = static_cast<int16>(width);
    char sizeWindow[] = "sizeWindow";
    if (plugin->canHostDo(sizeWindow) != 1 && host)
        if (Display* d = vrel::gui::SEventLoop::Get())
            XResizeWindow(d, host, static_cast<unsigned>(width), static_cast<unsigned>(height));
    plugin->sizeWindow(width, height);
}

void SPluginEditor::HostIdle()
{
    hostCalls->HostIdles();
    hostCalls->Deliver();
}

void SPluginEditor::Automate(int index, float value)
{
    if (!plugin) return;
    plugin->setParameter(index, value);
    hostCalls->Push(audioMasterAutomate, index, value);
}

bool SPluginEditor::TakeFullRefresh()
{
    return relaxedExchange(fullRefreshPending, 0) != 0;
}

bool SPluginEditor::TakeIndexedPending()
{
    return relaxedExchange(indexedPending, 0) != 0;
}

bool SPluginEditor::TakePendingIndex(int index)
{
    if (index < 0 || index >= PendingCount) return false;
    return relaxedExchange(pendingIndices[index], 0) != 0;
}

void SPluginEditor::idlestatic(void* editor)
{
    if (editor) static_cast<SPluginEditor*>(editor)->idle();
}
