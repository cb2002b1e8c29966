// The message box: layout from its text, the OK button, the modal loop, and SInfo's box on its own thread.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>

#include "OnScreen.h"
#include "XHostLoop.h"
#include "editor/SGlobals.h"
#include "editor/SStaticData.h"
#include "plugin/Startup.h"
#include "vrel/system/SSystemData.h"
#include "vrel/gui/SCursor.h"
#include "vrel/gui/SButton.h"
#include "vrel/gui/SInfo.h"
#include "vrel/gui/SLabel.h"
#include "vrel/gui/SMessageDialog.h"
#include "vrel/gui/context/SDrawFont.h"

using namespace pwtest;
using vrel::gui::Rectangle;
using vrel::gui::SMessageDialog;

namespace {

// Tests the message dialog from three sides: direct calls whose results are compared as
// rectangles, pointer input faked through XTest, and boxes run by a modal loop or by SInfo's
// thread. Text of a known pixel width lets the layout be checked against fixed numbers whatever
// fonts are installed. ShowModal blocks its caller, so in those tests a helper thread with its own
// X connection ends the loop. The SInfo tests find the box from outside by its title and compare
// its pixels with a reference picture.
int Width(const vrel::gui::context::SDrawFont* f, const std::string& s)
{
    int dir = 0;
    int asc = 0;
    int desc = 0;
    XCharStruct overall{};
    // The overall width is the sum of the character advances, not the extent of the ink.
    // Direction, ascent and descent are mandatory outputs that go unused.
    XTextExtents(f->Info(), s.data(), static_cast<int>(s.size()), &dir, &asc, &desc, &overall);
    return overall.width;
}

// A line exactly `width` pixels wide in the font, made of one repeated letter.
std::string LineOfWidth(const vrel::gui::context::SDrawFont* f, int width)
{
    // Width grows with the count, so a letter is given up once it passes the target. For 200, a
    // letter 8 pixels wide fits at 25 repeats, while one of 7 goes from 196 to 203 and the next
    // letter is tried.
    for (char c : std::string("nmiaeoxWHIl")) {
        for (int n = 1; n < 200; ++n) {
            const std::string s(static_cast<std::size_t>(n), c);
            if (Width(f, s) == width) return s;
            if (Width(f, s) > width) break;
        }
    }
    // Empty when no letter fits exactly; callers assert on that before using the line.
    return {};
}

class MessageBoxTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_NE(host.display, nullptr) << "no X server";
        box = std::make_unique<SMessageDialog>();
        ASSERT_NE(box->messageFont->Info(), nullptr);
        ASSERT_NE(box->titleFont->Info(), nullptr);
        // Expected heights are expressed in this value because it depends on the font the server
        // supplies.
        lineHeight = box->messageFont->Info()->ascent + box->messageFont->Info()->descent;
    }

    // Dispatches the test connection as a host would, all its events.
    void Pump()
    {
        // The round trip brings in events caused by earlier requests before XPending looks. It is
        // repeated after each event because a handler may send requests that cause more.
        XSync(host.display, False);
        while (XPending(host.display)) {
            XEvent e;
            XNextEvent(host.display, &e);
            vrel::gui::SControl::eventProc(&e);
            XSync(host.display, False);
        }
    }

    // Moves the rectangle to the origin, so comparisons see the size and ignore the position.
    Rectangle Size(vrel::gui::SControl* c) const
    {
        const Rectangle r = c->Rect();
        return Rectangle{0, 0, r.Width(), r.Height()};
    }

    // Declared before box and therefore destroyed after it, so the host still exists while the
    // dialog is torn down.
    XHostLoop host;
    std::unique_ptr<SMessageDialog> box;
    int lineHeight = 0;
};

} // namespace

TEST_F(MessageBoxTest, BuiltHiddenWithItsThreeChildren)
{
    EXPECT_FALSE(box->HasState(vrel::gui::stateVisible));
    EXPECT_FALSE(box->Shown());
    EXPECT_EQ(box->style & ~vrel::gui::styleHasChildren, 0x880101);
    ASSERT_EQ(box->children.size(), 3u);
    EXPECT_EQ(box->okButton->GetLabel().c_str(), std::string("OK"));
    EXPECT_EQ(box->okButton->buttonType, vrel::gui::buttonTrigger);
    const std::string name = box->name.c_str();
    // rfind with position 0 is a prefix test; the id that follows is left open.
    EXPECT_EQ(name.rfind("SDialog (ID ", 0), 0u) << name;
    EXPECT_EQ(box->okButton->name.c_str(), name + " - MessageButton");
    EXPECT_EQ(box->globals->defaultCursor, box->dialogCursor);
    EXPECT_NE(box->dialogCursor->cursor, 0u);
}

TEST_F(MessageBoxTest, SizeAndButtonFollowTheText)
{
    const std::string w200 = LineOfWidth(box->messageFont, 200);
    ASSERT_FALSE(w200.empty());
    const std::string wideCaption = "A much wider caption than the message line";
    const int captionWidth = box->CaptionWidth(wideCaption.c_str());
    const int h = lineHeight;

    // The box is the wider of message and caption plus 64, and its height is the number of lines
    // times h plus 128. The 40-pixel button is centred 40 above the bottom edge: 200 + 64 = 264,
    // 264 / 2 - 20 = 112, and h + 128 - 40 = h + 88. An empty message counts as no line, but a
    // trailing newline adds one.
    struct Case {
        const char* what;
        std::string message;
        std::string caption;
        int width;  // of the box
        int height; // of the box
        int buttonLeft;
        int buttonTop;
    } cases[] = {
        {"one line of 200", w200, "", 264, h + 128, 112, h + 88},
        {"empty line between two", w200 + "\n\n" + w200, "", 264, 3 * h + 128, 112, 3 * h + 88},
        {"ending in a newline", w200 + "\n", "", 264, 2 * h + 128, 112, 2 * h + 88},
        {"empty message", "", "", 64, 128, 12, 88},
        {"wider caption", "x", wideCaption, captionWidth + 64, h + 128,
         ((captionWidth + 64) >> 1) - 20, h + 88},
    };
    // Makes sure the caption really is wide; otherwise the last row would not show that it can set
    // the width.
    ASSERT_GT(captionWidth, 200);
    for (const Case& c : cases) {
        // The same box is laid out again for each row, so a smaller text after a larger one also
        // shows that nothing of the previous layout remains.
        box->SetMessage(c.message.c_str(), c.caption.c_str());
        EXPECT_EQ(Size(box.get()), (Rectangle{0, 0, c.width, c.height})) << c.what;
        const Rectangle ok = box->okButton->Rect();
        EXPECT_EQ(ok.left, c.buttonLeft) << c.what;
        EXPECT_EQ(ok.top, c.buttonTop) << c.what;
        EXPECT_EQ(Size(box->okButton), (Rectangle{0, 0, 40, 20})) << c.what;
        EXPECT_EQ(box->messageText.c_str(), c.message) << c.what;
        EXPECT_EQ(box->captionText.c_str(), c.caption) << c.what;
        EXPECT_FALSE(box->Shown()) << "SetMessage only lays out";
    }
}

TEST_F(MessageBoxTest, InfoLayoutAndShowMessage)
{
    const std::string w200 = LineOfWidth(box->messageFont, 200);
    ASSERT_FALSE(w200.empty());
    box->ShowInfo(w200.c_str(), "");
    EXPECT_EQ(Size(box.get()), (Rectangle{0, 0, 264, lineHeight + 128}));
    EXPECT_EQ(box->okButton->Rect().left, 112);
    EXPECT_EQ(box->okButton->Rect().top, lineHeight + 88);
    // The label is 20 narrower than the box (264 - 20) and 90 lower (h + 128 - 90).
    EXPECT_EQ(Size(box->messageLabel), (Rectangle{0, 0, 244, lineHeight + 38}));
    EXPECT_TRUE(box->Shown());
    box->CloseDialog();
    // Missing texts are empty: the smallest box.
    box->ShowInfo(nullptr, nullptr);
    EXPECT_EQ(Size(box.get()), (Rectangle{0, 0, 64, 128}));
    box->ShowMessage(w200.c_str(), nullptr);
    EXPECT_EQ(Size(box.get()), (Rectangle{0, 0, 264, lineHeight + 128}));
    EXPECT_TRUE(box->Shown());
    EXPECT_TRUE(box->HasState(vrel::gui::stateVisible));
}

// Closing needs three things at once: a click event, a equal to 1 and the box's own button as
// sender. Each event before the last breaks exactly one of them.
TEST_F(MessageBoxTest, OnlyAClickOfItsOwnOkButtonCloses)
{
    box->ShowMessage("Close me", "Pulsewalk");
    vrel::gui::SEvent e;
    e.type = vrel::gui::eventClick;
    e.a = 1;
    e.sender = box->messageLabel;
    box->ParseEvent(&e);
    EXPECT_TRUE(box->Shown()) << "another sender";
    e.sender = box->okButton;
    e.a = 2;
    box->ParseEvent(&e);
    EXPECT_TRUE(box->Shown()) << "a is not 1";
    e.type = 5;
    e.a = 1;
    box->ParseEvent(&e);
    EXPECT_TRUE(box->Shown()) << "not a click";
    // Sender and a still hold their valid values from above, so restoring the type completes the
    // closing event.
    e.type = vrel::gui::eventClick;
    box->ParseEvent(&e);
    EXPECT_FALSE(box->Shown());
    EXPECT_FALSE(box->HasState(vrel::gui::stateVisible));
}

TEST_F(MessageBoxTest, RealClickOnOkClosesIt)
{
    box->ShowMessage("Failed to load plugin\n(Reason: test)", "Pulsewalk");
    box->SetPosition(100, 100);
    Pump();
    const Rectangle ok = box->okButton->Rect();
    // XTest takes root coordinates: the box's position of 100, the button's offset and then half
    // of its 40 by 20 size, which hits the centre.
    XTestFakeMotionEvent(host.display, DefaultScreen(host.display), 100 + ok.left + 20,
                         100 + ok.top + 10, CurrentTime);
    // Pumped before the press, so that the box has handled the pointer's arrival by then.
    Pump();
    XTestFakeButtonEvent(host.display, 1, True, CurrentTime);
    Pump();
    XTestFakeButtonEvent(host.display, 1, False, CurrentTime);
    Pump();
    EXPECT_FALSE(box->Shown());
    XWindowAttributes a{};
    // Asks the server as well, because the box's own flag could change without the window being
    // unmapped.
    XGetWindowAttributes(host.display, box->window, &a);
    EXPECT_EQ(a.map_state, IsUnmapped);
}

TEST_F(MessageBoxTest, ModalLoopIsSizedByTheMessageAndEndsOnTheCloseRequest)
{
    const std::string wideCaption = "A caption far wider than the message itself";
    // Another client sends the window manager's close request once the box is up.
    std::thread closer([&] {
        Display* other = XOpenDisplay(nullptr);
        ASSERT_NE(other, nullptr);
        const Atom protocols = XInternAtom(other, "WM_PROTOCOLS", False);
        // Waits up to 500 times 10 ms, about five seconds, for the window to become viewable.
        for (int i = 0; i < 500; ++i) {
            XWindowAttributes a{};
            if (XGetWindowAttributes(other, box->window, &a) && a.map_state == IsViewable) break;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        XEvent e{};
        e.xclient.type = ClientMessage;
        e.xclient.window = box->window;
        e.xclient.message_type = protocols;
        e.xclient.format = 32;
        e.xclient.data.l[0] = static_cast<long>(XInternAtom(other, "WM_DELETE_WINDOW", False));
        // With an empty event mask the server delivers the event to the client that created the
        // window, here the dialog's connection.
        XSendEvent(other, box->window, False, NoEventMask, &e);
        // Closing the connection also flushes the buffered event, so no separate XFlush is needed.
        XCloseDisplay(other);
    });
    box->ShowModal("x", wideCaption.c_str());
    closer.join();
    // The request ends the loop without closing the box.
    EXPECT_TRUE(box->Shown());
    EXPECT_TRUE(box->Modal());
    const int w = Width(box->messageFont, "x");
    // Here only the message counts: the width is w + 64 although the caption is far wider, unlike
    // the layout made by SetMessage.
    EXPECT_EQ(Size(box.get()), (Rectangle{0, 0, w + 64, lineHeight + 128}));
    EXPECT_EQ(box->captionText.c_str(), wideCaption);
}

TEST_F(MessageBoxTest, ModalLoopEndsWhenOkIsClicked)
{
    std::thread clicker([&] {
        Display* other = XOpenDisplay(nullptr);
        ASSERT_NE(other, nullptr);
        for (int i = 0; i < 500; ++i) {
            XWindowAttributes a{};
            // A window is viewable only when all its ancestors are mapped too, so waiting for the
            // button covers the box as well.
            if (XGetWindowAttributes(other, box->okButton->window, &a) && a.map_state == IsViewable)
                break;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        int x = 0;
        int y = 0;
        Window child = 0;
        // The test does not know where the modal box was placed, so the server converts the
        // button's centre, (20, 10), into root coordinates.
        XTranslateCoordinates(other, box->okButton->window, DefaultRootWindow(other), 20, 10, &x,
                              &y, &child);
        XTestFakeMotionEvent(other, DefaultScreen(other), x, y, CurrentTime);
        XTestFakeButtonEvent(other, 1, True, CurrentTime);
        XTestFakeButtonEvent(other, 1, False, CurrentTime);
        XCloseDisplay(other);
    });
    box->ShowModal("Click OK", "Pulsewalk");
    clicker.join();
    // Unlike the close request, which leaves the box shown and modal, a click on OK resets both.
    EXPECT_FALSE(box->Shown());
    EXPECT_FALSE(box->Modal());
}

namespace {

class InfoBoxTest : public MessageBoxTest {
protected:
    void SetUp() override
    {
        // SInfo centres on the monitors the load-time start-up scanned.
        ASSERT_NE(ProbedSystem().display, nullptr);
        MessageBoxTest::SetUp();
    }

    void TearDown() override
    {
        // Takes the box away between tests; a leftover one with the same title would spoil the
        // next search, which accepts exactly one match.
        vrel::gui::SInfoShutdown();
        MessageBoxTest::TearDown();
    }

    // The box SInfo shows, once it is on screen with the given size.
    Window WaitForInfoBox(const char* caption, int width, int height)
    {
        Window found = 0;
        WaitFor([&] {
            const std::vector<Window> shown = ShownWithTitle(host.display, caption);
            if (shown.size() != 1) return false;
            XWindowAttributes a{};
            XGetWindowAttributes(host.display, shown[0], &a);
            found = shown[0];
            // The title alone is not enough, since a box being resized for a new text already
            // carries it; the size tells when the new layout has arrived.
            return a.width == width && a.height == height;
        });
        return found;
    }

    Pixels Reference(const char* message, const char* caption)
    {
        return ReferenceInfoBox(host.display, message, caption);
    }

    // The info box's picture once it has painted (its thread paints it).
    Pixels Painted(Window w, const Pixels& expected)
    {
        Pixels p;
        WaitFor([&] {
            p = Grab(host.display, w);
            return p == expected;
        });
        // Returns the last picture even after a timeout, so the caller's comparison fails on what
        // was really on screen.
        return p;
    }
};

} // namespace

TEST_F(InfoBoxTest, ShowsPaintsAndClosesOnOkWithNobodyDispatching)
{
    const char* text
        = "Failed to load plugin\n(Reason: System not supported\nPlease check the requirements)";
    const Pixels expected = Reference(text, "Pulsewalk");
    // 64 is the width of a box without text, so anything wider shows that the reference contains
    // the message.
    ASSERT_GT(expected.width, 64);

    // This thread dispatches nothing from here on: the box's own thread must.
    vrel::gui::SInfo(text, "Pulsewalk");
    const Window w = WaitForInfoBox("Pulsewalk", expected.width, expected.height);
    ASSERT_NE(w, 0u);
    EXPECT_EQ(Painted(w, expected), expected);

    // Centred on the monitor.
    int x = 0;
    int y = 0;
    Window child = 0;
    XTranslateCoordinates(host.display, w, DefaultRootWindow(host.display), 0, 0, &x, &y, &child);
    // The origin is half of what the box leaves free on a 1280 by 1024 screen; a box 300 wide
    // would start at 490.
    EXPECT_EQ(x, (1280 - expected.width) / 2);
    EXPECT_EQ(y, (1024 - expected.height) / 2);

    ClickOk(host.display, w, text, "Pulsewalk");
    EXPECT_TRUE(WaitFor([&] { return ShownWithTitle(host.display, "Pulsewalk").empty(); }));
}

TEST_F(InfoBoxTest, SecondMessageReplacesTheTextOfTheVisibleBox)
{
    const char* first = "Failed to load program";
    const char* second
        = "Failed to load bank\n(Reason: Saved with newer version\nThis version = 1.02\n"
          "Some settings will be lost !)";
    const Pixels one = Reference(first, "Pulsewalk");
    const Pixels two = Reference(second, "Pulsewalk");
    // The wait below recognises the new text by the box's size, so the two must differ: one line
    // against four.
    ASSERT_NE(one.height, two.height);

    vrel::gui::SInfo(first, "Pulsewalk");
    const Window w = WaitForInfoBox("Pulsewalk", one.width, one.height);
    ASSERT_NE(w, 0u);
    EXPECT_EQ(Painted(w, one), one);
    vrel::gui::SInfo(second, "Pulsewalk");
    EXPECT_EQ(WaitForInfoBox("Pulsewalk", two.width, two.height), w) << "the same box";
    EXPECT_EQ(Painted(w, two), two);
    EXPECT_EQ(ShownWithTitle(host.display, "Pulsewalk").size(), 1u);
}

TEST_F(InfoBoxTest, ShutdownTakesTheBoxAwayAndALaterMessageShowsAgain)
{
    vrel::gui::SInfo("Going at unload", "Pulsewalk");
    ASSERT_TRUE(WaitFor([&] { return ShownWithTitle(host.display, "Pulsewalk").size() == 1; }));
    vrel::gui::SInfoShutdown();
    // Checked without waiting, since the box must be gone by the time SInfoShutdown returns.
    EXPECT_TRUE(ShownWithTitle(host.display, "Pulsewalk").empty());
    vrel::gui::SInfo("Back again", "Pulsewalk");
    EXPECT_TRUE(WaitFor([&] { return ShownWithTitle(host.display, "Pulsewalk").size() == 1; }));
}
