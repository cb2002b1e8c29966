// Fonts, bitmaps and the shared pen, brush and font lists on a real X server.
#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <string>

#include <X11/Xatom.h>

#include "XServerFixture.h"
#include "editor/SGlobals.h"
#include "editor/SStaticData.h"
#include "vrel/gui/context/SDrawBitmap.h"
#include "vrel/gui/context/SDrawDevice.h"
#include "vrel/gui/context/SDrawFont.h"
#include "vrel/gui/context/SDrawing.h"
#include "vrel/images/text_logo.h"

using namespace vrel::gui::context;

namespace {

// Checks the drawing resources by asking the server what they became: fonts by the properties of
// the font it opened, bitmaps by their pixels, and reuse by how far resource ids advance. The
// helpers read font properties back, and UseOnlyFonts replaces the server's font path so that a
// test decides which sizes exist. X errors arrive asynchronously, so an error count means
// something only once the requests it should cover have been answered.
class ResourcesTest : public pwtest::XServerFixture {
protected:
    // The name the server resolved a loaded font to.
    std::string Resolved(SDrawFont const& font)
    {
        if (!font.Info()) return "";
        unsigned long atom = 0;
        // FONT holds an atom rather than text; the atom's name is the full XLFD, with the
        // wildcards of the requested name filled in.
        if (!XGetFontProperty(font.Info(), XA_FONT, &atom)) return "";
        char* name = XGetAtomName(display, atom);
        std::string result = name ? name : "";
        XFree(name);
        // Font names are case-insensitive, so they are lowered before a test searches them. The
        // unsigned char parameter matters because tolower is undefined for negative values.
        std::transform(result.begin(), result.end(), result.begin(),
                       [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
        return result;
    }
    // Returns 0 both for a font that did not load and for one without the property, so neither can
    // match an expected size.
    unsigned long PixelSize(SDrawFont const& font)
    {
        unsigned long size = 0;
        if (font.Info())
            XGetFontProperty(font.Info(), XInternAtom(display, "PIXEL_SIZE", False), &size);
        return size;
    }

    // Restricts the server to a folder holding only the given font files of
    // the installed sets, unscaled, so that missing sizes stay missing.
    void UseOnlyFonts(std::initializer_list<const char*> lines)
    {
        char dir[] = "/tmp/pwfontsXXXXXX";
        // A fatal assertion leaves only this function; the calling test carries on after it.
        ASSERT_NE(mkdtemp(dir), nullptr);
        // Recorded before the copying starts, so TearDown removes the folder even when a later
        // assertion returns early.
        fontDir = dir;
        // fonts.dir starts with the number of entries, followed by one line per font: the file
        // name, a space and its XLFD.
        std::string list = std::to_string(lines.size()) + "\n";
        // Each line is "<set>/<file> <XLFD>", a set being 75dpi or 100dpi.
        for (const char* line : lines) {
            std::string entry = line;
            // "75dpi/helvR14-ISO8859-1.pcf.gz -adobe-..." gives the path up to the space and,
            // after the slash, the file "helvR14-ISO8859-1.pcf.gz". The text from the space
            // onwards is later appended unchanged, separator included.
            std::string path = entry.substr(0, entry.find(' '));
            std::string file = path.substr(path.find('/') + 1);
            // The server does not follow symbolic links here, so copy.
            std::error_code error;
            std::filesystem::copy_file("/usr/share/fonts/X11/" + path, fontDir + "/" + file, error);
            ASSERT_FALSE(error) << path;
            list += file + entry.substr(entry.find(' ')) + "\n";
        }
        FILE* f = std::fopen((fontDir + "/fonts.dir").c_str(), "w");
        ASSERT_NE(f, nullptr);
        std::fputs(list.c_str(), f);
        std::fclose(f);
        std::string element = fontDir + ":unscaled";
        char* path[] = {element.data()};
        XSetFontPath(display, path, 1);
        // XSetFontPath is only buffered; the round trip makes a rejected path show up in the count
        // below.
        XSync(display, False);
        ASSERT_EQ(pwtest::XErrorCount(), 0);
    }

    void TearDown() override
    {
        XServerFixture::TearDown();
        // fontDir stays empty in tests that never call UseOnlyFonts, and then there is nothing to
        // remove.
        if (!fontDir.empty()) std::filesystem::remove_all(fontDir);
    }

    std::string fontDir;
};

// The expected values fit p = size * 5 / 4 rounded down: 10 gives 12, 8 gives 10 and 5 gives 6.
// Size 12 gives 15, so the first candidate is 19; 16 gives 20, so it is 24. The row for size 5
// also shows that the smallest font ignores bold and italic.
TEST_F(ResourcesTest, FontNamesFollowThePixelSize)
{
    const struct {
        int size;
        bool bold, italic;
        const char* name;
        unsigned long pixels;
    } cases[] = {
        {10, false, false, "-adobe-helvetica-medium-r-*--12-*-*-*-*-*-iso8859-1", 12},
        {10, true, false, "-adobe-helvetica-bold-r-*--12-*-*-*-*-*-iso8859-1", 12},
        {8, false, true, "-adobe-helvetica-medium-o-*--10-*-*-*-*-*-iso8859-1", 10},
        {5, true, true, "-misc-fixed-medium-r-*--6-*-*-*-*-*-iso8859-1", 6},
        // From 13 pixels the first candidate is p + 4, which the server
        // scales when no bitmap of that size exists.
        {12, false, false, "-adobe-helvetica-medium-r-normal--19-*-*-*-*-*-iso8859-1", 19},
        {16, true, true, "-adobe-helvetica-bold-r-normal--24-*-*-*-*-*-iso8859-1", 24},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        SDrawFont font(c.size, c.bold, c.italic, true, nullptr);
        EXPECT_STREQ(font.name.c_str(), c.name);
        ASSERT_NE(font.Info(), nullptr);
        EXPECT_NE(font.font, 0u);
        // Compares what the server opened, not the requested name, which would look right even if
        // another size had been substituted.
        EXPECT_EQ(PixelSize(font), c.pixels) << Resolved(font);
    }
    {
        SDrawFont helvetica(10, false, false);
        EXPECT_NE(Resolved(helvetica).find("-helvetica-medium-r-normal--12-"), std::string::npos)
            << Resolved(helvetica);
    }
    EXPECT_EQ(pwtest::XErrorCount(), 0);
}

// For size 12, p is 15 and the candidates run from 19 down to 13. The medium font meets 17 on the
// way, while the bold one finds nothing and falls back to 34.
TEST_F(ResourcesTest, LargeSizesTryCandidatesDownwardsThenTheBold34)
{
    UseOnlyFonts({
        "75dpi/helvR14-ISO8859-1.pcf.gz -adobe-helvetica-medium-r-normal--14-140-75-75-p-77-iso8859-1",
        "100dpi/helvR12-ISO8859-1.pcf.gz -adobe-helvetica-medium-r-normal--17-120-100-100-p-88-iso8859-1",
        "100dpi/helvB24-ISO8859-1.pcf.gz -adobe-helvetica-bold-r-normal--34-240-100-100-p-182-iso8859-1",
    });
    // Size 12: 19 and 18 are missing, 17 is the first that loads.
    SDrawFont medium(12, false, false);
    // A 14-pixel medium font is installed too and lies within the range, so getting 17 proves that
    // larger sizes are tried first.
    EXPECT_STREQ(medium.name.c_str(), "-adobe-helvetica-medium-r-normal--17-*-*-*-*-*-iso8859-1");
    EXPECT_EQ(PixelSize(medium), 17u);
    // Size 11 (p = 13): 17 is the first candidate.
    SDrawFont smaller(11, false, false);
    EXPECT_EQ(PixelSize(smaller), 17u);
    // No bold size between 19 and 13: the bold 34-pixel font, while the
    // name keeps the last candidate tried.
    SDrawFont bold(12, true, false);
    EXPECT_STREQ(bold.name.c_str(), "-adobe-helvetica-bold-r-normal--13-*-*-*-*-*-iso8859-1");
    ASSERT_NE(bold.Info(), nullptr);
    EXPECT_EQ(PixelSize(bold), 34u);
    EXPECT_NE(Resolved(bold).find("-bold-r-normal--34-"), std::string::npos) << Resolved(bold);
    EXPECT_EQ(pwtest::XErrorCount(), 0) << "candidates are probed without errors";
}

// Size 10 asks for 12 pixels, but only 14 is installed. Unlike the large sizes, this request
// raises an X error and leaves Info() null, and drawing must cope with that.
TEST_F(ResourcesTest, MissingSmallFontDrawsNothingAndFreesCleanly)
{
    UseOnlyFonts({
        "75dpi/helvR14-ISO8859-1.pcf.gz -adobe-helvetica-medium-r-normal--14-140-75-75-p-77-iso8859-1",
    });
    {
        SDrawFont font(10, false, false);
        XSync(display, False);
        EXPECT_GT(pwtest::XErrorCount(), 0) << "the server rejects the name";
        EXPECT_EQ(font.Info(), nullptr);
        // The failed load has already raised the count, so the drawing calls are measured against
        // this value instead of zero.
        int errors = pwtest::XErrorCount();

        // Declared after font and so destroyed before it, because the drawing keeps a pointer to
        // the font.
        SDrawing drawing(new SDrawDevice(pixmap));
        XSetForeground(display, drawing.GetDevice()->Get(), 0xffffff);
        drawing.SetFont(&font);
        EXPECT_EQ(drawing.font, &font);
        drawing.DrawText("Hello", 0, 0);
        drawing.DrawLabel("Hello", SDrawing::Rectangle{0, 0, 60, 20}, 0, SDrawing::Point{});
        XSync(display, False);
        EXPECT_EQ(InkOf().count, 0);
        EXPECT_EQ(pwtest::XErrorCount(), errors) << "no font is set on the GC";
    }
    // Font and drawing are gone here. Requests their destructors left in the buffer are answered
    // during the next XSync, where an error would raise the count.
    int before = pwtest::XErrorCount();
    XSync(display, False);
    EXPECT_EQ(pwtest::XErrorCount(), before) << "destroying a failed font raises no error";
}

TEST_F(ResourcesTest, ListsShareByKey)
{
    // Separate lists instead of the shared statdata, so the sizes checked below count only the
    // lookups of this test.
    SStaticData data;
    SDrawPen* pen = data.FindPen(0x123456);
    // Changing a pen from the list changes it for everyone who looks up the same colour.
    pen->width = 3;
    EXPECT_EQ(data.FindPen(0x123456), pen) << "the width is not part of the key";
    EXPECT_NE(data.FindPen(0x654321), pen);
    EXPECT_EQ(pen->dashed, false);
    EXPECT_EQ(data.FindPen(0x654321)->width, 1);

    SDrawBrush* brush = data.FindBrush(7);
    EXPECT_EQ(data.FindBrush(7), brush);
    EXPECT_EQ(brush->style, SDrawBrush::Solid);
    EXPECT_EQ(brush->pattern, nullptr);
    // A patterned brush paints with its second pixel, so it matches key 0.
    data.brushes.items.insert(data.brushes.items.begin(), new SDrawBrush(9, 0, nullptr));
    EXPECT_EQ(data.FindBrush(0), data.brushes.items.front());
    // 9 is only the first pixel of the patterned brush, so this lookup passes it by and yields a
    // solid brush.
    EXPECT_EQ(data.FindBrush(9)->style, SDrawBrush::Solid);

    SDrawFont* font = data.FindFont(10, false, false);
    EXPECT_EQ(data.FindFont(10, false, false), font);
    SDrawFont* italic = data.FindFont(10, false, true);
    EXPECT_NE(italic, font);
    EXPECT_NE(data.FindFont(10, true, false), font);
    EXPECT_EQ(data.FindFont(10, false, true), italic);
    // Plain, italic and bold make three; the repeated lookups added nothing.
    EXPECT_EQ(data.fonts.items.size(), 3u);
    data.FreeResources();
    EXPECT_TRUE(data.fonts.items.empty());
    EXPECT_TRUE(data.pens.items.empty());
}

// Resource ids come from one rising sequence per connection, so the
// distance between the ids of two probe pixmaps counts what was created in
// between.
XID Probe(Display* display)
{
    Pixmap probe = XCreatePixmap(display, XDefaultRootWindow(display), 1, 1, 1);
    XFreePixmap(display, probe);
    return probe;
}

TEST_F(ResourcesTest, SecondPaintCreatesNoXResource)
{
    SGlobals globals;
    // Created before the first probe, so whatever its construction allocates is not counted.
    SDrawing drawing(new SDrawDevice(pixmap), &globals);
    auto paint = [&] {
        drawing.SetBackground(static_cast<int>(0x4d5154), false);
        drawing.DrawBackground(SDrawing::Rectangle{0, 0, Size, Size}, false);
        drawing.SetPen(statdata.FindPen(0xffffff));
        drawing.DrawRect(2, 2, 30, 30);
        drawing.SetFont(statdata.FindFont(10, true, false));
        drawing.SetTextColour(0xffffff, false);
        drawing.DrawLabel("Step", SDrawing::Rectangle{0, 0, Size, 20}, 0, SDrawing::Point{});
        drawing.SetFont(statdata.FindFont(14, false, false));
        drawing.DrawText("1", 4, 30);
    };
    // Two probes in a row measure the advance for a single id. If ids rise by 1, b is 101 and the
    // first paint loads two fonts, the next probe is at least 104, a distance of 3. A second paint
    // that creates nothing gives a distance of 1 again.
    XID a = Probe(display), b = Probe(display);
    XID step = b - a;
    paint();
    XID afterFirst = Probe(display);
    EXPECT_GT(afterFirst - b, step) << "the first paint loads its fonts";
    paint();
    XID afterSecond = Probe(display);
    EXPECT_EQ(afterSecond - afterFirst, step);
    EXPECT_EQ(statdata.fonts.items.size(), 2u);
    EXPECT_EQ(InkOf(0x4d5154).count > 0, true);
    EXPECT_EQ(pwtest::XErrorCount(), 0);
}

TEST_F(ResourcesTest, BitmapsFromXpmAndBlank)
{
    static const char* xpm[] = {
        "3 2 2 1", ". c #FF0000", "# c None", ".#.", "#..",
    };
    // The image's own header, 3 by 2 pixels, decides the size; the zeros passed here do not.
    SDrawBitmap image(xpm, 0, 0, true);
    ASSERT_NE(image.pixmap, 0u);
    EXPECT_EQ(image.Width(), 3);
    EXPECT_EQ(image.Height(), 2);
    EXPECT_TRUE(image.flag);
    EXPECT_EQ(PixelAt(0, 0, image.pixmap), 0xff0000u);
    EXPECT_EQ(PixelAt(2, 1, image.pixmap), 0xff0000u);

    Pixmap first = image.pixmap;
    // Neither the size nor the flag of the second call is taken over, so the first pixmap and its
    // description stay in step.
    image.Create(nullptr, 9, 9, false);
    EXPECT_EQ(image.pixmap, first) << "a bitmap is made once";
    EXPECT_EQ(image.Width(), 3);
    EXPECT_TRUE(image.flag);

    SDrawBitmap logo(vrel::images::text_logo, 10, 10, false);
    EXPECT_EQ(logo.Width(), 300);
    EXPECT_EQ(logo.Height(), 34);

    static const char* broken[] = {"not an image"};
    SDrawBitmap bad(broken, 5, 5, false);
    // Data that cannot be parsed yields a size of 1 by 1, not the requested 5 by 5.
    EXPECT_EQ(bad.width, 1);
    EXPECT_EQ(bad.height, 1);

    SDrawBitmap none;
    EXPECT_EQ(none.Width(), 0);
    EXPECT_EQ(none.Height(), 0);
    // Without image data the requested size is used, the opposite of the XPM cases above.
    SDrawBitmap blank(nullptr, 20, 10, false);
    EXPECT_NE(blank.pixmap, 0u);
    EXPECT_EQ(blank.Width(), 20);
    EXPECT_EQ(blank.Height(), 10);
    EXPECT_EQ(pwtest::XErrorCount(), 0);
}

} // namespace
