/*
 * Gives a label an integer value that the mouse can change, and holds the colours, zones, bitmaps
 * and off-screen buffer that go with it. Mouse codes arrive in MouseStateChanged, which keeps the
 * hover outline current and asks PressInZone whether a press may act on the value. A change made
 * there or in ValueChange is stored first, then repainted by Refresh and announced by
 * SendControlEvent, which reads the value back. Several setters write bits of controlType, so
 * their order matters.
 */
#include "vrel/gui/SControllable.h"

#include <climits>

#include "editor/SStaticData.h"
#include "vrel/gui/SCOL.h"
#include "vrel/gui/SInput.h"
#include "vrel/gui/context/SDrawing.h"

namespace vrel::gui {

using namespace context;

SControllable<int, false>::SControllable(SGlobals* g, SControl* p, unsigned i, const char* n, int s,
                                         int x, int y, int width, int height, int hostWindow,
                                         bool flag)
    : SLabel<false>(g, p, i, n, s, x, y, width, height, hostWindow, flag),
      valueColour(SCOL(0, 255, 255)),
      controlColours{statdata.Colour(colourSignal), statdata.Colour(colourSignal),
                     statdata.Colour(colourText), statdata.Colour(colourAccent)}
{
}

// Devices go before the bitmaps their GCs were made on.
SControllable<int, false>::~SControllable()
{
    bufferDevice.reset();
    handleDevice.reset();
    backgroundDevice.reset();
}

void SControllable<int, false>::SetType(int type)
{
    // Replaces all bits: a controlValueZone or controlBitmaps bit set earlier is lost unless type
    // carries it, so call this before SetValueZone and SetBitmaps.
    controlType = type;
}

void SControllable<int, false>::Reset()
{
    ResetValue();
}

void SControllable<int, false>::SetControlColours(int a, int b, int c, int handle)
{
    controlColours[0] = a;
    controlColours[1] = b;
    controlColours[2] = c;
    controlColours[3] = handle;
}

void SControllable<int, false>::SetValueColour(int colour)
{
    valueColour = colour;
}

int SControllable<int, false>::GetValueColour()
{
    return valueColour;
}

void SControllable<int, false>::SetValueFont(SDrawFont* font)
{
    valueFont = font;
}

void SControllable<int, false>::SetHoverColours(int normal, int hovered)
{
    SIHoverable::SetHoverColours(normal, hovered);
}

void SControllable<int, false>::SetHandleZone(const Rectangle& zone)
{
    handleZone = zone;
}

void SControllable<int, false>::SetHandleColours(int handle, int other)
{
    // Shares slots 2 and 3 with SetControlColours; whichever runs last wins.
    controlColours[3] = handle;
    controlColours[2] = other;
}

void SControllable<int, false>::SetValueZone(const Rectangle& zone)
{
    valueZone = zone;
    controlType |= controlValueZone;
}

void SControllable<int, false>::SetValueOffset(const Point& offset)
{
    valueOffset = offset;
}

void SControllable<int, false>::MakeBuffer(int width, int height)
{
    // The old device was made on the bitmap that the next line deletes, so it has to go first.
    bufferDevice.reset();
    bufferBitmap = std::make_unique<SDrawBitmap>(nullptr, width, height, false);
    bufferDevice = std::make_unique<SDrawMemoryDevice>(drawing ? drawing->GetDevice() : nullptr,
                                                       bufferBitmap.get());
}

void SControllable<int, false>::SetDoubleBuffer()
{
    MakeBuffer(bufferSize.width, bufferSize.height);
}

// Handles are not offset in this toolkit: the handle fills handleRect.
void SControllable<int, false>::CalcHandleOffset() {}

// Takes ownership of both bitmaps. They are kept only as a usable pair; if either is null or has
// no pixmap, both are deleted and the controlBitmaps bit is cleared.
void SControllable<int, false>::SetBitmaps(SDrawBitmap* background, SDrawBitmap* handle)
{
    backgroundDevice.reset();
    handleDevice.reset();
    // One bitmap passed twice would be deleted by both owners; dropping the second pointer sends
    // this case down the failure path.
    if (handle == background) handle = nullptr;
    backgroundBitmap.reset(background);
    handleBitmap.reset(handle);
    if (background && handle && background->pixmap && handle->pixmap) {
        controlType |= controlBitmaps;
        SDrawDevice* parentDevice = drawing ? drawing->GetDevice() : nullptr;
        backgroundDevice = std::make_unique<SDrawMemoryDevice>(parentDevice, background);
        handleDevice = std::make_unique<SDrawMemoryDevice>(parentDevice, handle);
        handleRect = Rectangle{0, 0, handle->Width(), handle->Height()};
        return;
    }
    controlType &= ~controlBitmaps;
    backgroundBitmap.reset();
    handleBitmap.reset();
}

void SControllable<int, false>::SendControlEvent()
{
    SendEvent(eventValueChange, 1, GetValue(), 0.0f, nullptr, this, nullptr);
}

void SControllable<int, false>::ValueChange(bool up, int amount)
{
    const int current = GetValue();
    // Wide: a value from outside may sit at either end of int.
    long long v = current;
    if (up) {
        if (current < valueMax) v += amount;
    } else if (current > valueMin) {
        v -= amount;
    }
    // Already at the limit in that direction, or a zero amount: no repaint and no event.
    if (v == current) return;
    // A single step cannot leave int, because the strict limit checks above left room for it.
    // Larger steps can overshoot: with valueMax 100, 98 up by 5 gives 103, which goes to
    // SetValueClipped.
    if (amount == 1) {
        SetValue(static_cast<int>(v), false);
    } else {
        if (v < INT_MIN) v = INT_MIN;
        if (v > INT_MAX) v = INT_MAX;
        if (!SetValueClipped(static_cast<int>(v))) return;
    }
    Refresh();
    SendControlEvent();
}

bool SControllable<int, false>::PressInZone(Point& p) const
{
    if (!input) return false;
    // p is filled even when the press lies outside the zone; without input it stays untouched.
    p = Point{input->pressX, input->pressY};
    return handleZone.Contains(p.x, p.y);
}

void SControllable<int, false>::MouseStateChanged(bool* state, int code)
{
    // The label reports every press as a click first.
    SLabel<false>::MouseStateChanged(state, code);
    switch (code) {
    case msEntered:
        hovering = true;
        RefreshOutlines();
        break;
    case msMoving:
        if (!hovering) {
            hovering = true;
            RefreshOutlines();
        }
        break;
    case msLeft:
        hovering = false;
        RefreshOutlines();
        break;
    case msReleased:
        // A drag can end outside the control, so the hover state is taken from the inside flag.
        hovering = state[msInside];
        RefreshOutlines();
        break;
    case msButton1:
    case msButton3:
    case msButton2:
    case msDouble1:
    case msDouble3:
    case msDouble2: {
        if (!hovering) {
            hovering = true;
            RefreshOutlines();
        }
        Point p{};
        if (!widgetOption || !PressInZone(p)) break;
        if (state[msButton2] || state[msDouble2]) {
            const int v = GetValue();
            // Middle clicks step up right of the centre and down elsewhere. With left 10 and right
            // 31 the centre is 20, so x = 21 adds one and x = 20 subtracts one.
            const int middle = handleZone.left + ((handleZone.right - handleZone.left) >> 1);
            bool changed = false;
            if (p.x > middle) {
                if (v < valueMax) changed = SetValue(v + 1, true);
            } else if (v > valueMin) {
                changed = SetValue(v - 1, true);
            }
            if (changed) {
                Refresh();
                SendControlEvent();
            }
        } else {
            pressX = p.x;
            pressY = p.y;
            if (state[msControl] && ResetValue()) {
                Refresh();
                SendControlEvent();
            }
        }
        break;
    }
    case msCaptured: {
        // A drag only goes on when the press was inside the zone.
        Point p{};
        // Missing input counts as outside, so the capture is released then too.
        if (state[msCaptured] && !PressInZone(p)) MouseReleaseCapture();
        break;
    }
    default:
        break;
    }
}

} // namespace vrel::gui
