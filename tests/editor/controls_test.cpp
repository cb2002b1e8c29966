// Every control of the panel driven with real input in each way hosts embed it, and the panel following the plug-in.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

#include "plugin/Param.h"
#include "tests/editor/EditorFixture.h"
#include "tests/editor/PanelSpots.h"
#include "testing/StderrCapture.h"
#include "testing/TestHost.h"
#include "testing/XEditorHost.h"

using pwtest::EmbedStyle;
using pwtest::InputRounds;
using pwtest::MoveTo;
using pwtest::Settle;
using pwtest::StepX;
using pwtest::WaitFor;
using pwtest::XEditorHost;

namespace {

// Colours as host.Pixel returns them, 0xRRGGBB. A step box is framed in C1 when the step has a
// value and in C23 when it has none, C10 marks a chosen channel, and C12 is shared with
// PanelSpots.h so that the lit step is defined once.
constexpr unsigned long C0 = 0xffffff, C1 = 0xffff00, C10 = 0x0000ff,
                        C12 = pwtest::panel_colour::StepLit, C20 = 0x000000, C23 = 0x8a9196;

// Presses and releases through XTest, with idle passes after the motion, the press and the release
// so that the panel handles each on its own. At 8 rounds of 10 ms three times over, one click
// takes at least 240 ms. Buttons 4 and 5 are the wheel in X.
void Click(XEditorHost& host, int x, int y, unsigned button = 1)
{
    // The fake button events carry no position: the server applies them where the pointer is, so
    // the move has to come first.
    MoveTo(host, x, y);
    Settle(host, InputRounds);
    XTestFakeButtonEvent(host.display, button, True, CurrentTime);
    XSync(host.display, False);
    Settle(host, InputRounds);
    XTestFakeButtonEvent(host.display, button, False, CurrentTime);
    XSync(host.display, False);
    Settle(host, InputRounds);
}

// Channel n (0..15) in panel pixels.
int ChannelX(int n)
{
    // Channel 0 starts at 135 and channel 15 at 135 + 18 * 15 = 405; the tests aim 8 pixels
    // further right to land inside the button.
    return 135 + 18 * n;
}

// Gives each test, in each embedding style, a fresh plug-in with its editor open and painted, a
// known pattern of step values and empty records. Tests click on the panel and then compare what
// the host was told (AutomationsOf), what the engine holds (Get) and what is on screen
// (host.Pixel).
class EditorControls : public ::testing::TestWithParam<EmbedStyle> {
protected:
    void SetUp() override
    {
        // A fatal failure leaves SetUp early and skips the test body, but TearDown still runs;
        // effect then tells it whether there is anything to close.
        ASSERT_TRUE(plugin.Load(PW_PLUGIN_PATH)) << plugin.Error();
        effect = plugin.Instantiate();
        ASSERT_NE(effect, nullptr);
        plugin.Resume(effect);
        // Steps 1, 2 and 4 hold values; step 3 has none.
        for (int k = 0; k < Param::StepCount; ++k)
            plugin.SetParameter(effect, Param::StepIndex(k),
                                k == 0   ? 0.25f
                                : k == 1 ? 0.5f
                                : k == 3 ? 1.0f
                                         : 0.0f);
        // Opened after the step values are set, so the frames of steps 1 and 3 tell a painted
        // panel from an empty one.
        host.Open(effect);
        // Clicks before the panel is up land on the host's bare window, and
        // a test that reads a colour first would read the host's black.
        ASSERT_TRUE(WaitFor(host, [&] {
            // The title pixel must be neither the bare window's black nor the panel background
            // that shows when the artwork is hidden.
            const unsigned long title = host.Pixel(80, 40);
            return host.Pixel(StepX(0), 72) == C1 && host.Pixel(StepX(2), 72) == C23 && title != C20
                   && title != 0x4d5154;
        })) << "the panel is painted";
        Settle(host, InputRounds);
        // Cleared last, so that nothing recorded during opening counts in a test.
        plugin.ClearRecords();
    }
    void TearDown() override
    {
        // Null when loading or instantiating failed. The editor is closed first, while the plug-in
        // it belongs to still exists.
        if (effect) {
            host.Close(effect);
            plugin.Close(effect);
        }
    }

    // The records of one parameter in the order they were sent. It returns copies, so a test may
    // clear the records and still read them.
    std::vector<pwtest::Automation> AutomationsOf(int index)
    {
        std::vector<pwtest::Automation> out;
        for (const auto& a : plugin.Automations())
            if (a.index == index) out.push_back(a);
        return out;
    }

    // Asks the plug-in itself, so it also shows changes that the host was never told about.
    float Get(int index) { return plugin.GetParameter(effect, index); }

    // Declared before the host, and therefore destroyed after it.
    pwtest::TestHost plugin;
    XEditorHost host{GetParam(), 0, 0};
    AEffect* effect = nullptr;
};

} // namespace

TEST_P(EditorControls, EveryButtonTellsThePlugInAndTheHost)
{
    struct Case {
        const char* what;
        int x, y, index;
        // The engine keeps "As Input" on while no channel is chosen.
        bool stored;
    };
    std::vector<Case> cases = {
        {"Thru", 249, 137, Param::MidiThru, true},
        {"In-Thru", 195, 137, Param::InputThru, true},
        {"Preset Switching", 401, 55, Param::PresetSwitch, true},
        {"Reset Preset", 368, 55, Param::ResetOnSwitch, true},
        {"As Input", 106, 166, Param::ChannelSame, false},
    };
    // Added after "As Input", so no channel has been clicked yet when that button is tried.
    for (int n = 0; n < Param::ChannelCount; ++n)
        cases.push_back({"channel", ChannelX(n) + 8, 166, Param::ChannelIndex(n), true});
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.what) + " " + std::to_string(c.index));
        // The clicks all go to one open editor and their effects add up, so the expected value
        // comes from the state just before each click.
        const float before = Get(c.index);
        plugin.ClearRecords();
        Click(host, c.x, c.y);
        auto sent = AutomationsOf(c.index);
        // Press and release together must send one change, not one each.
        ASSERT_EQ(sent.size(), 1u);
        EXPECT_EQ(sent[0].value, before > 0.5f ? 0.0f : 1.0f);
        if (c.stored) {
            EXPECT_EQ(Get(c.index) > 0.5f, before <= 0.5f);
        }
    }
    // One reset and one manual trigger each: 0, 1, 0.
    for (auto [x, y, index] :
         {std::tuple{402, 30, Param::Reset}, std::tuple{49, 166, Param::Trigger}}) {
        SCOPED_TRACE(index);
        plugin.ClearRecords();
        Click(host, x, y);
        auto sent = AutomationsOf(index);
        ASSERT_EQ(sent.size(), 3u);
        EXPECT_EQ(sent[0].value, 0.0f);
        EXPECT_EQ(sent[1].value, 1.0f);
        EXPECT_EQ(sent[2].value, 0.0f);
    }
}

TEST_P(EditorControls, StepButtonsChooseTheNextStepOnlyWhenTheStepHasAValue)
{
    plugin.ClearRecords();
    // StepX(3) + 10 = 110 lies inside the fourth box, and y 79 within the row's 70..80.
    Click(host, StepX(3) + 10, 79);
    auto sent = AutomationsOf(Param::NextStep);
    ASSERT_EQ(sent.size(), 1u);
    // The step index over 16: step 4 has index 3, and 3 / 16 = 0.1875.
    EXPECT_EQ(sent[0].value, 0.1875f);
    EXPECT_TRUE(WaitFor(host, [&] { return host.Pixel(StepX(3) + 2, 74) == C12; })) << "step 4 lit";

    plugin.ClearRecords();
    Click(host, StepX(2) + 10, 79);
    EXPECT_TRUE(AutomationsOf(Param::NextStep).empty()) << "step 3 has no value";
    // Read without waiting, since a wait could not show that nothing happens; Click has already
    // run the idle passes in which the box would have lit.
    EXPECT_EQ(host.Pixel(StepX(2) + 2, 74), C20) << "and stays dark";
}

TEST_P(EditorControls, DialsTurnWithTheWheel)
{
    struct Case {
        const char* what;
        int x, y, index;
        // What one wheel notch adds to the parameter: 0.007874016 is 1/127, 0.0078125 is 1/128,
        // and 1 flips a format between its two ends.
        float scale;
        bool automated;
    };
    const Case cases[] = {
        {"play mode", 45, 30, Param::PlayMode, 0.1f, true},
        {"trigger number", 141, 136, Param::TriggerNumber, 0.007874016f, true},
        {"trigger format", 106, 136, Param::TriggerFormat, 1.0f, true},
        {"output number", 337, 136, Param::OutputNumber, 0.007874016f, true},
        {"output format", 301, 136, Param::OutputFormat, 1.0f, true},
        {"step value 3", StepX(2) + 10, 104, Param::StepIndex(2), 0.0078125f, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const float before = Get(c.index);
        plugin.ClearRecords();
        Click(host, c.x, c.y, 4); // one wheel step up
        auto sent = AutomationsOf(c.index);
        if (c.automated) {
            ASSERT_EQ(sent.size(), 1u);
            // The old value in whole notches, plus one, scaled back. Step value 3 starts at 0, so
            // it goes to 0.0078125. Nothing is clamped here, so a dial added to the table must
            // start at least one notch below its top.
            EXPECT_FLOAT_EQ(sent[0].value, std::round(before / c.scale + 1) * c.scale);
        } else {
            EXPECT_TRUE(sent.empty()) << "the host does not see the step values";
            EXPECT_FLOAT_EQ(Get(c.index), std::round(before / c.scale + 1) * c.scale);
        }
    }
}

TEST_P(EditorControls, CopyAndPasteCarryTheProgram)
{
    Click(host, 330, 55); // C
    // The copy shows nowhere: give a loaded machine's loop time to take the
    // click before the program changes under it.
    Settle(host, 50);
    plugin.SetParameter(effect, Param::OutputNumber, 0.5f);
    ASSERT_NE(Get(Param::OutputNumber), 0.0f);
    // Read back rather than taken as 0.5, so the comparison below holds even if the engine rounds
    // what it is given.
    const float changed = Get(Param::OutputNumber);
    Click(host, 349, 55); // P
    EXPECT_TRUE(WaitFor(host, [&] { return Get(Param::OutputNumber) != changed; }))
        << "the copied program came back";
}

TEST_P(EditorControls, ControlsFollowTheHostsChanges)
{
    plugin.SetParameter(effect, Param::ChannelIndex(5), 1.0f);
    EXPECT_TRUE(WaitFor(host, [&] { return host.Pixel(ChannelX(5) + 1, 159) == C10; }))
        << "channel 6 lit";
    plugin.SetParameter(effect, Param::NextStep, 0.0625f);
    EXPECT_TRUE(WaitFor(host, [&] { return host.Pixel(StepX(1) + 2, 74) == C12; })) << "step 2 lit";
    EXPECT_EQ(host.Pixel(StepX(0), 72), C1) << "step 1 framed yellow: it has a value";
    EXPECT_EQ(host.Pixel(StepX(2), 72), C23) << "step 3 framed grey: it has none";

    // Program Change output: there is no output number to choose.
    auto numberShown = [&] {
        // Scans the number's whole box for one white pixel, which spares the test from knowing the
        // digits or their shapes.
        for (int y = 129; y < 143; ++y)
            for (int x = 325; x < 349; ++x)
                if (host.Pixel(x, y) == C0) return true;
        return false;
    };
    EXPECT_TRUE(numberShown());
    // Changing the format there and back shows that the number is hidden and restored without the
    // editor being reopened.
    plugin.SetParameter(effect, Param::OutputFormat, 1.0f);
    EXPECT_TRUE(WaitFor(host, [&] { return !numberShown(); })) << "hidden";
    plugin.SetParameter(effect, Param::OutputFormat, 0.0f);
    EXPECT_TRUE(WaitFor(host, numberShown)) << "shown again";
}

TEST_P(EditorControls, TheLitStepWalksWithTriggersFromTheAudioThread)
{
    plugin.SetParameter(effect, Param::TriggerFormat, 0.0f); // Note-On triggers
    plugin.SetParameter(effect, Param::TriggerNumber, 0.0f); // on note 0
    plugin.SetParameter(effect, Param::PlayMode, 0.0f);      // forward
    plugin.SetParameter(effect, Param::NextStep, 0.0f);      // step 1 next
    // Waits until the panel shows the starting step, so the light seen later must come from the
    // trigger.
    ASSERT_TRUE(WaitFor(host, [&] { return host.Pixel(StepX(0) + 2, 74) == C12; }));
    std::atomic<int> sent{0};
    std::atomic<bool> go{false};
    std::thread audio([&] {
        // Two input and two output channels of 64 silent frames, matching the block size passed to
        // processReplacing.
        float buffer[4][64] = {};
        float* ins[2] = {buffer[0], buffer[1]};
        float* outs[2] = {buffer[2], buffer[3]};
        while (!go.load()) std::this_thread::yield();
        VstMidiEvent note{};
        note.type = kVstMidiType;
        note.byteSize = sizeof note;
        note.midiData[0] = static_cast<char>(0x90);
        note.midiData[1] = 0; // the default trigger note
        // Must not be 0: a Note-On with velocity 0 counts as a Note-Off in MIDI.
        note.midiData[2] = 100;
        // Laid out like VstEvents: the count, a reserved field, then the event pointers. Only the
        // first of the two is counted.
        struct {
            int32 numEvents;
            intptr reserved;
            VstEvent* events[2];
        } list{1, 0, {reinterpret_cast<VstEvent*>(&note), nullptr}};
        // In VST 2 the events belong to the block processed next, so they go in just before
        // processReplacing.
        effect->dispatcher(effect, effProcessEvents, 0, 0, &list, 0.0f);
        effect->processReplacing(effect, ins, outs, 64);
        sent.store(1);
    });
    // Read before go is set; after that the audio thread may already have moved the step pointer.
    const float before = Get(Param::NextStep);
    go.store(true);
    audio.join();
    ASSERT_EQ(sent.load(), 1);
    // Back from the parameter to a box index: 0.0625 * 16 = 1 is step 2. The test follows wherever
    // the pointer went instead of fixing the step.
    const int next = static_cast<int>(std::lround(Get(Param::NextStep) * 16));
    ASSERT_NE(Get(Param::NextStep), before) << "the trigger moved the step pointer";
    ASSERT_LT(next, 16);
    EXPECT_TRUE(WaitFor(host, [&] { return host.Pixel(StepX(next) + 2, 74) == C12; }))
        << "step " << next + 1 << " lit";
}

// Applies to every TEST_P of the fixture, including the one defined further down.
INSTANTIATE_TEST_SUITE_P(Styles, EditorControls, ::testing::ValuesIn(pwtest::kEmbedStyles),
                         pwtest::StyleCaseName());

// The host's thread feeds clicks and drags while another thread changes
// parameters as fast as it can: the idle pass refreshes the very controls
// that the events change (ThreadSanitizer watches this one).
TEST(EditorThreads, ClicksAndDragsWhileTheEnginePostsUpdates)
{
    // The toolkit prints its X errors to stderr, so capturing starts before the plug-in is loaded
    // and the text is checked after it is closed.
    pwtest::StderrCapture errors;
    pwtest::TestHost plugin;
    ASSERT_TRUE(plugin.Load(PW_PLUGIN_PATH)) << plugin.Error();
    AEffect* effect = plugin.Instantiate();
    ASSERT_NE(effect, nullptr);
    plugin.Resume(effect);
    XEditorHost host(EmbedStyle::Reparent);
    ASSERT_EQ(host.Open(effect), 1);
    Settle(host, InputRounds);

    std::atomic<bool> stop{false};
    std::atomic<long> posts{0};
    std::thread engine([&] {
        unsigned seed = 1;
        while (!stop.load()) {
            // A pseudo-random sequence from a fixed seed, the same in each run; unsigned overflow
            // wraps by definition. The low bits of such a generator repeat quickly, hence the
            // shifts below.
            seed = seed * 1103515245u + 12345u;
            const int index = static_cast<int>((seed >> 8) % (Param::Step15 + 1));
            // Reset and Trigger are left out, and their turns go to NextStep. The unary plus makes
            // the enumerator a plain int like index.
            const bool pulse = index == Param::Reset || index == Param::Trigger;
            plugin.SetParameter(effect, pulse ? +Param::NextStep : index,
                                static_cast<float>((seed >> 4) % 129) / 128.0f);
            posts.fetch_add(1);
        }
    });
    struct Spot {
        int x, y;
    };
    const Spot spots[] = {{45, 30},
                          {141, 136},
                          {106, 136},
                          {301, 136},
                          {StepX(4) + 10, 104},
                          {StepX(4) + 10, 79},
                          {249, 137},
                          {ChannelX(3) + 8, 166},
                          {106, 166}};
    for (int round = 0; round < 6; ++round)
        for (const Spot& s : spots) {
            MoveTo(host, s.x, s.y);
            XTestFakeButtonEvent(host.display, 1, True, CurrentTime);
            // Twelve moves of one pixel upwards with the button held. The host is not pumped in
            // between, so the whole drag waits for the single Pump after the release.
            for (int dy = 1; dy <= 12; ++dy) MoveTo(host, s.x, s.y - dy);
            XTestFakeButtonEvent(host.display, 1, False, CurrentTime);
            XSync(host.display, False);
            host.Pump();
        }
    stop.store(true);
    // The thread still calls into effect, so it has to end before the editor and the plug-in are
    // closed.
    engine.join();
    Settle(host, InputRounds);
    // Without any posts the clicks would have had nothing to compete with.
    EXPECT_GT(posts.load(), 0);
    EXPECT_EQ(host.Close(effect), 1);
    EXPECT_EQ(host.childrenAfterClose, 0);
    plugin.Close(effect);
    EXPECT_EQ(errors.Text().find("XError"), std::string::npos) << errors.Text();
}

// A click on the title artwork hides it and shows the texts under it; a
// click on the same place brings it back.
TEST_P(EditorControls, TheTitleGesture)
{
    // Kept as the reference for the second click; SetUp has made sure that the artwork is showing
    // by now.
    const unsigned long artwork = host.Pixel(80, 40);
    auto versionShown = [&] {
        for (int y = 14; y < 26; ++y)
            for (int x = 110; x < 170; ++x)
                if (host.Pixel(x, y) == C0) return true;
        return false;
    };
    Click(host, 80, 40);
    EXPECT_TRUE(WaitFor(host, [&] { return host.Pixel(80, 40) == 0x4d5154; })) << "title hidden";
    EXPECT_TRUE(versionShown());
    Click(host, 80, 40);
    EXPECT_TRUE(WaitFor(host, [&] { return host.Pixel(80, 40) == artwork; })) << "title back";
}

// Closes (and opens again) while the idle pass is busy refreshing what
// another thread keeps changing.
TEST(EditorThreads, ClosingWhileTheIdlePassRefreshes)
{
    pwtest::StderrCapture errors;
    pwtest::TestHost plugin;
    ASSERT_TRUE(plugin.Load(PW_PLUGIN_PATH)) << plugin.Error();
    AEffect* effect = plugin.Instantiate();
    ASSERT_NE(effect, nullptr);
    std::atomic<bool> stop{false};
    // Runs through all the cycles, so parameters and programs also change while the editor is
    // opening, closing or closed.
    std::thread engine([&] {
        for (unsigned i = 0; !stop.load(); ++i) {
            plugin.SetParameter(effect, Param::StepIndex(static_cast<int>(i % Param::StepCount)),
                                static_cast<float>(i % 129) / 128.0f);
            // Every seventh change also switches among programs 0..3, which gives the panel many
            // controls to refresh at once.
            if (i % 7 == 0) plugin.Dispatch(effect, effSetProgram, 0, static_cast<intptr>(i % 4));
        }
    });
    XEditorHost host(EmbedStyle::NewConnection);
    for (int cycle = 0; cycle < 40; ++cycle) {
        ASSERT_EQ(host.Open(effect), 1);
        // 0, 15 or 30 ms in turn, so that closing meets the refresh at different moments.
        std::this_thread::sleep_for(std::chrono::milliseconds(cycle % 3 * 15));
        host.Pump();
        ASSERT_EQ(host.Close(effect), 1);
        // Checked in each cycle: no child may stay in the host's window before the next open.
        ASSERT_EQ(host.childrenAfterClose, 0);
    }
    stop.store(true);
    engine.join();
    plugin.Close(effect);
    EXPECT_EQ(errors.Text().find("XError"), std::string::npos) << errors.Text();
}
