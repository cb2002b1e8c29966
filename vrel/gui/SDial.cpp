/*
 * Shows an integer or its text in a box and changes it by wheel and vertical drag. Input ends in
 * ValueChange of the base, which calls SetValue here to store the number and request a repaint;
 * the event to listeners is sent separately. Draw composes background, handle, text and outline in
 * the off-screen buffer and copies the result to the window in one go. Drags are measured from
 * pressY, which the base sets at the press and the drag code moves along.
 */
#include "vrel/gui/SDial.h"

#include <cstdio>

#include "editor/SStaticData.h"
#include "vrel/gui/SInput.h"
#include "vrel/gui/context/SDrawing.h"

namespace vrel::gui {

using namespace context;
using vrel::threading::relaxedExchange;
using vrel::threading::relaxedStore;

SDial<int>::SDial(SGlobals* g, SControl* p, int id, const char* n, int s, int x, int y, int width,
                  int height, bool labelBackground, bool wholeZone, int hostWindow, int v, int min,
                  int max, int def)
    : SControllable<int, false>(g, p, static_cast<unsigned>(id), n, s, x, y, width, height,
                                hostWindow, false)
{
    style |= styleOutlinesOnCrossing | styleCapture;
    if (labelBackground) controlType |= controlLabelBackground;
    if (wholeZone) controlType |= controlWholeZone;
    // Not clipped: the creator's value stands as given.
    relaxedStore(value, v);
    SIControllable<int>::SetValueRange(min, max, def);
    // A range of 0 to 127 gives 128 entries, the length a text table must have.
    valueCount = max == min ? 1 : max - min + 1;
    initialValue = v;
    if (wholeZone) handleZone = Rectangle{0, 0, width, height};
    handleRect = Rectangle{0, 0, width, height};
    bufferSize = Size{width, height};
    MakeBuffer(width, height);
}

SDial<int>::~SDial()
{
    // The flags say whether the dial owns a table; an owned one must come from new[].
    if (ownsTexts) delete[] valueTexts;
    if (ownsTexts2) delete[] valueTexts2;
}

// The exchange returns the previous value in one atomic step, so when two threads store the same
// new number just one of them sees a change and repaints. The value is stored as given, without
// clipping, and the second argument has no effect.
bool SDial<int>::SetValue(int v, bool)
{
    if (relaxedExchange(value, v) == v) return false;
    Refresh();
    return true;
}

int SDial<int>::Value2Index(int)
{
    return 0;
}

int SDial<int>::Index2Value(int)
{
    return 0;
}

// The first table takes precedence: when it is switched on but has no entry for v, the number is
// shown and the second table isn't tried. The result may point into `number`, so it is valid no
// longer than that buffer.
const char* SDial<int>::TextFor(int v, char (&number)[16]) const
{
    // A value from a host's chunk can be any int: it never indexes past the table.
    const bool inTable = v >= 0 && v < valueCount;
    if (useTextTable) {
        if (valueTexts && inTable) return valueTexts[v].c_str();
    } else if (useTextTable2) {
        if (valueTexts2 && inTable) return valueTexts2[v].c_str();
    }
    // The longest int, -2147483648, needs 12 characters with its terminator, so 16 are enough.
    std::snprintf(number, sizeof number, "%i", v);
    return number;
}

// Repaints the whole dial whatever rectangle is passed, in coordinates that start at 0, 0 as the
// buffer does.
void SDial<int>::Draw(const Rectangle&)
{
    if (!bufferDevice || !drawing) return;
    const Rectangle whole{0, 0, client.right - client.left, client.bottom - client.top};
    SDrawDevice* windowDevice = drawing->GetDevice();
    // From here on drawing goes to the buffer. The window's device has to be put back before the
    // final copy, or the buffer would be copied onto itself.
    drawing->SetDevice(bufferDevice.get());
    if ((controlType & controlBitmaps) && backgroundBitmap && backgroundBitmap->pixmap) {
        drawing->DrawMemory(backgroundDevice.get(), Point{0, 0}, whole);
    } else if (controlType & controlLabelBackground) {
        SLabel<false>::Draw(whole);
    } else if (style & styleRounded) {
        drawing->DrawBackground(whole, true);
        const int bg = drawing->GetBackgroundColour();
        drawing->SetPen(statdata.FindPen(bg));
        drawing->SetBrush(statdata.FindBrush(bg));
        drawing->FillRoundedRect(whole, 5, 5);
    } else {
        drawing->DrawBackground(whole, false);
    }
    DrawHandle();
    DrawValue();
    DrawOutlines(whole);
    drawing->SetDevice(windowDevice);
    drawing->DrawMemory(bufferDevice.get(), Point{0, 0}, whole);
}

void SDial<int>::DrawHandle()
{
    if (controlType & controlBitmaps) {
        if (backgroundBitmap && backgroundBitmap->pixmap)
            drawing->DrawMemory(handleDevice.get(), Point{handleRect.left, handleRect.top},
                                handleRect);
        return;
    }
    drawing->SetPen(statdata.FindPen(HandleColour()));
    drawing->SetBrush(statdata.FindBrush(HandleColour()));
    if (style & styleRounded)
        drawing->FillRoundedRect(handleRect, 5, 5);
    else
        drawing->FillRect(handleRect);
}

void SDial<int>::DrawValue()
{
    if (!valueFont) return;
    const int v = GetValue();
    drawing->SetFont(valueFont);
    // The special colour applies when the value equals specialValue exactly; otherwise the label
    // colour is used.
    const int colour = useSpecialColour && v == specialValue ? specialColour : GetLabelColour();
    drawing->SetTextColour(colour, false);
    drawing->SetPen(statdata.FindPen(colour));
    const Rectangle r{handleRect.left + labelOffset.x, handleRect.top + labelOffset.y,
                      handleRect.right + labelOffset.x, handleRect.bottom + labelOffset.y};
    char number[16];
    drawing->DrawLabel(TextFor(v, number), r, 0, Point{0, 0});
}

// Unlike the base version, the outline needs no style bit and its colour depends on hovering, not
// on whether the control is enabled.
void SDial<int>::DrawOutlines(const Rectangle& r)
{
    if (!drawing) return;
    drawing->SetPen(statdata.FindPen(hovering ? hoverColourOn : hoverColourOff));
    if (style & styleRounded)
        drawing->DrawRoundedRect(r, 5, 5);
    else
        drawing->DrawRect(r);
}

void SDial<int>::MouseStateChanged(bool* state, int code)
{
    // The base runs first, so hover state and press position are current before the wheel is
    // looked at.
    SControllable<int, false>::MouseStateChanged(state, code);
    if (!widgetOption || code != msWheel) return;
    if (state[msWheelUp])
        ValueChange(true, 1);
    else if (state[msWheelDown])
        ValueChange(false, 1);
}

// Moves the value by one when the pointer has gone more than `pixels` from pressY and is still
// moving that way. With 5 pixels and a press at y 100, 95 does nothing, while 94 raises the value
// and becomes the new reference. One event gives at most one step, however far it jumped.
void SDial<int>::Step(int dy, int y, int pixels)
{
    if (dy < 0 && y < pressY - pixels) {
        ValueChange(true, 1);
        pressY = y;
    } else if (dy > 0 && y > pressY + pixels) {
        ValueChange(false, 1);
        pressY = y;
    }
}

// The position is the event's, in this window: while the capture is held
// every motion is reported relative to it, so no round trip is needed.
void SDial<int>::MousePosChanged(int, int dy)
{
    if (!widgetOption || !input || !input->state[msCaptured] || dy == 0) return;
    const int y = input->y;
    const bool* s = input->state;
    if (s[msButton1]) {
        if (steppedDrag) {
            // Without stepping, each pixel counts as one unit: after a press at 100, an event with
            // dy -3 at y 97 raises the value by 3. The comparison with pressY skips motion that
            // hasn't passed the reference in its direction.
            Step(dy, y, dragPixels);
        } else if (dy < 0 && y < pressY) {
            ValueChange(true, -dy);
            pressY = y;
        } else if (dy > 0 && y > pressY) {
            ValueChange(false, dy);
            pressY = y;
        }
    } else if (s[msButton3]) {
        // Button 3 is stepped even when steppedDrag is off, and its larger default distance makes
        // it the finer control. With both buttons down, button 1 decides.
        Step(dy, y, fineDragPixels);
    }
}

} // namespace vrel::gui
