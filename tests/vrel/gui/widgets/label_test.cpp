// The label: line layout, painting in its looks, outline highlight, click events.
#include <functional>
#include <string>

#include "WidgetFixture.h"
#include "vrel/gui/SCOL.h"
#include "vrel/gui/SLabel.h"
#include "vrel/gui/context/SDrawFont.h"
#include "vrel/gui/context/SDrawing.h"

using namespace pwtest;
using namespace vrel::gui;
using Label = SLabel<false>;

namespace {

// Counts what the dispatcher paints, so a test can tell a full repaint from an outline one.
class CountingLabel : public Label {
public:
    using Label::Label;
    // Counts the call and then forwards it, so the label still paints and the tests can read its
    // pixels as well as the counters.
    void Draw(const Rectangle& r) override
    {
        ++draws;
        Label::Draw(r);
    }
    void DrawOutlines(const Rectangle& r) override
    {
        ++outlines;
        Label::DrawOutlines(r);
    }
    // The class never resets either counter. A test that cares sets both to zero once the label is
    // placed, so that paints from the placing don't count.
    int draws = 0;
    int outlines = 0;
};

class LabelTest : public WidgetTest {
protected:
    // Makes the label at 10, 10 without placing it. The layout tests delete it themselves, while
    // the painting tests hand it to Place first. The 100 x 40 default is what the fixed pixel
    // positions in the look cases rest on.
    CountingLabel* Make(int style, int w = 100, int h = 40)
    {
        auto* l = new CountingLabel(&globals, panel, 20, "label", style, 10, 10, w, h, 0, false);
        return l;
    }
    context::SDrawFont* Font() { return statdata.FindFont(10, true, false); }
    // Measures with the same font the labels get, so expected widths follow the installed font
    // instead of fixed numbers. Without font information the width is 0.
    int Width(const char* text)
    {
        XFontStruct* fs = Font()->Info();
        return fs ? XTextWidth(fs, text, static_cast<int>(std::strlen(text))) : 0;
    }
};

// Which horizontal edge a layout case checks. Whole is for text without a newline, where the
// rectangle is the full area and no text width enters into it.
enum class H { Centre, Left, Right, Whole };

// One text with its expected layout. The rows are top and bottom pairs, one for each drawn line,
// which can be fewer than the measured pieces.
struct LayoutCase {
    const char* text;
    int height;
    int align;
    std::vector<std::string> lines;
    int textHeight; // 0: not measured (single line)
    std::vector<std::pair<int, int>> rows;
    H horizontal;
};

} // namespace

// The font of size 10 is a 12-pixel Helvetica, 11 ascent + 3 descent = 14.
TEST_F(LabelTest, LinesArePlacedAsABlockAndCutIntoRows)
{
    // Every row in the table is worked out from a line height of 14, so the test stops here if the
    // server offers another font.
    ASSERT_NE(Font()->Info(), nullptr);
    ASSERT_EQ(Font()->Info()->ascent + Font()->Info()->descent, 14);
    // Two pieces of 14 make a block of 28, which in a height of 40 starts at (40 - 28) >> 1 = 6
    // and gives rows 6 to 20 and 20 to 34. In the last case four pieces make 56, shared by three
    // drawn lines: 56 / 3 is 18, and the third row runs on to 56 instead of 54. There the tab
    // separates drawn lines but adds no height.
    const LayoutCase cases[] = {
        {"A\nB", 40, 0, {"A", "B"}, 28, {{6, 20}, {20, 34}}, H::Centre},
        // Three measured pieces, two drawn lines sharing the block.
        {"A\n\nB", 60, 0, {"A", "B"}, 42, {{9, 30}, {30, 51}}, H::Centre},
        // No newline: one string over the whole area, tab and all.
        {"A\tB", 40, 0, {"A\tB"}, 0, {{0, 40}}, H::Whole},
        // Left and bottom: the block stays at the top.
        {"A\nB", 40, 9, {"A", "B"}, 28, {{0, 14}, {14, 28}}, H::Left},
        {"A\nB", 40, 12, {"A", "B"}, 28, {{12, 26}, {26, 40}}, H::Right},
        // A block taller than the label: (21 - 42) >> 1 is -11, not -10.
        {"A\nB\nC", 21, 0, {"A", "B", "C"}, 42, {{-11, 3}, {3, 17}, {17, 31}}, H::Centre},
        // A leading newline is measured, not drawn: the one line gets the block.
        {"\nA", 40, 2, {"A"}, 28, {{0, 28}}, H::Centre},
        // The last row takes what the integer step leaves over.
        {"A\n\n\nB\tC", 60, 2, {"A", "B", "C"}, 56, {{0, 18}, {18, 36}, {36, 56}}, H::Centre},
    };
    for (const LayoutCase& c : cases) {
        SCOPED_TRACE(c.text);
        CountingLabel* l = Make(0, 100, c.height);
        l->SetLabel(c.text, Font(), c.align);
        std::vector<std::string> lines;
        for (auto& t : l->lines) lines.emplace_back(t.c_str());
        EXPECT_EQ(lines, c.lines);
        if (c.textHeight) {
            EXPECT_EQ(l->textHeight, c.textHeight);
        }
        // This has to stop the test on a wrong count, because the loop below indexes lineRects by
        // the expected rows.
        ASSERT_EQ(l->lineRects.size(), c.rows.size());
        // The block is as wide as the widest newline-separated piece.
        int tw = 0;
        // Cuts at newlines only, so a tab is measured as part of its piece. When no newline is
        // left, substr takes the whole remainder, and the last piece is measured before the loop
        // ends.
        for (std::string rest = c.text;;) {
            const auto cut = rest.find('\n');
            tw = std::max(tw, Width(rest.substr(0, cut).c_str()));
            if (cut == std::string::npos) break;
            rest = rest.substr(cut + 1);
        }
        for (std::size_t i = 0; i < c.rows.size(); ++i) {
            const Rectangle& r = l->lineRects[i];
            EXPECT_EQ(r.top, c.rows[i].first) << "row " << i;
            EXPECT_EQ(r.bottom, c.rows[i].second) << "row " << i;
            switch (c.horizontal) {
            case H::Whole:
                EXPECT_EQ(r, (Rectangle{0, 0, 100, c.height}));
                break;
            case H::Left:
                EXPECT_EQ(r.left, 0);
                break;
            case H::Right:
                EXPECT_EQ(r.left, 100 - tw);
                break;
            case H::Centre:
                EXPECT_EQ(r.left, (100 - tw) >> 1);
                break;
            }
            if (c.horizontal != H::Whole) {
                EXPECT_EQ(r.right - r.left, tw);
            }
        }
        // The label was never placed, so it is deleted directly instead of being removed through
        // the panel.
        delete l;
    }
}

TEST_F(LabelTest, ResizingLaysTheLinesOutAgain)
{
    CountingLabel* l = Make(0);
    l->SetLabel("A\nB", Font(), 0);
    // The block of 28 is centred afresh in the new height: (60 - 28) >> 1 = 16, and 16 + 28 = 44
    // for the bottom of the last row.
    l->SetSize(100, 60);
    ASSERT_EQ(l->lineRects.size(), 2u);
    EXPECT_EQ(l->lineRects[0].top, 16);
    EXPECT_EQ(l->lineRects[1].bottom, 44);
    // This form takes no font and goes on using the one set before. Without a newline the text
    // gets the whole area, which must follow the next resize too.
    l->SetLabel("one line");
    l->SetSize(80, 30);
    ASSERT_EQ(l->lineRects.size(), 1u);
    EXPECT_EQ(l->lineRects[0], (Rectangle{0, 0, 80, 30}));
    // The alignment applies at the next paint, the rectangle stays the area.
    l->SetAlignment(context::alignLeft);
    EXPECT_EQ(l->lineRects[0], (Rectangle{0, 0, 80, 30}));
    delete l;
}

TEST_F(LabelTest, WithoutAFontTheTextIsIgnored)
{
    CountingLabel* l = Make(0);
    // No font has been given yet, so the text isn't even stored.
    l->SetLabel("ignored");
    EXPECT_TRUE(l->GetLabel().empty());
    EXPECT_TRUE(l->lines.empty());
    l->SetLabel("kept", Font(), 0);
    // With a font set, null counts as empty text. One line entry remains, unlike the call without
    // a font, which leaves none.
    l->SetLabel(nullptr);
    EXPECT_TRUE(l->GetLabel().empty());
    ASSERT_EQ(l->lines.size(), 1u);
    delete l;
}

namespace {

// One look of the label: its style, a change made after placing, and what must then show. Glyph
// pixels have no fixed position, so the text is checked by looking for its colour anywhere in the
// window.
struct LookCase {
    const char* name;
    int style;
    std::function<void(Label*)> setup;
    // Pixels with the colour expected there.
    std::vector<std::tuple<int, int, int>> pixels;
    // The colour the text must show in, and one it must not.
    int textColour;
    // Catches a label that draws its text in the enabled colour while disabled, or the other way
    // round.
    int notText;
};

} // namespace

// The colours all differ, so a wrong pixel tells which of them was used in its place.
TEST_F(LabelTest, EachLookPaintsItsColours)
{
    const int bg = SCOL(40, 80, 120);
    const int parentBg = SCOL(200, 10, 10);
    const int text = SCOL(250, 250, 0);
    const int dim = SCOL(90, 90, 90);
    const int frame = SCOL(0, 250, 0);
    const int inactiveFrame = SCOL(0, 100, 0);
    const int light = SCOL(250, 0, 250);
    // Rounded looks show the parent's colour in the corners, so their frame is probed at the
    // middle of an edge, such as 50, 0. In the square looks the frame is one pixel wide: 0, 0 has
    // its colour and 1, 1 is background again.
    const LookCase cases[] = {
        {"plain", 0, [](Label*) {}, {{1, 1, bg}, {99, 39, bg}}, text, dim},
        {"inactive", 0, [](Label* l) { l->Enable(false); }, {{1, 1, bg}}, dim, text},
        {"rounded",
         styleRounded,
         [](Label*) {},
         {{0, 0, parentBg}, {99, 39, parentBg}, {3, 20, bg}},
         text,
         dim},
        {"framed",
         styleOutlineFrame,
         [](Label*) {},
         {{0, 0, frame}, {99, 39, frame}, {1, 1, bg}},
         text,
         dim},
        {"framed inactive",
         styleOutlineFrame,
         [](Label* l) { l->Enable(false); },
         {{0, 0, inactiveFrame}, {50, 39, inactiveFrame}},
         dim,
         text},
        {"rounded framed",
         styleRounded | styleOutlineFrame,
         [](Label*) {},
         {{0, 0, parentBg}, {50, 0, frame}, {50, 39, frame}},
         text,
         dim},
        {"highlighted",
         0,
         [&](Label* l) { l->Highlight(true, light, 0, 0); },
         {{0, 0, light}, {99, 20, light}, {1, 1, bg}},
         text,
         dim},
        {"rounded without outline", styleRounded, [](Label*) {}, {{50, 0, bg}}, text, dim},
    };
    for (const LookCase& c : cases) {
        SCOPED_TRACE(c.name);
        CountingLabel* l = Make(c.style);
        l->SetColours(bg, bg, parentBg, 0, 0, text, text);
        l->SetFrameColour(frame, frame, inactiveFrame);
        l->SetLabelColours(text, dim);
        l->SetLabel("Wg", Font(), 0);
        Place(l);
        // The change is made on a placed label. The full refresh after it means the pixels don't
        // depend on what Enable or Highlight repaint by themselves.
        c.setup(l);
        l->Refresh();
        host.Pump();
        for (auto [x, y, colour] : c.pixels)
            EXPECT_EQ(PixelAt(l->window, x, y), Px(colour)) << "at " << x << "," << y;
        // How many pixels the glyphs cover depends on the font, so one pixel in the right colour
        // is enough.
        EXPECT_GT(CountColour(l->window, 100, 40, c.textColour), 0);
        EXPECT_EQ(CountColour(l->window, 100, 40, c.notText), 0);
        // The next case puts its label at the same position, so this one has to be gone first.
        panel->Remove(l, true);
        host.Pump();
    }
}

TEST_F(LabelTest, HighlightRepaintsOnlyTheOutlineWhenItChanges)
{
    CountingLabel* l = Place(Make(styleOutlineFrame));
    const int first = SCOL(250, 0, 250);
    const int second = SCOL(0, 250, 250);
    // Placing may already have painted the label; only what Highlight causes is to be counted.
    l->draws = l->outlines = 0;
    l->Highlight(true, first, 0, 0);
    host.Pump();
    EXPECT_EQ(l->draws, 0);
    EXPECT_EQ(l->outlines, 1);
    EXPECT_EQ(PixelAt(l->window, 0, 0), Px(first));
    // Same state, new colour: stored, shown at the next paint only.
    l->Highlight(true, second, 0, 0);
    host.Pump();
    EXPECT_EQ(l->outlines, 1);
    EXPECT_EQ(PixelAt(l->window, 0, 0), Px(first));
    // A full repaint picks up the colour that the second call merely stored.
    l->Refresh();
    host.Pump();
    EXPECT_EQ(PixelAt(l->window, 0, 0), Px(second));
}

TEST_F(LabelTest, SwitchingOffTheHighlightOfAnUnframedLabelErasesIt)
{
    const int bg = SCOL(40, 80, 120);
    const int light = SCOL(250, 0, 250);
    CountingLabel* l = Make(0);
    // Without a frame style there is no frame colour to return to, so the edge has to go back to
    // this background.
    l->SetColours(bg, bg, bg, 0, 0, 0, 0);
    Place(l);
    l->Highlight(true, light, 0, 0);
    host.Pump();
    // Shows that the highlight was really there. Otherwise the last check would also pass for a
    // label that never drew one.
    ASSERT_EQ(PixelAt(l->window, 0, 0), Px(light));
    l->Highlight(false, light, 0, 0);
    host.Pump();
    EXPECT_EQ(PixelAt(l->window, 0, 0), Px(bg));
}

TEST_F(LabelTest, PressesAndDoubleClicksSendClicksNamingTheButton)
{
    CountingLabel* l = Place(Make(0));
    host.MoveTo(l->window, 20, 20);
    // Drops whatever the panel received while the label was placed and the pointer moved onto it.
    panel->received.clear();
    Press(3);
    // Checked before the button is let go, since the click belongs to the press. The full list
    // further down has one entry for each press, so releases add nothing.
    EXPECT_EQ(panel->received, (std::vector<Received>{{eventClick, 1, 3, l}}));
    Release(3);
    Click(2);
    // A quick second press is a double click, which reports like a press.
    Click(1);
    Click(1);
    EXPECT_EQ(panel->received, (std::vector<Received>{{eventClick, 1, 3, l},
                                                      {eventClick, 1, 2, l},
                                                      {eventClick, 1, 1, l},
                                                      {eventClick, 1, 1, l}}));
}
