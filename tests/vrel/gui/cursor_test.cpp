// The default arrow as the server shows it, and the dispatcher defining and removing it.
#include <gtest/gtest.h>

#include <cstdint>
#include <dlfcn.h>
#include <string>
#include <vector>

#include <X11/extensions/Xfixes.h>

#include "Fixture.h"
#include "vrel/gui/SCursor.h"
#include "vrel/gui/XConnection.h"

using namespace pwtest;
using vrel::gui::SCursor;

namespace {

// The picture of the arrow; # black, o orange, anything else transparent.
const char* const kArrow[24] = {
    "#",
    "##",
    "#o#",
    "#oo#",
    "#ooo#",
    "#oooo#",
    "#ooooo#",
    "#oooooo#",
    "#ooooooo#",
    "#oooooooo#",
    "#ooooooooo#",
    "#oooooooooo#",
    "#ooooooooooo#",
    "#oooooooooooo#",
    "#ooooooo#######",
    "#ooo#ooo#",
    "#oo#.#ooo#",
    "#o#..#ooo#",
    "##....#ooo#",
    "#.....#ooo#",
    ".......#ooo#",
    ".......#oo##",
    "........###",
    "",
};

struct Shown {
    int width = 0;
    int height = 0;
    int xhot = -1;
    int yhot = -1;
    std::vector<std::uint32_t> argb;
};

// What the server displays as the pointer's cursor right now.
Shown ShownCursor(Display* d)
{
    Shown s;
    XFixesCursorImage* image = XFixesGetCursorImage(d);
    if (!image) return s;
    s.width = image->width;
    s.height = image->height;
    s.xhot = image->xhot;
    s.yhot = image->yhot;
    for (int i = 0; i < image->width * image->height; ++i)
        s.argb.push_back(static_cast<std::uint32_t>(image->pixels[i]));
    XFree(image);
    return s;
}

bool IsArrow(const Shown& s)
{
    if (s.width != 24 || s.height != 24 || s.xhot != 0 || s.yhot != 0) return false;
    for (int y = 0; y < 24; ++y) {
        const std::string row = kArrow[y];
        for (int x = 0; x < 24; ++x) {
            const char c = x < static_cast<int>(row.size()) ? row[x] : '.';
            const std::uint32_t want = c == '#' ? 0xff000000u : c == 'o' ? 0xffff7f00u : 0u;
            if (s.argb[y * 24 + x] != want) return false;
        }
    }
    return true;
}

class CursorTest : public ToolkitTest {
protected:
    void SetUp() override
    {
        ToolkitTest::SetUp();
        int event = 0;
        int error = 0;
        ASSERT_TRUE(XFixesQueryExtension(host.display, &event, &error));
        // As the editor does: the arrow lives on the host's window.
        cursor.window = host.top;
        ASSERT_TRUE(cursor.CreateDefault());
        ASSERT_NE(cursor.cursor, 0u);
    }
    void TearDown() override
    {
        globals.defaultCursor = nullptr;
        ToolkitTest::TearDown();
    }
    SCursor cursor;
};

} // namespace

TEST_F(CursorTest, DefaultArrowHasItsBitmapsColoursAndHotSpot)
{
    host.MoveTo(host.top, 600, 400);
    EXPECT_FALSE(IsArrow(ShownCursor(host.display))) << "created, not defined";
    cursor.Set();
    host.Pump();
    EXPECT_TRUE(IsArrow(ShownCursor(host.display)));
    cursor.Free();
    host.Pump();
    EXPECT_FALSE(IsArrow(ShownCursor(host.display)));
}

TEST_F(CursorTest, DispatcherDefinesItOverControlsAndRemovesItOnLeaving)
{
    globals.defaultCursor = &cursor;
    host.MoveTo(host.top, 600, 400);
    EXPECT_FALSE(IsArrow(ShownCursor(host.display)));
    // Entering and moving over a control of the record defines it.
    host.MoveTo(a->window, 20, 20);
    EXPECT_TRUE(IsArrow(ShownCursor(host.display)));
    // From one control to the next: the leave removes it, the enter defines it again.
    host.MoveTo(b->window, 20, 20);
    EXPECT_TRUE(IsArrow(ShownCursor(host.display)));
    // Off the panel: removed.
    host.MoveTo(host.top, 600, 400);
    EXPECT_FALSE(IsArrow(ShownCursor(host.display)));
}

TEST_F(CursorTest, ReleaseOutsideAfterCaptureRemovesIt)
{
    globals.defaultCursor = &cursor;
    Probe* drag = Child(30, 10, 100, 100, 50, vrel::gui::styleCapture);
    host.Pump();
    host.MoveTo(drag->window, 20, 20);
    host.Button(1, true);
    EXPECT_TRUE(IsArrow(ShownCursor(host.display)));
    host.MoveTo(host.top, 600, 400);
    host.Button(1, false);
    EXPECT_FALSE(IsArrow(ShownCursor(host.display)));
}

// Xlib would load libXcursor for a cursor made from bitmaps, which asks the
// server about RENDER and searches the cursor themes; the arrow needs neither.
TEST_F(CursorTest, MakingTheArrowLeavesTheCursorLibraryUnloaded)
{
    SCursor another;
    ASSERT_TRUE(another.CreateDefault());
    XSync(vrel::gui::CurrentDisplay(), False);
    EXPECT_EQ(dlopen("libXcursor.so.1", RTLD_NOW | RTLD_NOLOAD), nullptr);
}
