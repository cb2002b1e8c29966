// Without any X connection nothing crashes and text draws nothing.
#include <gtest/gtest.h>

#include "editor/SGlobals.h"
#include "editor/SStaticData.h"
#include "vrel/gui/SCOL.h"
#include "vrel/gui/XConnection.h"
#include "vrel/gui/context/SDrawBitmap.h"
#include "vrel/gui/context/SDrawDevice.h"
#include "vrel/gui/context/SDrawFont.h"
#include "vrel/gui/context/SDrawMemoryDevice.h"
#include "vrel/gui/context/SDrawing.h"
#include "vrel/images/text_logo.h"

using namespace vrel::gui::context;

namespace {

// Filling the table must not depend on a server, and reading outside it must be harmless: 29, one
// past the end, and -1 both give 0.
TEST(Headless, ColourTableIsFullAndReadable)
{
    // The test means nothing with a connection open, so it stops at once if there is one.
    ASSERT_EQ(vrel::gui::CurrentDisplay(), nullptr);
    SStaticData data;
    data.AddColours();
    ASSERT_EQ(data.ColourCount(), 29);
    // With no server the components are packed as 24-bit TrueColor would.
    EXPECT_EQ(data.Colour(24), 0x4d5154);
    EXPECT_EQ(data.Colour(0), 0xffffff);
    EXPECT_EQ(data.Colour(28), 0x5a5a5a);
    EXPECT_EQ(data.Colour(29), 0);
    EXPECT_EQ(data.Colour(-1), 0);
}

// Calls the drawing operations with a font that has no server data, bitmaps without a pixmap and a
// device without a drawable. Most calls have no check of their own; getting to the end without a
// crash is the test.
TEST(Headless, ResourcesAndEveryOperationAreHarmless)
{
    SDrawFont font(10, false, false);
    // The font's name is built from size and style alone, so it is complete without a server: size
    // 10 asks for 12 pixels, size 12 for 13.
    EXPECT_STREQ(font.name.c_str(), "-adobe-helvetica-medium-r-*--12-*-*-*-*-*-iso8859-1");
    EXPECT_EQ(font.Info(), nullptr);
    SDrawFont large(12, true, false);
    EXPECT_STREQ(large.name.c_str(), "-adobe-helvetica-bold-r-normal--13-*-*-*-*-*-iso8859-1");

    SDrawBitmap blank(nullptr, 10, 10, false);
    SDrawBitmap logo(const_cast<char**>(vrel::images::text_logo), 0, 0, false);
    EXPECT_EQ(blank.pixmap, 0u);
    EXPECT_EQ(logo.Width(), 0);

    SGlobals globals;
    // Globals are passed so that DrawBackground does not stop early for want of them.
    SDrawing drawing(new SDrawDevice(0), &globals);
    SDrawMemoryDevice memory(drawing.GetDevice(), &blank);
    drawing.SetFont(&font);
    drawing.SetPen(statdata.FindPen(3));
    drawing.SetBrush(statdata.FindBrush(3));
    drawing.SetTextColour(5, false);
    drawing.SetForegroundColour(true);
    drawing.SetLogic(1);
    drawing.SetFillMode(WindingRule);
    drawing.SetFillStyle(FillSolid);
    SDrawing::Rectangle r{0, 0, 20, 20};
    SDrawing::Point p{1, 1};
    SDrawing::Point poly[3] = {{0, 0}, {5, 5}, {0, 5}};
    drawing.DrawBackground(r, false);
    drawing.DrawPoint(p);
    drawing.DrawLine(0, 0, 5, 5);
    drawing.DrawRect(r);
    drawing.DrawRoundedRect(r, 4, 4);
    drawing.DrawText("text", p);
    drawing.DrawLabel("text", r, 0, p);
    drawing.DrawLabelRect("text", r, 0, p);
    drawing.DrawRotatedText("text", r, 90, 0, p);
    drawing.DrawVerticalLabel("text", r, 0, 0, p, true, false, nullptr);
    drawing.DrawPixelNumber(0, 0, 8);
    drawing.DrawEllipse(0, 0, 5, 5);
    drawing.DrawChord(0, 0, 5, 5, 0, 90);
    drawing.DrawPie(0, 0, 5, 5, 0, 90);
    drawing.DrawPoly(poly, 3);
    drawing.FillRect(r);
    drawing.FillRoundedRect(r, 4, 4);
    drawing.FillEllipse(0, 0, 5, 5);
    drawing.FillChord(0, 0, 5, 5, 0, 90);
    drawing.FillPie(0, 0, 5, 5, 0, 90);
    drawing.FillPoly(poly, 3);
    drawing.DrawMemory(&memory, p, r);
    // Starting at -1 shows that the call really writes 0 and does not just leave the values alone.
    int w = -1, h = -1;
    SDrawing::GetTextDimensions("text", &w, &h, &font);
    EXPECT_EQ(w, 0);
    EXPECT_EQ(h, 0);
    // The font is remembered even though it could not be loaded.
    EXPECT_EQ(drawing.font, &font);
    // The pen and brush came from the global statdata, which outlives this test, so its resources
    // are released here.
    statdata.FreeResources();
}

} // namespace
