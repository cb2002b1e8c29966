// SControl's base painting and its repaint requests, which travel as events to its own window.
#include <atomic>
#include <cstdint>

#include "editor/SStaticData.h"
#include "vrel/gui/SAtoms.h"
#include "vrel/gui/SControl.h"
#include "vrel/gui/SControlTarget.h"
#include "vrel/gui/SLiveControls.h"
#include "vrel/gui/context/SDrawing.h"

namespace vrel::gui {

namespace {

// Width of the bands that style styleFrame paints along the inside edges.
constexpr int frameBand = 10;

// Both senders below add to this count. Relaxed order is enough because the number guards no other
// data.
std::atomic<unsigned long> repaintsSent{0};

// Expose of a rectangle of the control's own window; the dispatcher paints
// when it comes back.
void SendExpose(const SControlTarget& t, int x, int y, int width, int height)
{
    XEvent e{};
    e.xexpose.type = Expose;
    e.xexpose.display = t.display;
    e.xexpose.window = t.window;
    e.xexpose.x = x;
    e.xexpose.y = y;
    e.xexpose.width = width;
    e.xexpose.height = height;
    // XSendEvent marks the delivered event as sent, so eventProc does not take it for the server's
    // own expose, which it drops while keptPainted is set.
    XSendEvent(t.display, t.window, False, ExposureMask, &e);
    repaintsSent.fetch_add(1, std::memory_order_relaxed);
}

// The dispatcher reads word1 as the region or the area number. For outlines it takes the size from
// Rect() again, not from word3 and word4.
void SendPaintMessage(const SControlTarget& t, Atom(SAtoms::*type), long word1, long word3,
                      long word4)
{
    XEvent e{};
    e.xclient.type = ClientMessage;
    e.xclient.display = t.display;
    e.xclient.window = t.window;
    e.xclient.message_type = SAtoms::Get(t.display).*type;
    e.xclient.format = 32;
    e.xclient.data.l[1] = word1;
    e.xclient.data.l[3] = word3;
    e.xclient.data.l[4] = word4;
    // With an empty mask the server delivers to the client that created the window; no event mask
    // selects client messages.
    XSendEvent(t.display, t.window, False, NoEventMask, &e);
    repaintsSent.fetch_add(1, std::memory_order_relaxed);
}

} // namespace

unsigned long SControl::RepaintsSent()
{
    return repaintsSent.load(std::memory_order_relaxed);
}

void SControl::Refresh()
{
    // Cleared before the early return, so that an expose already on its way, or one that follows a
    // later map, draws afresh instead of relying on the kept picture.
    vrel::threading::relaxedStore(keptPainted, false);
    if (!HasState(stateVisible) || vrel::threading::relaxedLoad(exposePending)) return;
    if (SControlTarget t{*this}) {
        const Rectangle r = Rect();
        // Window coordinates start at 0,0: a control at 20,30 to 120,80 asks for 0,0 with size 100
        // by 50.
        SendExpose(t, 0, 0, r.right - r.left, r.bottom - r.top);
        XFlush(t.display);
    }
}

// The rectangle travels with the event only: the dispatcher answers with PaintNow, which draws the
// whole client area. Unlike Refresh, this neither looks at exposePending nor flushes.
void SControl::RefreshRectangle(const Rectangle& r)
{
    vrel::threading::relaxedStore(keptPainted, false);
    if (!HasState(stateVisible)) return;
    if (SControlTarget t{*this}) SendExpose(t, r.left, r.top, r.right - r.left, r.bottom - r.top);
}

void SControl::RefreshOutlines()
{
    vrel::threading::relaxedStore(keptPainted, false);
    if (!HasState(stateVisible)) return;
    if (SControlTarget t{*this}) {
        const Rectangle r = Rect();
        SendPaintMessage(t, &SAtoms::paintOutlines, 0, r.right - r.left, r.bottom - r.top);
    }
}

void SControl::RefreshRegion(context::SDrawRegion* region)
{
    vrel::threading::relaxedStore(keptPainted, false);
    const SControlTarget t{*this};
    if (!HasState(stateVisible) || !t.window) return;
    // Registered before the message goes out, because the dispatcher draws only a region that
    // TakeRegion still finds pending for this control.
    SLiveControls::AddRegion(this, region);
    if (t)
        SendPaintMessage(t, &SAtoms::paintRegion,
                         static_cast<long>(reinterpret_cast<std::uintptr_t>(region)), 0, 0);
}

void SControl::RefreshArea(unsigned area)
{
    vrel::threading::relaxedStore(keptPainted, false);
    if (!HasState(stateVisible)) return;
    if (SControlTarget t{*this})
        SendPaintMessage(t, &SAtoms::paintArea, static_cast<long>(area), 0, 0);
}

void SControl::RefreshControls(long) {}

void SControl::Draw(const Rectangle& r)
{
    if (!drawing) return;
    drawing->DrawBackground(r, false);
    if (style & styleFrame) {
        const int band = statdata.Colour(colourControlBackground);
        drawing->SetPen(statdata.FindPen(band));
        drawing->SetBrush(statdata.FindBrush(band));
        // For r = 0,0,100,50 the bands cover y 0 to 10, x 0 to 10, x 90 to 100 and y 40 to 50.
        // They overlap in the corners, which does no harm in a single colour.
        drawing->FillRect(r.left, r.top, r.right, r.top + frameBand);
        drawing->FillRect(r.left, r.top, r.left + frameBand, r.bottom);
        drawing->FillRect(r.right - frameBand, r.top, r.right, r.bottom);
        drawing->FillRect(r.left, r.bottom - frameBand, r.right, r.bottom);
        const int edge = statdata.Colour(colourAccent);
        drawing->SetPen(statdata.FindPen(edge));
        drawing->DrawRect(r);
        drawing->SetBrush(statdata.FindBrush(edge));
        // Marks the top left corner in the accent colour, starting one pixel in from the edge line
        // just drawn.
        drawing->FillRect(r.left + 1, r.top + 1, r.left + frameBand, r.top + frameBand);
    }
    // Comes last so that the outline lies over the background and the bands.
    DrawOutlines(r);
}

void SControl::DrawOutlines(const Rectangle& r)
{
    if (!drawing || !(style & styleOutlineFrame)) return;
    // An enabled control still gets the inactive frame colour when its parent is disabled, unless
    // activeWithoutParent is set.
    const bool active = HasState(stateEnabled)
                        && (!parent || parent->Enabled() || activeWithoutParent);
    drawing->SetPen(statdata.FindPen(GetFrameColour(active, false)));
    drawing->DrawRect(r);
}

// Fills the whole of r, not just its edge, so anything to be seen inside must be drawn afterwards.
void SControl::DrawBorder(const Rectangle& r)
{
    if (!drawing || !(style & styleDecorated)) return;
    const int colour = statdata.Colour(colourControlBackground);
    drawing->SetPen(statdata.FindPen(colour));
    drawing->SetBrush(statdata.FindBrush(colour));
    drawing->FillRect(r);
}

void SControl::DrawRegion(context::SDrawRegion*) {}
void SControl::DrawArea(unsigned) {}
void SControl::SetBitmaps(context::SDrawBitmap*, context::SDrawBitmap*) {}

} // namespace vrel::gui
