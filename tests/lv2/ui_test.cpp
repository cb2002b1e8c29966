// The LV2 UI in a host's window under Xvfb: opened through its descriptor, painted as the VST 2 editor is, and a click written to a port.
#include <gtest/gtest.h>

#include <lv2/atom/atom.h>
#include <lv2/atom/forge.h>
#include <lv2/atom/util.h>
#include <lv2/ui/ui.h>
#include <lv2/urid/urid.h>

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>

#include <cstdint>
#include <cstring>
#include <dlfcn.h>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "lv2/LV2Ports.h"
#include "plugin/VSTPluginProgramBank.h"
#include "tests/editor/EditorFixture.h"
#include "tests/editor/PanelSpots.h"

namespace {

// Plays the host for the plug-in's UI: loads its shared object, opens it in an X window of the
// test's own, and checks the pixels shown there and the port writes that come back. SetUp gets the
// window, descriptor and idle interface ready; a test then stores the window in parentFeature and
// calls Instantiate. From there the UI advances through the idle calls that WaitFor and Settle
// make. Data goes in through port_event or faked mouse input, and comes out through WriteFunction,
// which collects it in writes under a lock.
constexpr const char* UiBinary = PW_LV2_BUNDLE "/pulsewalk_ui.so";

// One call of the UI's write function, with its data copied so that it can be read after the call
// has returned.
struct Write {
    std::uint32_t port;
    std::uint32_t format;
    std::vector<std::uint8_t> bytes;
};

class Lv2Ui : public ::testing::Test {
protected:
    void SetUp() override
    {
        display = XOpenDisplay(nullptr);
        ASSERT_NE(display, nullptr);
        const int screen = DefaultScreen(display);
        // At the screen's origin and of the panel's size, so panel coordinates can also serve as
        // screen coordinates for the faked mouse.
        parent = XCreateSimpleWindow(display, RootWindow(display, screen), 0, 0, 450, 192, 0,
                                     BlackPixel(display, screen), BlackPixel(display, screen));
        XMapWindow(display, parent);
        // Makes the server handle the requests now, so the window exists before another connection
        // refers to it.
        XSync(display, False);
        // RTLD_NOW makes an unresolved function fail here and not at its first call; RTLD_LOCAL
        // keeps the UI's symbols apart from those of the test program.
        library = dlopen(UiBinary, RTLD_NOW | RTLD_LOCAL);
        ASSERT_NE(library, nullptr) << dlerror();
        using Entry = const LV2UI_Descriptor* (*)(std::uint32_t);
        auto entry = reinterpret_cast<Entry>(dlsym(library, "lv2ui_descriptor"));
        ASSERT_NE(entry, nullptr);
        descriptor = entry(0);
        ASSERT_NE(descriptor, nullptr);
        EXPECT_STREQ(descriptor->URI, lv2port::UiUri);
        // Required by these tests, since WaitFor and Settle drive the UI through nothing else.
        auto* idleData = descriptor->extension_data(LV2_UI__idleInterface);
        ASSERT_NE(idleData, nullptr);
        idle = static_cast<const LV2UI_Idle_Interface*>(idleData);
    }

    void TearDown() override
    {
        // The UI goes first, while its parent window still exists. The handle is null when a test
        // never got an instance.
        if (handle) descriptor->cleanup(handle);
        // The UI's shared object stays loaded: its start-up objects belong
        // to the process, as with a host that keeps what it loaded.
        if (parent) XDestroyWindow(display, parent);
        if (display) XCloseDisplay(display);
    }

    // Needs parentFeature.data set beforehand. The feature list ends with a null pointer, as LV2
    // asks, and `this` is the controller that WriteFunction gets back.
    void Instantiate()
    {
        const LV2_Feature* features[] = {&mapFeature, &parentFeature, &resizeFeature, nullptr};
        handle = descriptor->instantiate(descriptor, lv2port::PluginUri, PW_LV2_BUNDLE,
                                         &Lv2Ui::WriteFunction, this, &widget, features);
    }

    // Calls idle until `done` holds and returns whether it did; the handle must be a live
    // instance.
    bool WaitFor(const std::function<bool()>& done)
    {
        return pwtest::PumpUntil([this] { idle->idle(handle); }, done);
    }

    // Lets the UI's idle calls and the panel's own idle pass run a few times.
    void Settle()
    {
        pwtest::PumpRounds([this] { idle->idle(handle); }, pwtest::InputRounds);
    }

    // The pixels of the Thru button's face.
    std::vector<unsigned long> ThruButton()
    {
        // 30 columns by 15 rows give 450 pixels. Comparing two such lists tells whether the face
        // changed, with no need to know its colours.
        std::vector<unsigned long> pixels;
        for (int y = 130; y < 145; ++y)
            for (int x = 235; x < 265; ++x) pixels.push_back(Pixel(x, y));
        return pixels;
    }

    unsigned long Pixel(int x, int y)
    {
        // Reading the parent also yields what its child windows show there, so this sees what a
        // user would see.
        XImage* image = XGetImage(display, parent, x, y, 1, 1, AllPlanes, ZPixmap);
        // The value returned on failure has more than 24 bits, so it never equals a masked colour.
        if (!image) return ~0ul;
        const unsigned long p = XGetPixel(image, 0, 0) & 0xffffff;
        XDestroyImage(image);
        return p;
    }

    bool Painted()
    {
        for (const auto& s : pwtest::PanelBackground)
            if (Pixel(s.x, s.y) != s.rgb) return false;
        return true;
    }

    // Returns a copy made under the lock, so a caller can walk it while WriteFunction adds more.
    std::vector<Write> Writes()
    {
        std::lock_guard lock(writesLock);
        return writes;
    }

    // The first URI gets 1, the next new one 2; 0 stays unused because LV2 reserves it. A known
    // URI keeps its number, since emplace leaves an existing entry as it is.
    LV2_URID Map(const char* uri)
    {
        return uris.emplace(uri, static_cast<LV2_URID>(uris.size() + 1)).first->second;
    }

    static void WriteFunction(LV2UI_Controller c, std::uint32_t port, std::uint32_t size,
                              std::uint32_t format, const void* buffer)
    {
        // The controller is a const void pointer in LV2, yet it is the fixture that Instantiate
        // passed, which has to be changed here.
        auto* self = static_cast<Lv2Ui*>(const_cast<void*>(c));
        const auto* b = static_cast<const std::uint8_t*>(buffer);
        std::lock_guard lock(self->writesLock);
        self->writes.push_back({port, format, {b, b + size}});
    }

    static LV2_URID MapFunction(LV2_URID_Map_Handle h, const char* uri)
    {
        return static_cast<Lv2Ui*>(h)->Map(uri);
    }

    // Records the request without resizing the window; 0 tells the UI that it was accepted.
    static int Resize(LV2UI_Feature_Handle h, int width, int height)
    {
        static_cast<Lv2Ui*>(h)->sizes.push_back({width, height});
        return 0;
    }

    Display* display = nullptr;
    Window parent = 0;
    void* library = nullptr;
    const LV2UI_Descriptor* descriptor = nullptr;
    const LV2UI_Idle_Interface* idle = nullptr;
    LV2UI_Handle handle = nullptr;
    LV2UI_Widget widget = nullptr;
    std::map<std::string, LV2_URID> uris;
    // This and the features below hold addresses of the fixture or its members, so they stay valid
    // for as long as the fixture lives.
    LV2_URID_Map map{this, MapFunction};
    LV2_Feature mapFeature{LV2_URID__map, &map};
    // Null until a test stores its window here.
    LV2_Feature parentFeature{LV2_UI__parent, nullptr};
    LV2UI_Resize resize{this, Resize};
    LV2_Feature resizeFeature{LV2_UI__resize, &resize};
    std::vector<std::pair<int, int>> sizes;
    std::mutex writesLock;
    std::vector<Write> writes;
};

} // namespace

TEST_F(Lv2Ui, RefusesAHostWithoutAParentWindow)
{
    const LV2_Feature* features[] = {&mapFeature, nullptr};
    // The result is not kept in `handle`, so TearDown has no instance to clean up.
    EXPECT_EQ(descriptor->instantiate(descriptor, lv2port::PluginUri, PW_LV2_BUNDLE,
                                      &Lv2Ui::WriteFunction, this, &widget, features),
              nullptr);
}

TEST_F(Lv2Ui, OpensInTheParentPaintsThePanelAndAsksForTheProgram)
{
    // LV2 passes the window's id itself as the pointer's value, not the address of a variable that
    // holds it.
    parentFeature.data = reinterpret_cast<void*>(static_cast<std::uintptr_t>(parent));
    Instantiate();
    ASSERT_NE(handle, nullptr);
    // The widget is the panel's window, a child of the host's.
    Window root = 0, up = 0;
    Window* children = nullptr;
    unsigned count = 0;
    ASSERT_TRUE(XQueryTree(display, static_cast<Window>(reinterpret_cast<std::uintptr_t>(widget)),
                           &root, &up, &children, &count));
    // Xlib allocates the list of children, and leaves it null when there are none.
    if (children) XFree(children);
    EXPECT_EQ(up, parent);
    // Every size asked of the host, the editor's own request included, is the panel's.
    ASSERT_FALSE(sizes.empty());
    for (const auto& size : sizes) EXPECT_EQ(size, (std::pair<int, int>{450, 192}));

    EXPECT_TRUE(WaitFor([&] { return Painted(); }));
    // Checked again spot by spot, so that a failure names the spot and its colour.
    for (const auto& s : pwtest::PanelBackground)
        EXPECT_EQ(Pixel(s.x, s.y), s.rgb) << s.what << " at " << s.x << "," << s.y;

    // The first thing written is a patch:Get to the engine's input.
    const auto sent = Writes();
    ASSERT_FALSE(sent.empty());
    EXPECT_EQ(sent[0].port, static_cast<std::uint32_t>(lv2port::MidiIn));
    EXPECT_EQ(sent[0].format, Map(LV2_ATOM__eventTransfer));
    // Enough bytes for the object's header must be there before they are read as one.
    ASSERT_GE(sent[0].bytes.size(), sizeof(LV2_Atom_Object));
    const auto* object = reinterpret_cast<const LV2_Atom_Object*>(sent[0].bytes.data());
    EXPECT_EQ(object->body.otype, Map("http://lv2plug.in/ns/ext/patch#Get"));
}

TEST_F(Lv2Ui, AClickIsWrittenToThePortAndAPortEventShowsOnThePanel)
{
    parentFeature.data = reinterpret_cast<void*>(static_cast<std::uintptr_t>(parent));
    Instantiate();
    ASSERT_NE(handle, nullptr);
    // Waiting for the paint first keeps an unpainted button from being taken for its "off" look.
    ASSERT_TRUE(WaitFor([&] { return Painted(); }));
    // The host follows the engine: "Thru" on, and the button shows it.
    const std::vector<unsigned long> off = ThruButton();
    const float on = 1.0f;
    // Format 0 means a plain float, the same form that the click's write is checked for below.
    descriptor->port_event(handle, lv2port::ControlPort(Param::MidiThru), sizeof on, 0, &on);
    ASSERT_TRUE(WaitFor([&] { return ThruButton() != off; })) << "Thru shown on";
    // The Thru button, where the VST 2 editor test clicks it; it turns Thru off.
    XTestFakeMotionEvent(display, DefaultScreen(display), 249, 137, CurrentTime);
    // The move is in screen coordinates. (249, 137) lies inside the area that ThruButton reads, x
    // 235 to 264 and y 130 to 144.
    XSync(display, False);
    // Gives the UI time to handle the move before the press, and below the press before the
    // release.
    Settle();
    XTestFakeButtonEvent(display, 1, True, CurrentTime);
    XSync(display, False);
    Settle();
    XTestFakeButtonEvent(display, 1, False, CurrentTime);
    XSync(display, False);
    const std::uint32_t thruPort = lv2port::ControlPort(Param::MidiThru);
    // The first float written to the Thru port decides: 0.0 is Thru off. Writes to other ports or
    // in other formats are passed over.
    auto written = [&] {
        for (const auto& w : Writes())
            if (w.port == thruPort && w.format == 0 && w.bytes.size() == sizeof(float)) {
                float v = 1.0f;
                std::memcpy(&v, w.bytes.data(), sizeof v);
                return v == 0.0f;
            }
        return false;
    };
    EXPECT_TRUE(WaitFor(written)) << "Thru off written to its port";
}

// The engine's notification of its current program reaches the panel: a
// step that gets a value is framed yellow, as in the VST 2 editor.
TEST_F(Lv2Ui, TheEnginesProgramStateShowsOnThePanel)
{
    constexpr unsigned long Yellow = 0xffff00, Grey = 0x8a9196;
    parentFeature.data = reinterpret_cast<void*>(static_cast<std::uintptr_t>(parent));
    Instantiate();
    ASSERT_NE(handle, nullptr);
    // Step 1 must be seen grey first, so the yellow awaited at the end can only come from the
    // event sent in between.
    ASSERT_TRUE(WaitFor([&] { return Painted() && Pixel(25, 72) == Grey; })) << "step 1 empty";

    VSTPluginProgram record;
    record.Initialise();
    record.steps[0] = 64;
    // Atoms are aligned to 8 bytes. The buffer has to hold the object's header, both properties
    // and the whole record.
    alignas(8) std::uint8_t buffer[512];
    LV2_Atom_Forge forge;
    lv2_atom_forge_init(&forge, &map);
    lv2_atom_forge_set_buffer(&forge, buffer, sizeof buffer);
    LV2_Atom_Forge_Frame frame;
    auto* atom = reinterpret_cast<LV2_Atom*>(
        lv2_atom_forge_object(&forge, &frame, 0, Map(lv2port::ProgramStateType)));
    lv2_atom_forge_key(&forge, Map(lv2port::ProgramKey));
    lv2_atom_forge_int(&forge, 0);
    lv2_atom_forge_key(&forge, Map(lv2port::RecordKey));
    // Writes only the atom's header, with type and size; the record itself follows through
    // lv2_atom_forge_write, which also pads it to 8 bytes.
    lv2_atom_forge_atom(&forge, sizeof record, Map(LV2_ATOM__Chunk));
    lv2_atom_forge_write(&forge, &record, sizeof record);
    lv2_atom_forge_pop(&forge, &frame);
    // The forge raises the object's size as properties are added, so its total is read only now
    // that it is complete.
    descriptor->port_event(handle, lv2port::MidiOut, lv2_atom_total_size(atom),
                           Map(LV2_ATOM__eventTransfer), atom);
    EXPECT_TRUE(WaitFor([&] { return Pixel(25, 72) == Yellow; })) << "step 1 has a value";
}
