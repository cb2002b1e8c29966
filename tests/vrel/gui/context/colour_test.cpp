// What SCOL asks the server for, what it falls back to, and the colour table.
#include <vector>

#include "XServerFixture.h"
#include "editor/SStaticData.h"
#include "vrel/gui/SCOL.h"

namespace {
// The colours as they were asked for, in call order.
std::vector<XColor> requests;
bool refuse = false;
} // namespace

// The link wraps every XAllocColor call of the program.
extern "C" Status __real_XAllocColor(Display*, Colormap, XColor*);
// With the linker's wrap option, calls to XAllocColor arrive here and the __real_ name reaches
// Xlib. C linkage keeps both names in the form the linker looks for.
extern "C" __attribute__((visibility("default"))) Status
__wrap_XAllocColor(Display* display, Colormap map, XColor* colour)
{
    // Copied before the real call, because XAllocColor overwrites the components with those the
    // server granted.
    requests.push_back(*colour);
    // 0 is the status Xlib returns for a failed allocation.
    if (refuse) return 0;
    return __real_XAllocColor(display, map, colour);
}

namespace {

class ColourTest : public pwtest::XServerFixture {
protected:
    void SetUp() override
    {
        XServerFixture::SetUp();
        // Both variables are global, so what an earlier test left in them must go.
        requests.clear();
        refuse = false;
    }
};

// XColor components have 16 bits. Multiplying by 256 takes 255 to 65280 rather than 65535, and 77
// to 19712. The returned pixel packs the 8-bit values again, so 77, 81, 84 becomes 0x4d5154.
TEST_F(ColourTest, ComponentsAreScaledBy256)
{
    const struct {
        int r, g, b;
        unsigned short xr, xg, xb;
    } cases[] = {
        {255, 255, 255, 65280, 65280, 65280},
        {0, 0, 0, 0, 0, 0},
        {77, 81, 84, 19712, 20736, 21504},
        {1, 128, 254, 256, 32768, 65024},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.r);
        requests.clear();
        int pixel = vrel::gui::SCOL(c.r, c.g, c.b);
        ASSERT_EQ(requests.size(), 1u);
        EXPECT_EQ(requests[0].red, c.xr);
        EXPECT_EQ(requests[0].green, c.xg);
        EXPECT_EQ(requests[0].blue, c.xb);
        EXPECT_EQ(pixel, (c.r << 16) | (c.g << 8) | c.b) << "the TrueColor pixel of the colour";
    }
    // The default colormap of screen 0.
    EXPECT_EQ(XDefaultColormap(display, 0), XDefaultColormap(display, XDefaultScreen(display)));
}

// Pure blue and pure green have the same plain average, 85, yet blue must give black and green
// white. The choice therefore has to weigh green more heavily than blue.
TEST_F(ColourTest, RefusedAllocationFallsBackToTheNearerOfBlackAndWhite)
{
    refuse = true;
    const int white = static_cast<int>(XWhitePixel(display, 0));
    const int black = static_cast<int>(XBlackPixel(display, 0));
    EXPECT_EQ(vrel::gui::SCOL(255, 236, 200), white);
    EXPECT_EQ(vrel::gui::SCOL(138, 145, 150), white);
    EXPECT_EQ(vrel::gui::SCOL(77, 81, 84), black);
    EXPECT_EQ(vrel::gui::SCOL(0, 0, 255), black);
    EXPECT_EQ(vrel::gui::SCOL(0, 255, 0), white);
}

TEST_F(ColourTest, TableHoldsTheTwentyNineColoursInIndexOrder)
{
    SStaticData data;
    data.AddColours();
    ASSERT_EQ(data.ColourCount(), 29);
    // One request per entry, so equal colours would not be merged.
    ASSERT_EQ(requests.size(), 29u);
    EXPECT_EQ(data.Colour(0), 0xffffff);
    EXPECT_EQ(data.Colour(5), 0x640000);
    EXPECT_EQ(data.Colour(20), 0x000000);
    EXPECT_EQ(data.Colour(24), 0x4d5154);
    EXPECT_EQ(data.Colour(28), 0x5a5a5a);
    // Full: a second round changes nothing.
    data.AddColours();
    EXPECT_EQ(data.ColourCount(), 29);
    EXPECT_EQ(data.Colour(0), 0xffffff);
}

// A name at the wrong index would paint a control in another role's colour.
TEST_F(ColourTest, NamedEntriesHoldTheColoursOfTheirRoles)
{
    SStaticData data;
    data.AddColours();
    // Checks the link between name and index, which the test by bare numbers cannot see:
    // colourPanel must find the 0x4d5154 that stands at index 24.
    const struct {
        ColourIndex index;
        int rgb;
    } cases[] = {
        {colourText, 0xffffff},        {colourStepFrame, 0xffff00},
        {colourThruLit, 0xff8000},     {colourSignal, 0xff0000},
        {colourPresetBand, 0x640000},  {colourStepValueLabel, 0xff00ff},
        {colourResetLit, 0x8000ff},    {colourAccent, 0x0000ff},
        {colourStepLit, 0x00ffff},     {colourPlayModeLabel, 0xffecc8},
        {colourLabelDimmed, 0x808080}, {colourControlBackground, 0x000000},
        {colourMuted, 0x8a9196},       {colourPanel, 0x4d5154},
        {colourLowerBand, 0x2c2c2c},   {colourSpareGrey, 0x5a5a5a},
    };
    for (const auto& c : cases)
        EXPECT_EQ(data.Colour(c.index), c.rgb) << "index " << static_cast<int>(c.index);
    // The table size and the storage capacity are separate constants and must agree.
    EXPECT_EQ(colourTableSize, SStaticData::ColourCapacity);
}

} // namespace
