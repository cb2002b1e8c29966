// The editor in each way real hosts embed it, through the VST interface of the built plug-in.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <X11/Xlib.h>

#include "plugin/Param.h"
#include "tests/editor/EditorFixture.h"
#include "tests/editor/PanelSpots.h"
#include "testing/StderrCapture.h"
#include "testing/TestHost.h"
#include "testing/XEditorHost.h"

using pwtest::EmbedStyle;
using pwtest::Settle;
using pwtest::WaitFor;
using pwtest::XEditorHost;

namespace {

using pwtest::PanelBackground;
using pwtest::PanelTexts;
using Spot = pwtest::PanelSpot;
using TextBox = pwtest::PanelTextBox;

bool BoxShows(XEditorHost& host, const TextBox& box)
{
    for (int y = box.top; y < box.bottom; ++y)
        for (int x = box.left; x < box.right; ++x)
            if (host.Pixel(x, y) == box.rgb) return true;
    return false;
}

bool Painted(XEditorHost& host)
{
    for (const Spot& s : PanelBackground)
        if (host.Pixel(s.x, s.y) != s.rgb) return false;
    return true;
}

// Waits for the whole table, then reports every spot and text that is wrong.
void ExpectPainted(XEditorHost& host)
{
    WaitFor(host, [&] {
        if (!Painted(host)) return false;
        for (const TextBox& t : PanelTexts)
            if (!BoxShows(host, t)) return false;
        return true;
    });
    for (const Spot& s : PanelBackground)
        EXPECT_EQ(host.Pixel(s.x, s.y), s.rgb) << s.what << " at " << s.x << "," << s.y;
    for (const TextBox& t : PanelTexts) EXPECT_TRUE(BoxShows(host, t)) << t.what;
}

class EditorHost : public ::testing::TestWithParam<EmbedStyle> {
protected:
    void SetUp() override { ASSERT_TRUE(plugin.Load(PW_PLUGIN_PATH)) << plugin.Error(); }

    AEffect* NewInstance()
    {
        AEffect* effect = plugin.Instantiate();
        if (effect) plugin.Resume(effect);
        return effect;
    }

    pwtest::TestHost plugin{[] {
        pwtest::HostConfig c;
        c.canDo = {{"sizeWindow", 1}};
        return c;
    }()};
};

int hostErrors = 0;
int CountingHandler(Display*, XErrorEvent*)
{
    ++hostErrors;
    return 0;
}

} // namespace

TEST_P(EditorHost, OpensPaintedWhereTheHostLooksAndLeavesNothingOnClose)
{
    pwtest::StderrCapture errors;
    AEffect* effect = NewInstance();
    ASSERT_NE(effect, nullptr);
    XEditorHost host(GetParam());
    XErrorHandler before = XSetErrorHandler(&CountingHandler);
    hostErrors = 0;

    ASSERT_EQ(host.Open(effect), 1);
    if (GetParam() == EmbedStyle::FirstChild) {
        EXPECT_NE(host.childAtOpen, 0u) << "the panel is the first child when editOpen returns";
        EXPECT_NE(host.procAtOpen, nullptr) << "with \"_XEventProc\" set";
    }
    if (GetParam() == EmbedStyle::Reparent) {
        host.Pump();
        EXPECT_NE(host.proc, nullptr) << "a ReparentNotify named the editor window";
    }
    EXPECT_EQ(host.ChildCount(), 1);
    ExpectPainted(host);

    ASSERT_EQ(host.Close(effect), 1);
    EXPECT_EQ(host.childrenAfterClose, 0);
    EXPECT_EQ(XSetErrorHandler(before), &CountingHandler) << "the host's handler is in place";
    EXPECT_EQ(hostErrors, 0);
    EXPECT_EQ(errors.Text().find("XError"), std::string::npos) << errors.Text();
}

TEST_P(EditorHost, EveryReopenShowsAWholePanel)
{
    pwtest::StderrCapture errors;
    AEffect* effect = NewInstance();
    ASSERT_NE(effect, nullptr);
    XEditorHost host(GetParam());
    for (int cycle = 0; cycle < 5; ++cycle) {
        SCOPED_TRACE(cycle);
        ASSERT_EQ(host.Open(effect), 1);
        ExpectPainted(host);
        ASSERT_EQ(host.Close(effect), 1);
        EXPECT_EQ(host.childrenAfterClose, 0);
    }
    EXPECT_EQ(errors.Text().find("XError"), std::string::npos) << errors.Text();
}

// The server paints a reopened panel from the picture it kept at the close;
// what changed meanwhile must still come to show, and a control hidden
// meanwhile must not stay in the picture.
TEST_P(EditorHost, AReopenShowsWhatChangedWhileClosed)
{
    AEffect* effect = NewInstance();
    ASSERT_NE(effect, nullptr);
    // Steps 1 and 4 hold values; the lit one is cyan inside.
    plugin.SetParameter(effect, Param::StepIndex(0), 0.25f);
    plugin.SetParameter(effect, Param::StepIndex(3), 1.0f);
    plugin.SetParameter(effect, Param::NextStep, 0.0f);
    plugin.SetParameter(effect, Param::OutputFormat, 0.0f);
    XEditorHost host(GetParam());
    const auto lit = [&](int step) {
        return host.Pixel(pwtest::StepX(step) + 2, 74) == pwtest::panel_colour::StepLit;
    };
    // The output number, white digits, shows for Control Change output only.
    const auto numberShown = [&] {
        for (int y = 129; y < 143; ++y)
            for (int x = 325; x < 349; ++x)
                if (host.Pixel(x, y) == pwtest::panel_colour::C0) return true;
        return false;
    };
    const TextBox& name = PanelTexts[2];
    const auto nameBox = [&] {
        std::vector<unsigned long> pixels;
        for (int y = name.top; y < name.bottom; ++y)
            for (int x = name.left; x < name.right; ++x) pixels.push_back(host.Pixel(x, y));
        return pixels;
    };
    std::vector<unsigned long> oldName;
    char renamed[] = "WWWWWWWW";
    // One change per close, each on the state the one before left.
    const struct {
        const char* what;
        std::function<void()> whileClosed;
        std::function<bool()> shows;
    } changes[] = {
        {"step 4 lit, step 1 no longer",
         [&] { plugin.SetParameter(effect, Param::NextStep, 0.1875f); },
         [&] { return lit(3) && !lit(0); }},
        {"the output number hidden",
         [&] { plugin.SetParameter(effect, Param::OutputFormat, 1.0f); },
         [&] { return !numberShown(); }},
        {"the new program name", [&] { plugin.Dispatch(effect, effSetProgramName, 0, 0, renamed); },
         [&] { return nameBox() != oldName; }},
    };
    ASSERT_EQ(host.Open(effect), 1);
    ASSERT_TRUE(WaitFor(host, [&] { return lit(0) && numberShown(); })) << "step 1 lit";
    for (const auto& change : changes) {
        ExpectPainted(host);
        oldName = nameBox();
        ASSERT_EQ(host.Close(effect), 1);
        change.whileClosed();
        ASSERT_EQ(host.Open(effect), 1);
        EXPECT_TRUE(WaitFor(host, change.shows)) << change.what;
    }
    EXPECT_EQ(host.Close(effect), 1);
}

// What covered the panel at the close is in the picture the server keeps of
// it; the reopen must not show it.
TEST_P(EditorHost, AWindowOverThePanelAtTheCloseIsGoneAtTheReopen)
{
    AEffect* effect = NewInstance();
    ASSERT_NE(effect, nullptr);
    XEditorHost host(GetParam());
    Display* other = XOpenDisplay(nullptr);
    ASSERT_NE(other, nullptr);
    ASSERT_EQ(host.Open(effect), 1);
    ExpectPainted(host);
    // White, over the preset band and the black field behind the output dials.
    XSetWindowAttributes a{};
    a.override_redirect = True;
    a.background_pixel = WhitePixel(other, DefaultScreen(other));
    const Window cover = XCreateWindow(other, DefaultRootWindow(other), host.x + 250, host.y + 50,
                                       100, 100, 0, CopyFromParent, InputOutput, CopyFromParent,
                                       CWOverrideRedirect | CWBackPixel, &a);
    XMapRaised(other, cover);
    XSync(other, False);
    ASSERT_EQ(host.Close(effect), 1);
    XDestroyWindow(other, cover);
    XSync(other, False);
    ASSERT_EQ(host.Open(effect), 1);
    ExpectPainted(host);
    EXPECT_EQ(host.Close(effect), 1);
    XCloseDisplay(other);
}

TEST_P(EditorHost, AHostWindowDestroyedBeforeCloseLeavesTheNextOpenWorking)
{
    pwtest::StderrCapture errors;
    AEffect* effect = NewInstance();
    ASSERT_NE(effect, nullptr);
    XErrorHandler before = XSetErrorHandler(&CountingHandler);
    hostErrors = 0;
    {
        XEditorHost host(GetParam());
        ASSERT_EQ(host.Open(effect), 1);
        ExpectPainted(host);
        host.DestroyWindow();
        EXPECT_EQ(host.Close(effect), 1);
    }
    XEditorHost next(GetParam());
    ASSERT_EQ(next.Open(effect), 1);
    ExpectPainted(next);
    EXPECT_EQ(next.Close(effect), 1);
    EXPECT_EQ(next.childrenAfterClose, 0);
    XSetErrorHandler(before);
    EXPECT_EQ(hostErrors, 0);
    EXPECT_EQ(errors.Text().find("XError"), std::string::npos) << errors.Text();
}

TEST_P(EditorHost, EightInstancesShowTheirEditorsAtOnce)
{
    pwtest::StderrCapture errors;
    std::vector<AEffect*> effects;
    std::vector<std::unique_ptr<XEditorHost>> hosts;
    for (int i = 0; i < 8; ++i) {
        effects.push_back(NewInstance());
        ASSERT_NE(effects.back(), nullptr);
        // Side by side: the pixels of an obscured window are undefined.
        hosts.push_back(std::make_unique<XEditorHost>(GetParam(), (i % 2) * 460, (i / 2) * 200));
        ASSERT_EQ(hosts.back()->Open(effects.back()), 1);
    }
    for (auto& host : hosts) ExpectPainted(*host);
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(hosts[static_cast<std::size_t>(i)]->Close(effects[static_cast<std::size_t>(i)]),
                  1);
        EXPECT_EQ(hosts[static_cast<std::size_t>(i)]->childrenAfterClose, 0);
    }
    EXPECT_EQ(errors.Text().find("XError"), std::string::npos) << errors.Text();
}

INSTANTIATE_TEST_SUITE_P(Styles, EditorHost, ::testing::ValuesIn(pwtest::kEmbedStyles),
                         pwtest::StyleCaseName());

// A host may pass a window it has destroyed already, or an id that is no
// window at all: the open fails, and makes nothing on the server.
TEST(EditorLifetime, NoEditorForAWindowThatIsGoneOrNoWindow)
{
    pwtest::StderrCapture errors;
    pwtest::TestHost plugin;
    ASSERT_TRUE(plugin.Load(PW_PLUGIN_PATH)) << plugin.Error();
    AEffect* effect = plugin.Instantiate();
    ASSERT_NE(effect, nullptr);
    Display* d = XOpenDisplay(nullptr);
    ASSERT_NE(d, nullptr);
    const Window root = DefaultRootWindow(d);
    auto topLevels = [&] {
        Window r = 0;
        Window parent = 0;
        Window* children = nullptr;
        unsigned n = 0;
        XQueryTree(d, root, &r, &parent, &children, &n);
        if (children) XFree(children);
        return n;
    };
    const Window gone = XCreateSimpleWindow(d, root, 0, 0, 450, 192, 0, 0, 0);
    XDestroyWindow(d, gone);
    const Pixmap pixmap = XCreatePixmap(d, root, 8, 8, DefaultDepth(d, DefaultScreen(d)));
    XSync(d, False);
    const unsigned before = topLevels();
    for (const XID id : {static_cast<XID>(gone), static_cast<XID>(pixmap)}) {
        SCOPED_TRACE(id == gone ? "destroyed window" : "pixmap");
        EXPECT_EQ(plugin.Dispatch(effect, effEditOpen, 0, 0,
                                  reinterpret_cast<void*>(static_cast<std::uintptr_t>(id))),
                  0);
        plugin.Dispatch(effect, effEditClose);
        XSync(d, False);
        EXPECT_EQ(topLevels(), before) << "no window made";
    }
    // A good window afterwards still gets the whole editor.
    XEditorHost host(EmbedStyle::NullDisplay);
    ASSERT_EQ(host.Open(effect), 1);
    ExpectPainted(host);
    EXPECT_EQ(host.Close(effect), 1);
    plugin.Close(effect);
    XFreePixmap(d, pixmap);
    XCloseDisplay(d);
    EXPECT_EQ(errors.Text().find("XError"), std::string::npos) << errors.Text();
}

// A host that opens a connection per editor window, a thousand times over.
TEST(EditorLifetime, AThousandOpensWithANewConnectionEach)
{
    pwtest::StderrCapture errors;
    pwtest::TestHost plugin;
    ASSERT_TRUE(plugin.Load(PW_PLUGIN_PATH)) << plugin.Error();
    AEffect* effect = plugin.Instantiate();
    ASSERT_NE(effect, nullptr);
    XEditorHost host(EmbedStyle::NewConnection);
    for (int cycle = 0; cycle < 1000; ++cycle) {
        ASSERT_EQ(host.Open(effect), 1) << cycle;
        host.Pump();
        ASSERT_EQ(host.Close(effect), 1) << cycle;
        ASSERT_EQ(host.childrenAfterClose, 0) << cycle;
    }
    ASSERT_EQ(host.Open(effect), 1);
    ExpectPainted(host);
    EXPECT_EQ(host.Close(effect), 1);
    EXPECT_EQ(errors.Text().find("XError"), std::string::npos) << errors.Text();
}

// Any client may destroy any window, the hidden one that holds the panel
// while the editor is closed too: the next close must still take the panel
// out of the host's window, and the editor must open again.
TEST(EditorLifetime, AnotherClientDestroysTheParkingWindow)
{
    pwtest::StderrCapture errors;
    pwtest::TestHost plugin;
    ASSERT_TRUE(plugin.Load(PW_PLUGIN_PATH)) << plugin.Error();
    AEffect* effect = plugin.Instantiate();
    ASSERT_NE(effect, nullptr);
    XEditorHost host(EmbedStyle::Reparent);
    ASSERT_EQ(host.Open(effect), 1);
    ExpectPainted(host);

    // While the panel is in the host's window, the plug-in's windows left in
    // the root are the parking window, which has the panel's size, and the
    // tool-tip window.
    Display* other = XOpenDisplay(nullptr);
    ASSERT_NE(other, nullptr);
    const Atom proc = XInternAtom(other, "_XEventProc", False);
    Window root = 0;
    Window parent = 0;
    Window* children = nullptr;
    unsigned count = 0;
    ASSERT_TRUE(XQueryTree(other, DefaultRootWindow(other), &root, &parent, &children, &count));
    int destroyed = 0;
    for (unsigned i = 0; i < count; ++i) {
        Atom type = 0;
        int format = 0;
        unsigned long items = 0;
        unsigned long after = 0;
        unsigned char* data = nullptr;
        XWindowAttributes a{};
        if (XGetWindowProperty(other, children[i], proc, 0, 1, False, AnyPropertyType, &type,
                               &format, &items, &after, &data)
                == Success
            && type != None && XGetWindowAttributes(other, children[i], &a) && a.width == 450
            && a.height == 192) {
            XDestroyWindow(other, children[i]);
            ++destroyed;
        }
        if (data) XFree(data);
    }
    if (children) XFree(children);
    XSync(other, False);
    XCloseDisplay(other);
    ASSERT_EQ(destroyed, 1);

    for (int cycle = 0; cycle < 2; ++cycle) {
        SCOPED_TRACE(cycle);
        EXPECT_EQ(host.Close(effect), 1);
        EXPECT_EQ(host.childrenAfterClose, 0) << "the panel left the host's window";
        ASSERT_EQ(host.Open(effect), 1);
        ExpectPainted(host);
    }
    EXPECT_EQ(host.Close(effect), 1);
    EXPECT_EQ(errors.Text().find("XError"), std::string::npos) << errors.Text();
}

// The host closes the instance, and unloads the plug-in, with the editor open or closed.
TEST(EditorLifetime, UnloadingWithTheEditorOpenOrClosed)
{
    for (bool closeFirst : {false, true}) {
        SCOPED_TRACE(closeFirst ? "closed" : "open");
        pwtest::StderrCapture errors;
        XEditorHost host(EmbedStyle::Reparent);
        {
            pwtest::TestHost plugin;
            ASSERT_TRUE(plugin.Load(PW_PLUGIN_PATH)) << plugin.Error();
            AEffect* effect = plugin.Instantiate();
            ASSERT_NE(effect, nullptr);
            ASSERT_EQ(host.Open(effect), 1);
            ExpectPainted(host);
            if (closeFirst) host.Close(effect);
            plugin.Close(effect);
            // As hosts do: the events of the close are read while the
            // plug-in is still loaded; they take its event function away.
            host.Pump();
            EXPECT_EQ(host.proc, nullptr);
            plugin.Unload();
        }
        host.Pump();
        EXPECT_EQ(host.ChildCount(), 0) << "the panel went with the plug-in";
        EXPECT_EQ(errors.Text().find("XError"), std::string::npos) << errors.Text();
    }
}

// A program chunk with every field at and past its range, loaded while the
// editor shows it: it paints, with no X error and no read outside a table.
TEST(EditorLifetime, AHostileChunkPaintsWithoutHarm)
{
    struct Field {
        int offset;
        int size;
    };
    // Offsets in the 188-byte program record.
    const Field ints[] = {{48, 64}, {112, 4}, {116, 4}, {120, 4}, {124, 4}, {128, 4}};
    const int bytes[] = {176, 177, 180, 181, 182, 183};
    const std::int32_t values[] = {
        0, 1, 16, 17, 127, 128, 129, 255, -1, 0x7fffffff, static_cast<std::int32_t>(0x80000000)};

    pwtest::StderrCapture errors;
    pwtest::TestHost plugin;
    ASSERT_TRUE(plugin.Load(PW_PLUGIN_PATH)) << plugin.Error();
    AEffect* effect = plugin.Instantiate();
    ASSERT_NE(effect, nullptr);
    plugin.Resume(effect);
    XEditorHost host(EmbedStyle::Reparent);
    ASSERT_EQ(host.Open(effect), 1);
    ExpectPainted(host);
    for (std::int32_t v : values) {
        SCOPED_TRACE(v);
        unsigned char chunk[188];
        // A name without its terminating NUL.
        std::memset(chunk, 'A', 48);
        for (const Field& f : ints)
            for (int at = f.offset; at < f.offset + f.size; at += 4) std::memcpy(chunk + at, &v, 4);
        std::memset(chunk + 132, static_cast<unsigned char>(v), 44);
        for (int at : bytes) chunk[at] = static_cast<unsigned char>(v);
        std::memset(chunk + 178, static_cast<unsigned char>(v), 2);
        std::memset(chunk + 184, static_cast<unsigned char>(v), 4);
        plugin.Dispatch(effect, effSetChunk, 1, sizeof chunk, chunk);
        // Host-side changes too, at and past the ends of every range.
        for (int index = 0; index <= Param::Step15; ++index)
            plugin.SetParameter(effect, index, v < 0 ? -1.0f : v > 128 ? 2.0f : 1.0f);
        Settle(host, 5);
        ExpectPainted(host);
    }
    EXPECT_EQ(host.Close(effect), 1);
    EXPECT_EQ(errors.Text().find("XError"), std::string::npos) << errors.Text();
}

// A host that cannot resize its frame on request gets its window resized by
// the editor; either way the host is asked.
TEST(EditorLifetime, SizingWithAndWithoutTheHostsSizeWindow)
{
    for (bool hostSizes : {true, false}) {
        SCOPED_TRACE(hostSizes ? "sizeWindow" : "no sizeWindow");
        pwtest::HostConfig config;
        if (hostSizes) config.canDo = {{"sizeWindow", 1}};
        pwtest::TestHost plugin(config);
        ASSERT_TRUE(plugin.Load(PW_PLUGIN_PATH)) << plugin.Error();
        AEffect* effect = plugin.Instantiate();
        ASSERT_NE(effect, nullptr);
        XEditorHost host(EmbedStyle::Reparent, 0, 0, 300, 100);
        ASSERT_EQ(host.Open(effect), 1);
        host.Pump();
        XWindowAttributes a{};
        XGetWindowAttributes(host.display, host.window, &a);
        if (hostSizes) {
            EXPECT_EQ(a.width, 300) << "left to the host";
        } else {
            EXPECT_EQ(a.width, 450);
            EXPECT_EQ(a.height, 192);
        }
        bool asked = false;
        for (const auto& r : plugin.SizeRequests())
            asked = asked || (r.width == 450 && r.height == 192);
        EXPECT_TRUE(asked);
        ERect* rect = nullptr;
        plugin.Dispatch(effect, effEditGetRect, 0, 0, &rect);
        ASSERT_NE(rect, nullptr);
        EXPECT_EQ(rect->right - rect->left, 450);
        EXPECT_EQ(rect->bottom - rect->top, 192);
        host.Close(effect);
        plugin.Close(effect);
    }
}
