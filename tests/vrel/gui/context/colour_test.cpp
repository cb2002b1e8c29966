// What SCOL computes or asks the server for, what it falls back to, and the colour table.
#include <vector>

#include "XServerFixture.h"
// After the fixture: gtest before X11's macros.
#include "../OwnXServer.h"
#include "editor/SStaticData.h"
#include "vrel/gui/SCOL.h"

namespace {
// The colours asked for through XAllocColor since the last clear, in call order.
std::vector<XColor> requests;
// While true, the wrapper reports failure and the server is not asked.
bool refuse = false;
} // namespace

// The link wraps every XAllocColor call of the program.
extern "C" Status __real_XAllocColor(Display*, Colormap, XColor*);
extern "C" __attribute__((visibility("default"))) Status
__wrap_XAllocColor(Display* display, Colormap map, XColor* colour)
{
    // Copied before the real call, which overwrites the components with what the server granted.
    requests.push_back(*colour);
    if (refuse) return 0;
    return __real_XAllocColor(display, map, colour);
}

namespace {

// Both globals outlive a single test, so each test starts with them reset. That happens after the
// base set-up, which drops any request made there.
class ColourTest : public pwtest::XServerFixture {
protected:
    void SetUp() override
    {
        XServerFixture::SetUp();
        requests.clear();
        refuse = false;
    }
};

// An 8-bit PseudoColor server, the kind whose colours must be allocated,
// taken as the host's connection so that every colour is asked for.
class AllocatedColourTest : public ColourTest {
protected:
    void SetUp() override
    {
        ColourTest::SetUp();
        pseudo = server.Open();
        ASSERT_NE(pseudo, nullptr) << "no 8-bit server";
        ASSERT_EQ(XDefaultVisual(pseudo, 0)->c_class, PseudoColor);
        // From here SCOL asks the 8-bit server instead of the fixture's.
        vrel::gui::dp.store(pseudo);
    }
    void TearDown() override
    {
        // Runs even when SetUp stopped at a failed assertion, so pseudo may still be null. The
        // shared pointer is emptied before the connection behind it closes.
        vrel::gui::dp.store(nullptr);
        if (pseudo) XCloseDisplay(pseudo);
        ColourTest::TearDown();
    }
    // As a member it is destroyed after TearDown, so the server is still there when the connection
    // closes.
    pwtest::OwnXServer server{"-screen 0 320x200x8"};
    Display* pseudo = nullptr;
};

// X components have 16 bits, and SCOL puts the 8-bit value in the upper byte: 77 becomes 77 * 256
// = 19712. White is therefore asked for as 65280, not 65535.
TEST_F(AllocatedColourTest, ComponentsAreScaledBy256)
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
        // Emptied per case, so that exactly one request per SCOL call can be checked.
        requests.clear();
        int pixel = vrel::gui::SCOL(c.r, c.g, c.b);
        ASSERT_EQ(requests.size(), 1u);
        EXPECT_EQ(requests[0].red, c.xr);
        EXPECT_EQ(requests[0].green, c.xg);
        EXPECT_EQ(requests[0].blue, c.xb);
        XColor shown{};
        shown.pixel = static_cast<unsigned long>(pixel);
        XQueryColor(pseudo, XDefaultColormap(pseudo, 0), &shown);
        // Only the upper bytes are compared, as the server may fill the lower ones differently
        // from the request.
        EXPECT_EQ(shown.red >> 8, c.xr >> 8) << "the cell holds the colour";
        EXPECT_EQ(shown.blue >> 8, c.xb >> 8);
    }
}

TEST_F(AllocatedColourTest, RefusedAllocationFallsBackToTheNearerOfBlackAndWhite)
{
    refuse = true;
    const int white = static_cast<int>(XWhitePixel(pseudo, 0));
    const int black = static_cast<int>(XBlackPixel(pseudo, 0));
    // With equal pixels the checks below could not tell the two fallbacks apart.
    ASSERT_NE(white, black);
    EXPECT_EQ(vrel::gui::SCOL(255, 236, 200), white);
    EXPECT_EQ(vrel::gui::SCOL(138, 145, 150), white);
    EXPECT_EQ(vrel::gui::SCOL(77, 81, 84), black);
    // Pure blue and pure green have the same plain average, 85, yet blue goes to black and green
    // to white: the choice must weigh green more than blue.
    EXPECT_EQ(vrel::gui::SCOL(0, 0, 255), black);
    EXPECT_EQ(vrel::gui::SCOL(0, 255, 0), white);
}

TEST_F(ColourTest, TrueColourPixelsAreComputedWithoutARequest)
{
    const struct {
        int r, g, b;
    } cases[] = {{255, 255, 255}, {0, 0, 0}, {77, 81, 84}, {1, 128, 254}};
    for (auto const& c : cases) {
        SCOPED_TRACE(c.r);
        const int pixel = vrel::gui::SCOL(c.r, c.g, c.b);
        // Red, green and blue take 8 bits each from the top down: 77, 81, 84 gives 0x4d5154.
        EXPECT_EQ(pixel, (c.r << 16) | (c.g << 8) | c.b);
        XColor allocated{};
        allocated.red = static_cast<unsigned short>(c.r * 256);
        allocated.green = static_cast<unsigned short>(c.g * 256);
        allocated.blue = static_cast<unsigned short>(c.b * 256);
        allocated.flags = DoRed | DoGreen | DoBlue;
        // The real function is called directly, so this comparison leaves no entry in requests and
        // the check after the loop still holds.
        ASSERT_TRUE(__real_XAllocColor(display, XDefaultColormap(display, 0), &allocated));
        EXPECT_EQ(static_cast<unsigned long>(pixel), allocated.pixel) << "the server's pixel";
    }
    EXPECT_TRUE(requests.empty());
}

// Colours are looked up by position, so the order of AddColours is part of its contract. The test
// samples both ends of the table and three places between.
TEST_F(ColourTest, TableHoldsTheTwentyNineColoursInIndexOrder)
{
    SStaticData data;
    data.AddColours();
    ASSERT_EQ(data.ColourCount(), 29);
    EXPECT_TRUE(requests.empty()) << "a TrueColor server is asked nothing";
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
    // The enum and the table's capacity are separate numbers; a colour added to one alone fails
    // here.
    EXPECT_EQ(colourTableSize, SStaticData::ColourCapacity);
}

} // namespace
