/*
 * Shows a small pop-up window with the content of one SToolTipData beside its control, and tracks
 * the controls registered with it. Placement works out the screen position and sets flipped, which
 * Draw later reads to choose the arrow's direction, so the two must refer to the same data. Open
 * takes that position, sizes the window and makes the data current; Close hides the window but
 * keeps the data. The data is borrowed, and Unregister has to be called before it goes away.
 */
#include "vrel/gui/SToolTip.h"

#include <algorithm>

#include "editor/SGlobals.h"
#include "editor/SStaticData.h"
#include "vrel/gui/SCOL.h"
#include "vrel/gui/SDisplay.h"
#include "vrel/gui/SInput.h"
#include "vrel/gui/SToolTipData.h"
#include "vrel/gui/SWindow.h"
#include "vrel/gui/XConnection.h"
#include "vrel/gui/context/SDrawFont.h"
#include "vrel/gui/context/SDrawing.h"
#include "vrel/system/SSystemData.h"

namespace vrel::gui {

namespace {

constexpr int tipStyle = styleInRoot | stylePopup;
static_assert(tipStyle == 0x400100);

vrel::data::datastring<32> TipName(SWindow* owner)
{
    vrel::data::datastring<32> n;
    // An owner named "Gain" gives "Gain (Tooltip)"; without an owner the part before the space is
    // empty.
    n.Append(64, "%s (Tooltip)", owner ? owner->name.c_str() : "");
    return n;
}

} // namespace

SToolTip::SToolTip(SWindow* owner, bool)
    : owner(owner), tipGlobals(owner ? owner->globals : nullptr)
{
    // Without an owner there are no globals to draw an id from, so the tip gets id 0 and host
    // window 0.
    const unsigned tipId = tipGlobals ? tipGlobals->NextId() : 0;
    Create(tipGlobals, owner, tipId, TipName(owner).c_str(), tipStyle, 100, 100, 200, 32,
           owner ? static_cast<int>(owner->window) : 0, false);
    const int white = SCOL(255, 255, 255);
    const int black = SCOL(0, 0, 0);
    SetColours(white, white, white, black, black, white, white);
    tipTextColour = black;
    firstLineColour = SCOL(255, 0, 0);
    arrowColour = SCOL(255, 128, 0);
    indicatorColour = statdata.Colour(colourAccent);
    normalFont = new context::SDrawFont(10, false, false, false, nullptr);
    boldFont = new context::SDrawFont(10, true, false, false, nullptr);
    if (owner) owner->Add(this);
}

SToolTip::~SToolTip()
{
    // Content outlives its tip only as text: it no longer reaches this window.
    for (SControl* c : registeredControls)
        if (c->tooltipData && c->tooltipData->tip == this) c->tooltipData->tip = nullptr;
    delete normalFont;
    normalFont = nullptr;
    delete boldFont;
    boldFont = nullptr;
}

void SToolTip::Open(SToolTipData* data, const Point& at)
{
    if (!data) return;
    // The previous tip is hidden before currentData changes and the window is resized.
    Close();
    currentData = data;
    // Placement adds the same 48 and 16, and the two must stay equal or the tip would miss its
    // computed place. Content of 100 by 20 gives a window of 148 by 36.
    SetSize(data->tipBounds.Width() + 48, data->tipBounds.Height() + 16);
    // Switched off and on after SetSize, so the rounded shape is set anew with the new size in
    // place.
    if (roundedTip) {
        SetRoundShape(false);
        SetRoundShape(true);
    }
    SetPosition(at.x, at.y);
    Show();
    shown = true;
}

void SToolTip::Close()
{
    // Makes repeated calls harmless.
    if (!shown) return;
    Hide();
    shown = false;
}

void SToolTip::Register(SControl* control)
{
    // Null and duplicates are ignored, so each control is listed once and ToggleTooltips reaches
    // it once.
    if (control
        && std::find(registeredControls.begin(), registeredControls.end(), control)
               == registeredControls.end())
        registeredControls.push_back(control);
}

void SToolTip::Unregister(SControl* control, SToolTipData* data)
{
    std::erase(registeredControls, control);
    // Draw reads currentData, so the tip is hidden and the pointer dropped when its data is
    // withdrawn.
    if (currentData == data) {
        Close();
        currentData = nullptr;
    }
}

void SToolTip::ToggleTooltips()
{
    tooltipsOn = !tooltipsOn;
    for (SControl* c : registeredControls) c->EnableTooltip(tooltipsOn);
    // Changes just the stored colour; it becomes visible when DrawTiprect next paints.
    indicatorColour = statdata.Colour(tooltipsOn ? colourSignal : colourAccent);
}

void SToolTip::DrawTiprect(context::SDrawing* d)
{
    if (!d) return;
    // Paints into the caller's drawing, not the tip's own, in the colour ToggleTooltips chose.
    d->SetBrush(statdata.FindBrush(indicatorColour));
    d->FillRect(indicatorRect);
}

void SToolTip::MouseStateChanged(bool* state, int code)
{
    SControl::MouseStateChanged(state, code);
    // A left code closes the tip, and so does any other change that finds the pointer outside. A
    // null state skips the second test.
    if (code == context::msLeft || (state && !state[context::msInside])) Close();
}

void SToolTip::Draw(const Rectangle&)
{
    if (!drawing) return;
    const Rectangle r = Rect();
    const int W = r.Width();
    const int H = r.Height();
    const Rectangle all{0, 0, W, H};
    const int outline = statdata.Colour(colourControlBackground);
    if (roundedTip) {
        const int bg = drawing->GetBackgroundColour();
        drawing->SetPen(statdata.FindPen(bg));
        drawing->SetBrush(statdata.FindBrush(bg));
        drawing->FillRoundedRect(all, 7, 7);
        drawing->SetPen(statdata.FindPen(outline));
        drawing->DrawRoundedRect(all, 7, 7);
    } else {
        drawing->DrawBackground(all, false);
        drawing->SetPen(statdata.FindPen(outline));
        drawing->DrawRect(all);
    }
    // Background and outline are painted even without content; the arrow needs the data's
    // placement and is left out.
    if (!currentData || currentData->objects.empty()) return;
    for (const auto& o : currentData->objects) o->Draw(drawing);

    // The arrow points at the control, on the side the tip opened towards it.
    const int p = currentData->placement;
    // Placement 0 opens above the control, 1 to its right, 2 below and 3 to its left. The arrow
    // points back, so a tip above points down, and one flipped from above to below points up.
    const bool down = (p == 0 && !flipped) || (p == 2 && flipped);
    const bool up = (p == 2 && !flipped) || (p == 0 && flipped);
    const bool left = (p == 1 && !flipped) || (p == 3 && flipped);
    const int cx = W >> 1;
    const int cy = H >> 1;
    Point arrow[4];
    // The last branch covers the tip on the left of its control, with the arrow at the right edge.
    // In a window of 148 by 36 the downward arrow has its point at (74, 35) and its base from (71,
    // 31) to (77, 31).
    if (down)
        arrow[0] = {cx, H - 1}, arrow[1] = {cx + 3, H - 5}, arrow[2] = {cx - 3, H - 5};
    else if (up)
        arrow[0] = {cx, 1}, arrow[1] = {cx + 3, 5}, arrow[2] = {cx - 3, 5};
    else if (left)
        arrow[0] = {1, cy}, arrow[1] = {5, cy - 3}, arrow[2] = {5, cy + 3};
    else
        arrow[0] = {W - 1, cy}, arrow[1] = {W - 5, cy - 3}, arrow[2] = {W - 5, cy + 3};
    // Repeats the first point to close the outline.
    arrow[3] = arrow[0];
    drawing->SetPen(statdata.FindPen(arrowColour));
    drawing->SetBrush(statdata.FindBrush(arrowColour));
    drawing->FillPoly(arrow, 4);
}

// Returns the tip's top left corner in screen coordinates, or (0, 0) when the data, control,
// window or display is missing or the placement is unknown. In the final clamp the inner max keeps
// the upper bound from dropping below the lower one, so a tip larger than the desktop starts at
// its left or top edge.
Point SToolTip::Placement(SToolTipData* data)
{
    flipped = false;
    Display* d = CurrentDisplay();
    if (!data || !data->control || !d || !data->control->window) return Point{0, 0};
    SControl* c = data->control;
    const Rectangle cr = c->Rect();
    const int W = cr.Width();
    const int H = cr.Height();
    const int w = data->tipBounds.Width() + 48;
    const int h = data->tipBounds.Height() + 16;
    // The default screen's size serves until the display object has a desktop with a width.
    Rectangle screen{0, 0, DisplayWidth(d, DefaultScreen(d)), DisplayHeight(d, DefaultScreen(d))};
    if (const SDisplay* display = vrel::system::sd.display; display && display->desktop.Width() > 0)
        screen = display->desktop;

    // Takes a point relative to the control and adds the data's own offset, so the edge tests
    // below already include it.
    auto toRoot = [&](int x, int y) {
        Point p{x, y};
        c->GetClient2Screen(&p.x, &p.y);
        const Point o = data->GetOffset();
        return Point{p.x + o.x, p.y + o.y};
    };

    Point at{0, 0};
    switch (data->placement) {
    case 0:
        // For a control of 80 by 20 and a tip of 148 by 36, x is (80 - 148) >> 1 = -34 and y is
        // -39, leaving a gap of 3. If the control's top is at 30 on a desktop starting at 0 and
        // the offset is zero, y becomes -9, so the tip flips below to 30 + 23 = 53.
        at = toRoot((W - w) >> 1, -h - 3);
        if (at.y < screen.top) {
            flipped = true;
            at = toRoot((W - w) >> 1, H + 3);
        }
        break;
    case 1:
        at = toRoot(W + 3, (H - h) >> 1);
        if (at.x + w > screen.right) {
            flipped = true;
            at = toRoot(-w - 3, (H - h) >> 1);
        }
        break;
    case 2:
        at = toRoot((W - w) >> 1, H + 3);
        if (at.y + h > screen.bottom) {
            flipped = true;
            at = toRoot((W - w) >> 1, -h - 3);
        }
        break;
    case 3:
        at = toRoot(-w - 3, (H - h) >> 1);
        if (at.x < screen.left) {
            flipped = true;
            at = toRoot(W + 3, (H - h) >> 1);
        }
        break;
    default:
        return Point{0, 0};
    }
    // Along the control's side the tip stays on the desktop.
    if (data->placement == 0 || data->placement == 2)
        at.x = std::clamp(at.x, screen.left, std::max(screen.left, screen.right - w));
    else
        at.y = std::clamp(at.y, screen.top, std::max(screen.top, screen.bottom - h));
    return at;
}

} // namespace vrel::gui
