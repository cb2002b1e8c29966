// Process-wide GUI data: the 29-colour table and the shared pens, brushes and fonts.
#pragma once

#include "vrel/gui/context/SDrawLists.h"

class SStaticData {
public:
    static constexpr int ColourCapacity = 29;

    constexpr SStaticData() = default;
    SStaticData(const SStaticData&) = delete;
    SStaticData& operator=(const SStaticData&) = delete;

    // Appends the panel's 29 colours in index order.
    void AddColours();
    // Appends one pixel; ignored once the table is full.
    void AddColour(int pixel);
    // Entry k of the table (Ck); 0 outside 0 to 28.
    int Colour(int index) const;
    int ColourCount() const { return colourCount; }

    // Find-or-add on the shared lists; the lists keep what they return.
    vrel::gui::context::SDrawPen* FindPen(int colour);
    vrel::gui::context::SDrawBrush* FindBrush(int pixel);
    vrel::gui::context::SDrawFont* FindFont(int size, bool bold, bool italic);

    // Deletes the fonts, then the brushes, then the pens, and releases the
    // lists' arrays; the unload order.
    void FreeResources();

    vrel::gui::context::SPenListOwned pens;
    vrel::gui::context::SBrushListOwned brushes;
    vrel::gui::context::SFontListOwned fonts;
    int colourCount = 0;
    int colours[ColourCapacity] = {};
};

static_assert(sizeof(SStaticData::colours) == SStaticData::ColourCapacity * sizeof(int),
              "the colour table holds exactly 29 pixels");

// The one instance of the process. It is constant-initialised, so it exists
// before any load-time code runs, and it is never destroyed implicitly: the
// start-up fills the colour table once the display connection and the system
// facts exist and calls FreeResources before the connection closes, in the
// one order it controls rather than whatever order other units' static
// destructors happen to run in.
extern SStaticData& statdata;

