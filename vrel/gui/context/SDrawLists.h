// Growable lists of pens, brushes and fonts; the owned kinds delete their entries.
#pragma once

#include <vector>

#include "vrel/gui/context/SDrawBrush.h"
#include "vrel/gui/context/SDrawFont.h"
#include "vrel/gui/context/SDrawPen.h"

namespace vrel::gui::context {

template <typename T>
class SDrawList {
public:
    constexpr SDrawList() = default;
    virtual ~SDrawList() = default;
    SDrawList(const SDrawList&) = delete;
    SDrawList& operator=(const SDrawList&) = delete;

    std::vector<T*> items;
};

template <typename T>
class SDrawListOwned : public SDrawList<T> {
public:
    ~SDrawListOwned() override { Clear(); }

    // Deletes every entry, first to last, then releases the array.
    void Clear()
    {
        for (T*& item : this->items) {
            delete item;
            item = nullptr;
        }
        std::vector<T*>().swap(this->items);
    }
};

using SPenList = SDrawList<SDrawPen>;
using SBrushList = SDrawList<SDrawBrush>;
using SFontList = SDrawList<SDrawFont>;
using SPenListOwned = SDrawListOwned<SDrawPen>;
using SBrushListOwned = SDrawListOwned<SDrawBrush>;
using SFontListOwned = SDrawListOwned<SDrawFont>;

} // namespace vrel::gui::context
