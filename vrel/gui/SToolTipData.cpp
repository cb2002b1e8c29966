/*
 * Turns a text into positioned text objects for a tool tip and keeps their common bounds. The
 * AddLabel overloads all end in the one taking a modifiable text, which measures it, cuts a block
 * into line rectangles and appends one object per line. Calculate then refreshes tipBounds.
 * Colours, alignment and fonts are read from the tip at that moment, so later changes to the tip
 * do not reach objects already made.
 */
#include "vrel/gui/SToolTipData.h"

#include <algorithm>
#include <cstring>

#include "vrel/gui/SToolTip.h"
#include "vrel/gui/context/SDrawFont.h"

namespace vrel::gui {

namespace {

struct Extent {
    int width = 0;
    int height = 0;
};

// The height is the font's ascent plus descent, not that of the letters present, so all non-empty
// pieces in one font are equally tall.
Extent Measure(const XFontStruct* fs, const char* text, int length)
{
    Extent e;
    if (!fs || length <= 0) return e;
    int direction = 0;
    int ascent = 0;
    int descent = 0;
    XCharStruct overall{};
    XTextExtents(const_cast<XFontStruct*>(fs), text, length, &direction, &ascent, &descent,
                 &overall);
    e.width = overall.width;
    e.height = ascent + descent;
    return e;
}

} // namespace

SToolTipData::SToolTipData(SToolTip* tip, SControl* control, int placement)
    : tip(tip), control(control), placement(placement)
{
}

int SToolTipData::AddLabel(const char* text, unsigned unused)
{
    Text t;
    t.Set(text ? text : "");
    return AddLabel(t, unused);
}

int SToolTipData::AddLabel(const Text& text, unsigned unused)
{
    // Copied so that the caller's text stays untouched. The copy must not be const, or the call
    // below would pick this same overload and recurse without end.
    Text t;
    t.Set(text.c_str());
    return AddLabel(t, unused);
}

int SToolTipData::AddLabel(Text& text, unsigned)
{
    // Leaves before anything is cleared, so existing objects survive a failed call.
    if (!tip || !tip->normalFont) return 0;
    lines.clear();
    lineRects.clear();
    const XFontStruct* fs = tip->normalFont->Info();
    const char* s = text.c_str();

    int w = 0;
    int h = 0;
    if (std::strchr(s, '\n')) {
        // An empty piece is as tall as the piece before it, or as "W".
        int last = Measure(fs, "W", 1).height;
        for (const char* p = s;;) {
            const char* end = std::strchr(p, '\n');
            const int length = static_cast<int>(end ? end - p : std::strlen(p));
            if (length > 0) {
                const Extent e = Measure(fs, p, length);
                w = std::max(w, e.width);
                last = e.height;
            }
            h += last;
            if (!end) break;
            p = end + 1;
        }
        text.Tokenize(lines, "\n\t\r");
    } else {
        const Extent e = Measure(fs, s, static_cast<int>(std::strlen(s)));
        w = e.width;
        h = e.height;
        lines.push_back(text);
    }
    // For a text of 100 by 28 this gives 148 by 48 and b = 32. The block then starts at 24, 6 and
    // ends at 124, 38; placement 1 shifts it 4 to the right and placement 3 shifts it 4 to the
    // left.
    width = w + 48;
    height = h + 20;
    const int b = h + 4;

    Rectangle block;
    block.left = ((width - w) >> 1) + (placement == 1 ? 4 : placement == 3 ? -4 : 0);
    block.top = (height - b - 4) >> 1;
    block.right = block.left + w;
    block.bottom = block.top + b;

    const int n = static_cast<int>(lines.size());
    if (n == 1) {
        lineRects.push_back(block);
    } else if (n > 1) {
        // Integer division: the last line takes the remainder. With b = 32 and three lines, the
        // step is 10 and the last rectangle is 12 high, so the block is filled exactly.
        const int step = b / n;
        for (int i = 0; i < n - 1; ++i)
            lineRects.push_back(Rectangle{block.left, block.top + i * step, block.right,
                                          block.top + (i + 1) * step});
        lineRects.push_back(
            Rectangle{block.left, block.top + (n - 1) * step, block.right, block.bottom});
    }

    // Objects from earlier calls stay in the list, so the highlight and bold below must count from
    // here. The casts hold because everything from this index on was created as STextObjectX in
    // this loop.
    const std::size_t first = objects.size();
    for (int i = 0; i < n; ++i) {
        auto line = std::make_unique<STextObjectX>();
        line->rect = lineRects[i];
        line->backgroundColour = tip->GetBackgroundColour();
        line->foregroundColour = tip->GetForegroundColour();
        line->text.Set(lines[i].c_str());
        line->textColour = tip->tipTextColour;
        line->alignment = tip->tipTextAlignment;
        line->font = tip->normalFont;
        objects.push_back(std::move(line));
        Calculate();
    }
    if (tip->firstLineHighlight && objects.size() > first)
        static_cast<STextObjectX*>(objects[first].get())->textColour = tip->firstLineColour;
    if (tip->secondLineBold && n >= 2)
        static_cast<STextObjectX*>(objects[first + 1].get())->font = tip->boldFont;

    lines.clear();
    lineRects.clear();
    Calculate();
    return 1;
}

// Starts from inverted bounds that the first object replaces. Objects are widened only when the
// bounds outgrow the previous ones: going from 100 to 160 wide sets each right edge to its own
// left plus 160. With no objects, the old bounds stay.
void SToolTipData::Calculate()
{
    if (objects.empty()) return;
    Rectangle bounds{1000000, 1000000, -100000, -100000};
    for (const auto& o : objects) {
        bounds.left = std::min(bounds.left, o->rect.left);
        bounds.top = std::min(bounds.top, o->rect.top);
        bounds.right = std::max(bounds.right, o->rect.right);
        bounds.bottom = std::max(bounds.bottom, o->rect.bottom);
    }
    const bool wider = bounds.Width() > tipBounds.Width();
    tipBounds = bounds;
    if (wider)
        for (const auto& o : objects) o->rect.right = o->rect.left + bounds.Width();
}

// Read at call time, so the result changes with the tip's flipped flag; without a tip it is
// tipOffset.
SToolTipData::Point SToolTipData::GetOffset() const
{
    return tip && tip->flipped ? flippedOffset : tipOffset;
}

// Does not check whether the tip is currently showing this data.
void SToolTipData::Close()
{
    if (tip) tip->Close();
}

} // namespace vrel::gui
