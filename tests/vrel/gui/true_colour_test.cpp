// Pixels computed from a visual's masks against what the server allocates, on servers of several depths.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "OwnXServer.h"
#include "vrel/gui/SCOL.h"

using pwtest::OwnXServer;

namespace {

// Component values that probe every rounding step: each 8-bit value as SCOL
// asks for it, the top of each step, and the extremes.
std::vector<unsigned short> Components()
{
    std::vector<unsigned short> values;
    for (unsigned v = 0; v < 256; ++v) {
        values.push_back(static_cast<unsigned short>(v * 256));
        values.push_back(static_cast<unsigned short>(v * 256 + 255));
        values.push_back(static_cast<unsigned short>(v * 256 + 128));
    }
    return values;
}

TEST(TrueColour, ComputedPixelIsWhatTheServerAllocates)
{
    // clang-format off
    const char* shapes[] = {
        "-screen 0 320x200x24",
        "-screen 0 320x200x16",
        "-screen 0 320x200x15",
        "-screen 0 320x200x30",
    };
    // clang-format on
    for (const char* shape : shapes) {
        SCOPED_TRACE(shape);
        OwnXServer server(shape);
        Display* display = server.Open();
        if (!display) {
            ADD_FAILURE() << "no server of that shape";
            continue;
        }
        const Visual* visual = XDefaultVisual(display, 0);
        ASSERT_EQ(visual->c_class, TrueColor);
        const Colormap map = XDefaultColormap(display, 0);
        int mismatches = 0;
        for (unsigned short v : Components()) {
            // Each channel on its own and all three together.
            const XColor asks[] = {{0, v, 0, 0, DoRed | DoGreen | DoBlue, 0},
                                   {0, 0, v, 0, DoRed | DoGreen | DoBlue, 0},
                                   {0, 0, 0, v, DoRed | DoGreen | DoBlue, 0},
                                   {0, v, static_cast<unsigned short>(65535 - v),
                                    static_cast<unsigned short>(v / 2), DoRed | DoGreen | DoBlue,
                                    0}};
            for (const XColor& ask : asks) {
                XColor allocated = ask;
                ASSERT_TRUE(XAllocColor(display, map, &allocated));
                XColor computed = ask;
                ASSERT_TRUE(vrel::gui::ComputeTrueColour(visual, computed));
                if (computed.pixel != allocated.pixel || computed.red != allocated.red
                    || computed.green != allocated.green || computed.blue != allocated.blue) {
                    if (++mismatches <= 5)
                        ADD_FAILURE()
                            << "asked " << ask.red << "/" << ask.green << "/" << ask.blue
                            << ": server " << std::hex << allocated.pixel << std::dec << " ("
                            << allocated.red << "/" << allocated.green << "/" << allocated.blue
                            << "), computed " << std::hex << computed.pixel << std::dec << " ("
                            << computed.red << "/" << computed.green << "/" << computed.blue << ")";
                }
            }
        }
        EXPECT_EQ(mismatches, 0);
        XCloseDisplay(display);
    }
}

TEST(TrueColour, OtherVisualsAreLeftToTheServer)
{
    // PseudoColor (8 bits) and DirectColor (class 5): cells the server hands out.
    for (const char* shape : {"-screen 0 320x200x8", "-cc 5 -screen 0 320x200x24"}) {
        SCOPED_TRACE(shape);
        OwnXServer server(shape);
        Display* display = server.Open();
        ASSERT_NE(display, nullptr);
        const Visual* visual = XDefaultVisual(display, 0);
        EXPECT_NE(visual->c_class, TrueColor);
        XColor colour{0, 0x1234, 0x5678, 0x9abc, DoRed | DoGreen | DoBlue, 0};
        const XColor before = colour;
        EXPECT_FALSE(vrel::gui::ComputeTrueColour(visual, colour));
        EXPECT_EQ(colour.pixel, before.pixel);
        EXPECT_EQ(colour.red, before.red);
        if (visual->c_class == DirectColor) {
            // Why it is left alone: the server hands out cells in order, so
            // packing the components into the masks would name another cell.
            XColor allocated = before;
            ASSERT_TRUE(XAllocColor(display, XDefaultColormap(display, 0), &allocated));
            EXPECT_NE(allocated.pixel, 0x12569aul);
        }
        XCloseDisplay(display);
    }
}

} // namespace
