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

    // Unload order: fonts, then brushes, then pens.
    void FreeResources();

    vrel::gui::context::SPenListOwned pens;
    vrel::gui::context::SBrushListOwned brushes;
    vrel::gui::context::SFontListOwned fonts;
    int colourCount = 0;
    int colours[ColourCapacity] = {};
};

static_assert(sizeof(SStaticData::colours) == SStaticData::ColourCapacity * sizeof(int),
              "the colour table holds exactly 29 pixels");

// The one instance of the process, constant-initialised so that it exists
// before any load-time code; the start-up fills the colour table once the
// display connection and the system facts exist, and frees the resources
// before the connection closes.
extern SStaticData statdata;
