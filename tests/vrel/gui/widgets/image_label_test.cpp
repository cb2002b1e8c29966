// The image label: nothing before an image, one copy per paint, presses as clicks.
#include "WidgetFixture.h"
#include "vrel/gui/SImageLabel.h"

using namespace pwtest;
using namespace vrel::gui;

namespace {

// 4 x 2: red on the left half, blue on the right.
const char* const tinyXpm[] = {
    "4 2 2 1", "r c #FF0000", "b c #0000FF", "rrbb", "rrbb",
};

void* Xpm()
{
    return const_cast<char**>(tinyXpm);
}

class ImageLabelTest : public WidgetTest {
protected:
    SImageLabel* Make(int w, int h)
    {
        return new SImageLabel(&globals, panel, 30, "image", 0, 20, 20, w, h, 0);
    }
    // Paints the whole window in a marker colour, as if something else had been there.
    void Mark(Window w, unsigned long pixel)
    {
        GC gc = XCreateGC(host.display, w, 0, nullptr);
        XSetForeground(host.display, gc, pixel);
        XFillRectangle(host.display, w, gc, 0, 0, 50, 50);
        XFreeGC(host.display, gc);
    }
    void Paint(SControl* c)
    {
        XEvent e{};
        e.xexpose.type = Expose;
        e.xexpose.display = host.display;
        e.xexpose.window = c->window;
        host.proc(&e);
        XSync(host.display, False);
    }
};

} // namespace

TEST_F(ImageLabelTest, PaintsNothingBeforeItHasAnImage)
{
    SImageLabel* l = Place(Make(8, 8));
    Mark(l->window, 0x123456);
    const unsigned long before = XNextRequest(host.display);
    Paint(l);
    EXPECT_EQ(XNextRequest(host.display), before + 1) << "only the synchronising request";
    EXPECT_EQ(PixelAt(l->window, 3, 3), 0x123456u);
}

TEST_F(ImageLabelTest, ShowsTheImageFromTheTopLeftAndLeavesTheRest)
{
    struct Case {
        int w, h;
        std::vector<std::tuple<int, int, unsigned long>> pixels;
    } cases[] = {
        // Smaller than the image: its top-left part.
        {2, 1, {{0, 0, 0xff0000}, {1, 0, 0xff0000}}},
        // Larger: the image at (0, 0), the rest untouched.
        {8, 6, {{0, 0, 0xff0000}, {3, 1, 0x0000ff}, {4, 0, 0x123456}, {0, 2, 0x123456}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.w);
        SImageLabel* l = Place(Make(c.w, c.h));
        l->LoadBackground(Xpm(), 0, 0);
        ASSERT_EQ(l->image->Width(), 4);
        Mark(l->window, 0x123456);
        Paint(l);
        for (auto [x, y, p] : c.pixels) EXPECT_EQ(PixelAt(l->window, x, y), p) << x << "," << y;
        // Loading again replaces the image; the paint still copies once.
        l->LoadBackground(Xpm(), 0, 0);
        const unsigned long before = XNextRequest(host.display);
        l->Draw(l->client);
        EXPECT_EQ(XNextRequest(host.display), before + 1);
        panel->Remove(l, true);
    }
}

TEST_F(ImageLabelTest, BrokenImageDataPaintsWithoutError)
{
    const char* const broken[] = {"not an image"};
    SImageLabel* l = Place(Make(8, 8));
    l->LoadBackground(const_cast<char**>(broken), 10, 10);
    EXPECT_EQ(l->image->Width(), 0);
    const unsigned long before = XNextRequest(host.display);
    l->Draw(l->client);
    EXPECT_EQ(XNextRequest(host.display), before);
}

TEST_F(ImageLabelTest, PressesReportTheirButtonAndNothingElseDoes)
{
    SImageLabel* l = Place(Make(40, 30));
    l->LoadBackground(Xpm(), 0, 0);
    host.MoveTo(l->window, 5, 5);
    host.MoveTo(l->window, 6, 6);
    Click(2);
    Click(3);
    host.MoveTo(l->window, 60, 60);
    EXPECT_EQ(panel->received,
              (std::vector<Received>{{eventClick, 1, 2, l}, {eventClick, 1, 3, l}}));
}
