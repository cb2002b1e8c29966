/*
 * Implements a clickable label whose integer value drives both what is painted and what listeners
 * are told. Mouse codes arrive in MouseStateChanged, which uses the type bits to route a press to
 * Toggle, TriggerPress or MenuPress. Value changes that listeners may hear of go through SetValue,
 * which asks for a repaint; Draw later reads the value again and picks colours or a bitmap from
 * it. Trigger presses and ClearState store 0 directly, so that return to off sends no event. Hover
 * and highlight state affect only the outline.
 */
#include "vrel/gui/SButton.h"

#include "editor/SStaticData.h"
#include "vrel/gui/SCOL.h"
#include "vrel/gui/SInput.h"
#include "vrel/gui/XConnection.h"
#include "vrel/gui/context/SDrawing.h"

namespace vrel::gui {

using namespace context;
using vrel::threading::relaxedExchange;
using vrel::threading::relaxedLoad;
using vrel::threading::relaxedStore;

// The on-state label starts white, resolved by SCOL for the current display; with no display it is
// the packed value 0xffffff.
SButton<false>::SButton(SGlobals* g, SControl* p, unsigned i, const char* n, int s, int x, int y,
                        int width, int height, int hostWindow, bool flag)
    : SLabel<false>(g, p, i, n, s, x, y, width, height, hostWindow, flag),
      labelColourOn(SCOL(255, 255, 255))
{
    style |= styleOutlinesOnCrossing;
}

// The devices' GCs go before the pixmaps (members die in reverse order).
SButton<false>::~SButton() = default;

// Replaces the whole bit set, buttonBitmaps included, so a call after SetBitmaps must carry that
// bit for the bitmaps to go on being painted.
void SButton<false>::SetType(int type)
{
    buttonType = type;
}

// The on-state colour is overwritten with the active one too, so a different on colour must be set
// with SetLabelColourActive after this call.
void SButton<false>::SetLabelColours(int active, int inactive)
{
    SLabel<false>::SetLabelColours(active, inactive);
    labelColourOn = active;
}

void SButton<false>::SetLabelColourActive(int colour)
{
    labelColourOn = colour;
}

void SButton<false>::SetHoverColours(int off, int on)
{
    SIHoverable::SetHoverColours(off, on);
}

void SButton<false>::SetLabelAlternative(const char* text, bool use)
{
    alternativeText.Set(text ? text : "");
    useAlternative = use;
}

// Only a value of exactly 1 selects the on colour; an enabled button holding 2 still gets
// labelColour.
int SButton<false>::GetLabelColour()
{
    if (!Enabled()) return labelColourInactive;
    return GetValue() == 1 ? labelColourOn : labelColour;
}

int SButton<false>::GetValue()
{
    return relaxedLoad(value);
}

// Exchanging first makes the old value the test for change: setting 1 on a button already at 1
// returns false, with no repaint and no event.
bool SButton<false>::SetValue(int v, bool notify)
{
    if (relaxedExchange(value, v) == v) return false;
    // The drawing mode (on or off colours) is switched when the repaint
    // runs, on the dispatching thread: values also come from the idle thread.
    Refresh();
    // The event carries the value read again, which may differ from v if another thread has set it
    // since the exchange.
    if (notify) SendEvent(eventClick, 1, GetValue(), 0.0f, nullptr, this, nullptr);
    return true;
}

void SButton<false>::Reset()
{
    SetValue(0, true);
}

// Any non-zero value counts as on. Switching on always notifies, but switching off does so only
// with one of the notify-off bits: type 0x2 springs back silently, type 0x6 sends a second event
// with 0.
void SButton<false>::Toggle()
{
    if (GetValue() != 0) {
        if (buttonType & buttonMenu) CloseMenu();
        SetValue(0, (buttonType & (buttonNotifyOff | buttonNotifyOff2)) != 0);
    } else if (!(buttonType & buttonMenu)) {
        SetValue(1, true);
    } else {
        MenuPress();
    }
}

// No menu is ever attached in this program; with one, the button opens it
// below itself and goes on, and a second press closes it.
void SButton<false>::MenuPress()
{
    if (GetValue() != 0) {
        CloseMenu();
        SetValue(0, true);
        return;
    }
    int x = 0;
    int y = client.bottom;
    GetClient2Screen(&x, &y);
    ShowMenu(Point{x, y});
    SetValue(1, true);
}

// A new colour given while the highlight is already on is stored, but shows only when the outline
// is next painted.
void SButton<false>::Highlight(bool on, int colour, int, int)
{
    highlightColour = colour;
    if (on == highlighted) return;
    highlighted = on;
    // The button's outline always paints (at worst in the parent's colour),
    // so the outline alone covers the old one.
    RefreshOutlines();
}

// Updates the hover state without asking for a repaint, so callers refresh for themselves.
void SButton<false>::InsideTest()
{
    Point p{};
    const bool inside = PointerInWindow(p) && client.Contains(p.x, p.y);
    if (input) input->state[msInside] = inside;
    hovering = inside;
}

// The left button goes through Toggle, so a plain trigger sends 1. Other buttons send their own
// number, 2 or 3, without storing it. Either way the value ends at 0 with no event for the return.
void SButton<false>::TriggerPress(int button)
{
    if (button == 1) {
        Toggle();
        relaxedStore(value, 0);
        SetDrawingMode(false);
        InsideTest();
        Refresh();
        return;
    }
    SetDrawingMode(true);
    Refresh();
    SendEvent(eventClick, 1, button, 0.0f, nullptr, this, nullptr);
    relaxedStore(value, 0);
    SetDrawingMode(false);
    Refresh();
    InsideTest();
    RefreshOutlines();
}

void SButton<false>::MouseStateChanged(bool* state, int code)
{
    // The label's click event is not sent: a button reports values.
    SWindow::MouseStateChanged(state, code);
    // The base class has already seen the code by now; without widgetOption the button itself does
    // not react.
    if (!widgetOption) return;
    switch (code) {
    case msEntered:
        hovering = true;
        RefreshOutlines();
        break;
    case msMoving:
        // InsideTest may have cleared the hover state with no new entry to follow, so movement
        // restores it, repainting only on the change.
        if (!hovering) {
            hovering = true;
            RefreshOutlines();
        }
        break;
    case msLeft:
        // Leaving releases a held push button. The test for 1 in the release case then finds 0, so
        // the later release does not toggle it on again.
        if ((buttonType & buttonPush) && GetValue() == 1) Toggle();
        hovering = false;
        RefreshOutlines();
        break;
    case msButton1:
    case msDouble1:
        hovering = true;
        if (buttonType & buttonTrigger)
            TriggerPress(1);
        else if (buttonType & buttonMenu)
            MenuPress();
        else if (!(buttonType & buttonLeftInert))
            Toggle();
        break;
    case msButton3:
    case msDouble3:
        if (buttonType & buttonMenu) MenuPress();
        hovering = true;
        if (buttonType & buttonTrigger) TriggerPress(3);
        break;
    case msButton2:
    case msDouble2:
        if (buttonType & buttonMenu) {
            CloseMenu();
            SetValue(0, true);
        } else {
            hovering = true;
            if (buttonType & buttonTrigger) TriggerPress(2);
        }
        break;
    case msReleased:
        if ((buttonType & buttonPush) && GetValue() == 1) Toggle();
        InsideTest();
        RefreshOutlines();
        break;
    default:
        break;
    }
}

// Brings the button back to rest without notifying, and paints at once instead of queueing a
// refresh. The captured flag must be read before the input state is reset.
void SButton<false>::ClearState()
{
    CloseTip();
    if ((style & styleCapture) && input && input->state[msCaptured]) MouseReleaseCapture();
    if (input) input->Reset();
    MouseTracker(false);
    hovering = false;
    if ((buttonType & buttonPush) && GetValue() != 0) relaxedStore(value, 0);
    relaxedStore(keptPainted, false);
    if (Display* d = CurrentDisplay()) {
        XLockDisplay(d);
        Draw(client);
        XFlush(d);
        XUnlockDisplay(d);
    }
}

// Ignores the given rectangle and repaints the whole button from its own origin: a client area
// from 10 to 90 is drawn as 0 to 80. With bitmaps the label is skipped, but the outline is still
// drawn on top.
void SButton<false>::Draw(const Rectangle&)
{
    if (!drawing) return;
    const Rectangle whole{0, 0, client.right - client.left, client.bottom - client.top};
    const int v = GetValue();
    if (buttonType & buttonBitmaps) {
        if (SDrawMemoryDevice* from = v != 0 ? downDevice.get() : upDevice.get())
            drawing->DrawMemory(from, Point{0, 0}, whole);
    } else {
        SetDrawingMode(v != 0);
        drawing->SetBackgroundColour(v > 0);
        if (style & styleRounded) {
            drawing->DrawBackground(whole, true);
            const int bg = drawing->GetBackgroundColour();
            drawing->SetPen(statdata.FindPen(bg));
            drawing->SetBrush(statdata.FindBrush(bg));
            drawing->FillRoundedRect(whole, rounding, rounding);
        } else {
            drawing->DrawBackground(whole, false);
        }
        DrawLabel();
    }
    DrawOutlines(whole);
}

void SButton<false>::DrawLabel()
{
    // The alternative text also depends on this test: with no ordinary lines, it is not drawn
    // either.
    if (lines.empty() || !labelFont || !drawing) return;
    const int v = GetValue();
    drawing->SetFont(labelFont);
    drawing->SetTextColour(GetLabelColour(), v > 0);
    if (v == 1 && useAlternative) {
        drawing->DrawLabel(alternativeText,
                           Rectangle{0, 0, client.right - client.left, client.bottom - client.top},
                           alignment, labelOffset);
        return;
    }
    // The shorter list sets the limit, so a line without a rectangle is skipped rather than read
    // out of range.
    const std::size_t n = std::min(lines.size(), lineRects.size());
    for (std::size_t i = 0; i < n; ++i)
        drawing->DrawLabel(lines[i], lineRects[i], alignment, labelOffset);
}

// Highlight wins over hover, and hover over the frame.
void SButton<false>::DrawOutlines(const Rectangle& r)
{
    if (!drawing) return;
    const int v = GetValue();
    int colour;
    if (highlighted)
        colour = highlightColour;
    else if (hovering)
        colour = v <= 0 ? hoverColourOff : hoverColourOn;
    else if (style & styleOutlineFrame)
        colour = GetFrameColour(Enabled(), v > 0);
    else
        colour = drawing->GetParentBackgroundColour();
    drawing->SetPen(statdata.FindPen(colour));
    if (style & styleRounded)
        drawing->DrawRoundedRect(r, rounding, rounding);
    else
        drawing->DrawRect(r);
}

void SButton<false>::AdoptBitmaps()
{
    // One usable bitmap is not enough, since either state would then have nothing to show; a
    // failed pair is freed and the button returns to drawn colours and label.
    if (upBitmap && downBitmap && upBitmap->pixmap && downBitmap->pixmap) {
        buttonType |= buttonBitmaps;
        SDrawDevice* parentDevice = drawing ? drawing->GetDevice() : nullptr;
        upDevice = std::make_unique<SDrawMemoryDevice>(parentDevice, upBitmap.get());
        downDevice = std::make_unique<SDrawMemoryDevice>(parentDevice, downBitmap.get());
        return;
    }
    buttonType &= ~buttonBitmaps;
    upBitmap.reset();
    downBitmap.reset();
}

void SButton<false>::SetBitmaps(void* upXpm, void* downXpm, int width, int height)
{
    // The memory devices hold plain pointers to the bitmaps, so they must go first.
    upDevice.reset();
    downDevice.reset();
    upBitmap.reset();
    downBitmap.reset();
    if (upXpm && downXpm) {
        upBitmap = std::make_unique<SDrawBitmap>(upXpm, width, height, false);
        downBitmap = std::make_unique<SDrawBitmap>(downXpm, width, height, false);
    }
    AdoptBitmaps();
}

// Takes ownership of both bitmaps, even when the pair is then rejected and destroyed.
void SButton<false>::SetBitmaps(SDrawBitmap* up, SDrawBitmap* down)
{
    upDevice.reset();
    downDevice.reset();
    // One bitmap given twice is owned once; a button needs two.
    if (down == up) down = nullptr;
    upBitmap.reset(up);
    downBitmap.reset(down);
    AdoptBitmaps();
}

} // namespace vrel::gui
