// Monitor scans and centring, each against an X server of the shape it is about.
#include <gtest/gtest.h>

#include <vector>

#include <X11/Xatom.h>

#include "OwnXServer.h"
#include "editor/SGlobals.h"
#include "vrel/gui/SDisplay.h"
#include "vrel/gui/SWindow.h"
#include "vrel/gui/XConnection.h"
#include "vrel/system/SSystemData.h"

using pwtest::OwnXServer;
using vrel::gui::Rectangle;
using vrel::gui::SDisplay;

namespace {

// A server of the given shape whose connection the toolkit uses.
class Server {
public:
    // Members are initialised in declaration order, so the server object exists before Open() is
    // called on it.
    explicit Server(const std::string& args) : server(args), display(server.Open())
    {
        vrel::gui::dp.store(display);
    }
    ~Server()
    {
        // The shared pointer is cleared before the connection closes, so the toolkit cannot pick
        // up a closed Display through it.
        vrel::gui::dp.store(nullptr);
        if (display) XCloseDisplay(display);
    }
    OwnXServer server;
    Display* display;
};

// Xvfb stacks every screen at the origin; Xephyr places its screens as told,
// so two heads side by side are a Xephyr on a wide Xvfb.
class TwoHeads {
public:
    // The order matters: the nested server is given the host's name, and the connection is opened
    // on the nested one. The two 1280-wide heads need 2560 x 1024, which fits the host's 2600 x
    // 1100.
    TwoHeads()
        : host("-screen 0 2600x1100x24"),
          nested("+xinerama -screen 1280x1024+0+0 -screen 1280x1024+1280+0", "Xephyr", host.Name()),
          display(nested.Open())
    {
        vrel::gui::dp.store(display);
    }
    ~TwoHeads()
    {
        vrel::gui::dp.store(nullptr);
        if (display) XCloseDisplay(display);
    }
    // Destroyed last, after nested, because members go in reverse order of declaration. The nested
    // server therefore never outlives the one it draws on.
    OwnXServer host;
    OwnXServer nested;
    Display* display;
};

std::vector<Rectangle> Monitors(std::initializer_list<Rectangle> r)
{
    return r;
}

} // namespace

TEST(MonitorScan, SingleScreenIsEstimatedFromItsShape)
{
    // Wide screens split side by side and tall ones split downwards. For 1024x1600 each piece is
    // 819 high, which is 1024 * 4 / 5 rounded down, so the second ends at 1638, beyond the
    // screen's 1600 rows.
    struct Case {
        const char* screen;
        bool estimated;
        std::vector<Rectangle> monitors;
    } cases[] = {
        {"2560x1024x24", true, Monitors({{0, 0, 1280, 1024}, {1280, 0, 2560, 1024}})},
        {"1920x1080x24", false, Monitors({{0, 0, 1920, 1080}})},
        {"1024x1600x24", true, Monitors({{0, 0, 1024, 819}, {0, 819, 1024, 1638}})},
        {"1280x1024x24", false, Monitors({{0, 0, 1280, 1024}})},
        {"3840x1024x24", true,
         Monitors({{0, 0, 1280, 1024}, {1280, 0, 2560, 1024}, {2560, 0, 3840, 1024}})},
    };
    for (const Case& c : cases) {
        // RANDR is switched off so that the scan has only the screen's size to go by. Each case
        // gets a fresh server, closed at the end of its round.
        Server server(std::string("-extension RANDR -screen 0 ") + c.screen);
        ASSERT_NE(server.display, nullptr) << c.screen;
        SDisplay d;
        d.AllMonitorRects();
        EXPECT_EQ(d.estimated, c.estimated) << c.screen;
        EXPECT_EQ(d.monitors, c.monitors) << c.screen;
        EXPECT_EQ(d.monitorCount, static_cast<int>(c.monitors.size())) << c.screen;
        const int w = DisplayWidth(server.display, 0);
        const int h = DisplayHeight(server.display, 0);
        // The desktop stays the real screen size even where the estimated monitors reach past it,
        // as 1638 does against 1600.
        EXPECT_EQ(d.desktop, (Rectangle{0, 0, w, h})) << c.screen;
    }
}

TEST(MonitorScan, XineramaHeadsAreTheMonitors)
{
    TwoHeads server;
    ASSERT_NE(server.display, nullptr);
    SDisplay d;
    d.AllMonitorRects();
    EXPECT_FALSE(d.estimated);
    EXPECT_EQ(d.monitors, Monitors({{0, 0, 1280, 1024}, {1280, 0, 2560, 1024}}));
    EXPECT_EQ(d.monitorCount, 2);
    EXPECT_EQ(d.desktop, (Rectangle{0, 0, 2560, 1024}));
    // A rescan starts from an empty list.
    d.AllMonitorRects();
    EXPECT_EQ(d.monitors.size(), 2u);
}

namespace {

// One property value to publish, valid or malformed. Only the first count entries of items are
// used, so count must not exceed 8.
struct Answer {
    Atom type;
    int format;
    int count;
    long items[8];
};

void SetWorkArea(Display* d, int screen, const Answer& a)
{
    const std::vector<long> items(a.items, a.items + a.count);
    const int format = a.format;
    const Atom type = a.type;
    const Atom workArea = XInternAtom(d, "_NET_WORKAREA", False);
    // Filled for every format but sent only when the format is not 32. Narrowing to short
    // therefore does not matter for the oversized value, which is a 32-bit case.
    std::vector<short> shorts(items.begin(), items.end());
    // Xlib reads format 32 data as an array of long, even where long has 64 bits, and format 16
    // data as an array of short. The buffer has to match the format or the server would store
    // other numbers.
    const unsigned char* data = format == 32
                                    ? reinterpret_cast<const unsigned char*>(items.data())
                                    : reinterpret_cast<const unsigned char*>(shorts.data());
    XChangeProperty(d, RootWindow(d, screen), workArea, type, format, PropModeReplace, data,
                    static_cast<int>(items.size()));
}

} // namespace

// What a window manager published on each root decides; anything that is not
// four 32-bit cardinals is left out for that screen.
TEST(MonitorScan, WorkAreasOfSeveralScreens)
{
    // The items are x, y, width and height, while a Rectangle holds edges: y 24 plus height 1000
    // gives the expected bottom of 1024.
    const Answer good{XA_CARDINAL, 32, 4, {0, 24, 1280, 1000}};
    // Screen 0 is good in every case, so a rejected second answer must leave exactly one monitor.
    // In "beyond int" the right edge would be 0x7fffff00 + 0x1000 = 0x80000f00, more than an int
    // can hold. "eight items" is rejected although its first four would pass alone.
    struct Case {
        const char* what;
        Answer second;
        std::vector<Rectangle> monitors;
    } cases[] = {
        {"both good",
         {XA_CARDINAL, 32, 4, {0, 0, 1024, 768}},
         Monitors({{0, 24, 1280, 1024}, {0, 0, 1024, 768}})},
        {"atom type", {XA_ATOM, 32, 4, {0, 0, 1024, 768}}, Monitors({{0, 24, 1280, 1024}})},
        {"format 16", {XA_CARDINAL, 16, 4, {0, 0, 1024, 768}}, Monitors({{0, 24, 1280, 1024}})},
        {"three items", {XA_CARDINAL, 32, 3, {0, 0, 1024}}, Monitors({{0, 24, 1280, 1024}})},
        {"eight items",
         {XA_CARDINAL, 32, 8, {0, 0, 1024, 768, 0, 0, 1024, 768}},
         Monitors({{0, 24, 1280, 1024}})},
        {"zero width", {XA_CARDINAL, 32, 4, {0, 0, 0, 768}}, Monitors({{0, 24, 1280, 1024}})},
        {"beyond int",
         {XA_CARDINAL, 32, 4, {0x7fffff00, 0, 0x1000, 768}},
         Monitors({{0, 24, 1280, 1024}})},
    };
    for (const Case& c : cases) {
        Server server("-extension RANDR -screen 0 1280x1024x24 -screen 1 1024x768x24");
        ASSERT_NE(server.display, nullptr);
        ASSERT_EQ(ScreenCount(server.display), 2);
        SetWorkArea(server.display, 0, good);
        SetWorkArea(server.display, 1, c.second);
        XSync(server.display, False);
        SDisplay d;
        d.AllMonitorRects();
        // One usable work area is enough to keep the scan from falling back to the estimate.
        EXPECT_FALSE(d.estimated) << c.what;
        EXPECT_EQ(d.monitors, c.monitors) << c.what;
        EXPECT_EQ(d.monitorCount, static_cast<int>(c.monitors.size())) << c.what;
    }
}

TEST(MonitorScan, SeveralScreensWithoutWorkAreasTakeTheEstimate)
{
    // No work area is set on either root. The estimate then covers screen 0 alone: its 2560
    // columns become two monitors, and the 1024x768 screen adds none.
    Server server("-extension RANDR -screen 0 2560x1024x24 -screen 1 1024x768x24");
    ASSERT_NE(server.display, nullptr);
    SDisplay d;
    d.AllMonitorRects();
    EXPECT_TRUE(d.estimated);
    EXPECT_EQ(d.monitors, Monitors({{0, 0, 1280, 1024}, {1280, 0, 2560, 1024}}));
    EXPECT_EQ(d.desktop, (Rectangle{0, 0, 2560, 1024}));
}

namespace {

// A top-level popup in the root window, as dialogs are.
struct Popup {
    Popup(int x, int y, int w, int h)
        : window(&globals, nullptr, 1, "popup", 0x400100, x, y, w, h, 0, false)
    {
    }
    // Asks the server where the window really is, as a check on the toolkit's own record in
    // Rect(). The position is relative to the parent, which for a window in the root means screen
    // coordinates.
    Rectangle WindowGeometry(Display* d) const
    {
        XWindowAttributes a{};
        XGetWindowAttributes(d, window.window, &a);
        return Rectangle{a.x, a.y, a.x + a.width, a.y + a.height};
    }
    // Declared before window, whose constructor is handed its address.
    SGlobals globals;
    vrel::gui::SWindow window;
};

} // namespace

TEST(Centring, OnTheMonitorThatHoldsTheCentre)
{
    TwoHeads server;
    ASSERT_NE(server.display, nullptr);
    SDisplay d;
    d.AllMonitorRects();
    // Centring puts the popup's middle on the monitor's middle. On the second head that is (1920,
    // 512), so a 200 x 100 popup starts at 1920 - 100 = 1820 and 512 - 50 = 462.
    struct Case {
        const char* what;
        int x, y;
        Rectangle expected;
    } cases[] = {
        // centre (1500, 150): second head
        {"second head", 1400, 100, {1820, 462, 2020, 562}},
        // centre (200, 900): first head
        {"first head", 100, 850, {540, 462, 740, 562}},
        // centre (1280, 50) lies on both edges: the first that holds it
        {"shared edge", 1180, 0, {540, 462, 740, 562}},
        // centre (2700, 1200) is on no monitor: the first one
        {"off every monitor", 2600, 1150, {540, 462, 740, 562}},
    };
    for (const Case& c : cases) {
        Popup popup(c.x, c.y, 200, 100);
        d.CenterOnWindow(&popup.window);
        XSync(server.display, False);
        EXPECT_EQ(popup.window.Rect(), c.expected) << c.what;
        EXPECT_EQ(popup.WindowGeometry(server.display), c.expected) << c.what;
    }
}

TEST(Centring, OnTheMonitorThatHoldsThePoint)
{
    TwoHeads server;
    ASSERT_NE(server.display, nullptr);
    SDisplay d;
    d.AllMonitorRects();
    // Odd sizes pin down the rounding: (1280 + 2560 - 301) / 2 is 1769.5 and gives 1769, and (1024
    // - 101) / 2 is 461.5 and gives 461.
    Popup popup(0, 0, 301, 101);
    // The point chooses the monitor, not the window's place: the popup lies on the first head and
    // moves to the second.
    d.CenterOnWindow(&popup.window, vrel::gui::Point{2000, 10});
    EXPECT_EQ(popup.window.Rect(), (Rectangle{1769, 461, 2070, 562}));
    // A point on no monitor falls back to the first one, as an outlying window centre does.
    d.CenterOnWindow(&popup.window, vrel::gui::Point{-5, -5});
    EXPECT_EQ(popup.window.Rect(), (Rectangle{489, 461, 790, 562}));
}

// The toolkit's Center uses the display object the machine facts own.
TEST(Centring, ControlCenterUsesTheProcessDisplay)
{
    TwoHeads server;
    ASSERT_NE(server.display, nullptr);
    vrel::system::SSystemData& sd = vrel::system::sd;
    // Scanned at load, before this server existed: scan it again here.
    delete sd.display;
    // The pointer has to be null for a new scan, since getDisplayInfos() keeps an object that is
    // already there, as the second call below confirms.
    sd.display = nullptr;
    sd.getDisplayInfos();
    ASSERT_NE(sd.display, nullptr);
    SDisplay* first = sd.display;
    sd.getDisplayInfos();
    EXPECT_EQ(sd.display, first) << "scanned once";
    Popup popup(1300, 10, 200, 100);
    // Without an argument the window's own centre decides: (1400, 60) is on the second head. The
    // call with a point then brings it back to the first.
    popup.window.Center();
    EXPECT_EQ(popup.window.Rect(), (Rectangle{1820, 462, 2020, 562}));
    vrel::gui::Point p{10, 10};
    popup.window.Center(p);
    EXPECT_EQ(popup.window.Rect(), (Rectangle{540, 462, 740, 562}));
    // The object is process-wide and describes a server that ends with this test, so it is removed
    // and the pointer reset rather than left dangling.
    delete sd.display;
    sd.display = nullptr;
}
