// Process-wide GUI data: the 29-colour table and the shared pens, brushes and fonts.
#pragma once

#include <mutex>

#include "vrel/gui/context/SDrawLists.h"

// Indices of the colour table, named by what the panel and the widgets take
// them for; statdata.Colour(index) reads an entry. The spare entries are
// filled like the others but nothing paints with them.
enum ColourIndex : int {
    colourText = 0,      // white: labels, hover colours, panel text, program name
    colourStepFrame = 1, // yellow: frame of an enabled step button
    colourThruLit = 2,   // orange: lit thru buttons; tool-tip window
    colourSpareBrown = 3,
    colourSignal = 4,     // red: lit preset switching; dials; tool tips switched on
    colourPresetBand = 5, // dark red: the preset band and its buttons' parent
    colourSpareDarkRed = 6,
    colourStepValueLabel = 7, // magenta: label of the step value dials
    colourResetLit = 8,       // violet: lit reset-preset and "As Input" buttons
    colourSpareLavender = 9,
    colourAccent = 10, // blue: frame edge, dial handles, lit channel buttons,
                       // trigger button, tool tips switched off
    colourSpareSkyBlue = 11,
    colourStepLit = 12, // cyan: the step that plays next; format dial labels
    colourSpareGreen = 13,
    colourSpareMidGreen = 14,
    colourSpareDarkGreen = 15,
    colourSpareLime = 16,
    colourSpareYellowGreen = 17,
    colourPlayModeLabel = 18,     // cream: label of the play-mode dial
    colourLabelDimmed = 19,       // grey: second label colour of every button and dial
    colourControlBackground = 20, // black: most controls, frame bands, tool-tip outline,
                                  // active label of toggle buttons
    colourSpareSand = 21,
    colourSpareGold = 22,
    colourMuted = 23, // light grey: reset button, dial hover, disabled step
                      // frame, the grey panel texts
    colourPanel = 24, // panel background; parent of the upper controls
    colourSpareNearBlack = 25,
    colourLowerBand = 26, // the lower band and the parent of its controls
    colourSpareDarkGrey = 27,
    colourSpareGrey = 28,
    colourTableSize = 29,
};

class SStaticData {
public:
    static constexpr int ColourCapacity = colourTableSize;

    constexpr SStaticData() = default;
    SStaticData(const SStaticData&) = delete;
    SStaticData& operator=(const SStaticData&) = delete;

    // Appends the panel's 29 colours in index order.
    void AddColours();
    // Appends one pixel; ignored once the table is full.
    void AddColour(int pixel);
    // The entry at an index (a ColourIndex); 0 outside the table.
    int Colour(int index) const;
    int ColourCount() const { return colourCount; }

    // Find-or-add on the shared lists; the lists keep what they return.
    // Safe from several GUI threads (the editor's and the message box's).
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
    // Guards the three lists.
    std::mutex listsMutex;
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
