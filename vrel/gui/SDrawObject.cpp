/*
 * Draws a filled rectangle, and for the text classes a label on top, because they run the base
 * fill first.
 */
#include "vrel/gui/SDrawObject.h"

#include "vrel/gui/context/SDrawing.h"

namespace vrel::gui {

void SDrawObject::Draw(context::SDrawing* drawing)
{
    if (!drawing) return;
    const int previous = drawing->GetBackgroundColour();
    drawing->SetBackground(backgroundColour, false);
    drawing->DrawBackground(Moved(offset), false);
    drawing->SetBackground(previous, false);
}

void STextObject::Draw(context::SDrawing* drawing)
{
    if (!drawing) return;
    SDrawObject::Draw(drawing);
    drawing->SetTextColour(textColour, false);
    // Moved by textOffset alone, not on top of offset: with rect.left 10, offset 2 and textOffset
    // 4, the fill starts at 12 and the label area at 14.
    drawing->DrawLabel(text, Moved(textOffset), alignment, context::SDrawing::Point{0, 0});
}

void STextObjectX::Draw(context::SDrawing* drawing)
{
    if (!drawing) return;
    SDrawObject::Draw(drawing);
    drawing->SetFont(font);
    drawing->SetTextColour(textColour, false);
    drawing->DrawLabel(text, Moved(textOffset), alignment, context::SDrawing::Point{0, 0});
}

} // namespace vrel::gui
