/*
 * Keeps the process's one SStaticData and serves colours, pens, brushes and fonts from it.
 * AddColours fills the colour table, which Colour then reads by index without a lock. The three
 * Find methods search their list and append a new object on a miss, so equal requests get the same
 * pointer. Such a pointer is good only until FreeResources empties the lists.
 */
#include "editor/SStaticData.h"

#include "vrel/gui/SCOL.h"

using vrel::gui::context::SDrawBrush;
using vrel::gui::context::SDrawFont;
using vrel::gui::context::SDrawPen;

namespace {

// Holds statdata without a destructor of its own (see the header).
union StaticDataStorage {
    constexpr StaticDataStorage() : data() {}
    ~StaticDataStorage() {}
    SStaticData data;
};

// constinit stops the build if this storage ever came to need run-time initialisation.
constinit StaticDataStorage storage;

} // namespace

constinit SStaticData& statdata = storage.data;

void SStaticData::AddColours()
{
    static constexpr unsigned char table[ColourCapacity][3] = {
        {255, 255, 255}, {255, 255, 0},   {255, 128, 0},   {128, 64, 0},    {255, 0, 0},
        {100, 0, 0},     {64, 0, 0},      {255, 0, 255},   {128, 0, 255},   {172, 128, 255},
        {0, 0, 255},     {0, 128, 255},   {0, 255, 255},   {0, 255, 0},     {0, 128, 0},
        {0, 64, 0},      {128, 255, 0},   {192, 255, 0},   {255, 236, 200}, {128, 128, 128},
        {0, 0, 0},       {247, 231, 168}, {236, 213, 123}, {138, 145, 150}, {77, 81, 84},
        {22, 22, 22},    {44, 44, 44},    {66, 66, 66},    {90, 90, 90},
    };
    for (auto const& c : table) AddColour(vrel::gui::SCOL(c[0], c[1], c[2]));
}

void SStaticData::AddColour(int pixel)
{
    // A second AddColours therefore changes nothing: the table is full, so its entries are
    // dropped.
    if (colourCount >= ColourCapacity) return;
    colours[colourCount++] = pixel;
}

int SStaticData::Colour(int index) const
{
    // Tests the capacity, not colourCount, so an entry not yet filled reads as its initial 0.
    return index >= 0 && index < ColourCapacity ? colours[index] : 0;
}

SDrawPen* SStaticData::FindPen(int colour)
{
    // Held across search and append; otherwise two threads could both miss and add the same pen.
    std::lock_guard lock(listsMutex);
    for (SDrawPen* pen : pens.items)
        if (pen && pen->colour == colour) return pen;
    pens.items.push_back(new SDrawPen(colour, 1, false));
    return pens.items.back();
}

SDrawBrush* SStaticData::FindBrush(int pixel)
{
    std::lock_guard lock(listsMutex);
    for (SDrawBrush* brush : brushes.items)
        if (brush && brush->Pixel() == pixel) return brush;
    brushes.items.push_back(new SDrawBrush(pixel, SDrawBrush::Solid, nullptr));
    return brushes.items.back();
}

SDrawFont* SStaticData::FindFont(int size, bool bold, bool italic)
{
    std::lock_guard lock(listsMutex);
    for (SDrawFont* font : fonts.items)
        if (font && font->size == size && font->bold == bold && font->italic == italic) return font;
    fonts.items.push_back(new SDrawFont(size, bold, italic, false, nullptr));
    return fonts.items.back();
}

void SStaticData::FreeResources()
{
    std::lock_guard lock(listsMutex);
    fonts.Clear();
    brushes.Clear();
    pens.Clear();
}
