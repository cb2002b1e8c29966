// The panel's controls as created: order, identifiers, names, places, labels, value texts and tool tips.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

#include <X11/Xlib.h>

#include "editor/SGlobals.h"
#include "editor/SPluginEditor.h"
#include "editor/SPluginPanel.h"
#include "editor/SStaticData.h"
#include "plugin/Param.h"
#include "plugin/VSTPlugin.h"
#include "tests/editor/EditorFixture.h"
#include "testing/TestHost.h"
#include "vrel/gui/XConnection.h"

namespace {

struct Panel : ::testing::Test {
    void SetUp() override
    {
        display = XOpenDisplay(nullptr);
        ASSERT_NE(display, nullptr);
        vrel::gui::dps.store(display);
        if (statdata.ColourCount() == 0) statdata.AddColours();
        effect = host.Instantiate(pwtest::NewPlugin);
        top = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, SPluginEditor::Width,
                                  SPluginEditor::Height, 0, 0, 0);
        globals.controlCounter = 5;
        panel = std::make_unique<SPluginPanel>(
            &globals, nullptr, globals.TakeTopLevelId(), "panel", SPluginEditor::PanelStyle, 0, 0,
            SPluginEditor::Width, SPluginEditor::Height, static_cast<int>(top), false);
        panel->plugin = static_cast<VSTPlugin*>(static_cast<AudioEffect*>(effect->object));
        panel->LoadControls();
    }
    void TearDown() override
    {
        panel.reset();
        host.Close(effect);
        XDestroyWindow(display, top);
        vrel::gui::dps.store(nullptr);
        XCloseDisplay(display);
    }

    Display* display = nullptr;
    pwtest::TestHost host;
    AEffect* effect = nullptr;
    SGlobals globals;
    Window top = 0;
    std::unique_ptr<SPluginPanel> panel;
};

} // namespace

TEST_F(Panel, ControlsInTheirOrderWithConsecutiveIdentifiers)
{
    // The tool-tip window comes first, then the 63 controls.
    ASSERT_EQ(panel->children.size(), 64u);
    EXPECT_EQ(panel->children[0].control, panel->tooltip);
    EXPECT_EQ(panel->id, 5u);
    for (std::size_t i = 0; i < panel->children.size(); ++i)
        EXPECT_EQ(panel->children[i].control->id, i + 1) << i;

    struct Row {
        std::size_t position;
        const char* name;
        int x, y, w, h;
    };
    const Row rows[] = {
        {0, "(PWLK) Label: Title", 75, 10, 300, 34},
        {1, "(PWLK) Button: Reset", 377, 20, 50, 20},
        {2, "(PWLK) Control: Play Mode", 20, 20, 50, 20},
        {3, "(PWLK) Button: Preset Switching", 379, 47, 45, 16},
        {4, "(PWLK) Button: Copy Preset", 322, 47, 16, 16},
        {5, "(PWLK) Button: Paste Preset", 341, 47, 16, 16},
        {6, "(PWLK) Button: Reset Preset", 360, 47, 16, 16},
        {7, "(PWLK) Button: Thru", 224, 127, 50, 20},
        {8, "(PWLK) Button: In-Thru", 170, 127, 50, 20},
        {9, "(PWLK) Button: Step(1)", 25, 72, 20, 15},
        {10, "(PWLK) Button: Step Value(1)", 25, 97, 20, 15},
        {11, "(PWLK) Button: Channel(1)", 135, 158, 16, 16},
        {54, "(PWLK) Button: Step(16)", 400, 72, 20, 15},
        {56, "(PWLK) Button: Channel(16)", 405, 158, 16, 16},
        {57, "(PWLK) Button: Channel(as input)", 80, 158, 52, 16},
        {58, "(PWLK) Button: Trigger", 24, 156, 50, 20},
        {59, "(PWLK) Control: Trigger Number", 127, 127, 28, 18},
        {60, "(PWLK) Control: Trigger Format", 90, 127, 32, 18},
        {61, "(PWLK) Control: Output Number", 323, 127, 28, 18},
        {62, "(PWLK) Control: Output Format", 285, 127, 32, 18},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        vrel::gui::SControl* c = panel->children[r.position + 1].control;
        EXPECT_STREQ(c->name.c_str(), r.name);
        const auto rect = c->Rect();
        EXPECT_EQ(rect.left, r.x);
        EXPECT_EQ(rect.top, r.y);
        EXPECT_EQ(rect.right - rect.left, r.w);
        EXPECT_EQ(rect.bottom - rect.top, r.h);
    }
    for (int n = 0; n < 16; ++n) {
        const unsigned k = panel->stepButtons[0]->id;
        EXPECT_EQ(panel->stepButtons[static_cast<std::size_t>(n)]->id,
                  k + 3u * static_cast<unsigned>(n));
        EXPECT_EQ(panel->stepValueDials[static_cast<std::size_t>(n)]->id,
                  k + 1 + 3u * static_cast<unsigned>(n));
        EXPECT_EQ(panel->channelButtons[static_cast<std::size_t>(n)]->id,
                  k + 2 + 3u * static_cast<unsigned>(n));
    }
    EXPECT_EQ(panel->titleRect.left, 75);
    EXPECT_EQ(panel->titleRect.bottom, 44);
}

TEST_F(Panel, LabelsAndValueTexts)
{
    EXPECT_STREQ(panel->channelButtons[8]->GetLabel().c_str(), "09");
    EXPECT_STREQ(panel->channelButtons[9]->GetLabel().c_str(), "10");
    EXPECT_STREQ(panel->stepButtons[15]->GetLabel().c_str(), "16");
    EXPECT_STREQ(panel->asInputButton->GetLabel().c_str(), "As Input");
    const std::pair<int, const char*> texts[] = {{0, "- - -"}, {1, "000"},   {10, "009"},
                                                 {100, "099"}, {101, "100"}, {128, "127"}};
    for (auto [v, text] : texts) {
        char number[16];
        EXPECT_STREQ(panel->stepValueDials[0]->TextFor(v, number), text) << v;
    }
    char number[16];
    EXPECT_STREQ(panel->playModeDial->TextFor(4, number), "Random");
    EXPECT_STREQ(panel->triggerFormatDial->TextFor(1, number), "CC");
    EXPECT_STREQ(panel->outputFormatDial->TextFor(1, number), "PC");
    EXPECT_STREQ(panel->triggerNumberDial->TextFor(64, number), "64");
}

TEST_F(Panel, EveryControlButTheTitleHasItsToolTipText)
{
    ASSERT_EQ(panel->tooltipTexts.size(), 62u);
    for (const auto& [control, text] : panel->tooltipTexts) {
        SCOPED_TRACE(control->name.c_str());
        EXPECT_TRUE(std::strncmp(text.c_str(), "Action:\n", 8) == 0
                    || std::strncmp(text.c_str(), "Option:\n", 8) == 0);
    }
    auto tipOf = [&](vrel::gui::SControl* c) {
        for (const auto& [control, text] : panel->tooltipTexts)
            if (control == c) return std::string(text.c_str());
        return std::string();
    };
    EXPECT_EQ(tipOf(panel->channelButtons[6]), "Option:\nOutput Channel\n(7)");
    EXPECT_EQ(tipOf(panel->stepButtons[2]),
              "Option:\nStep Event\n(3)\n   \nBlue | Next Step\nYellow | Enabled\nGray | Disabled"
              "\n  \n(will be skipped\nif disabled)");
}

TEST_F(Panel, RefreshesFollowTheRules)
{
    VSTPlugin* p = panel->plugin;
    // Channels 3 and 7 on; then 1: "As Input" stays off.
    for (int n : {2, 6}) p->setParameter(Param::ChannelIndex(n), 1.0f);
    panel->RefreshControls(-1);
    EXPECT_EQ(panel->asInputButton->GetValue(), 0);
    p->setParameter(Param::Channel1, 1.0f);
    panel->RefreshControls(Param::Channel1);
    EXPECT_EQ(panel->asInputButton->GetValue(), 0);
    for (int n : {0, 2, 6}) {
        p->setParameter(Param::ChannelIndex(n), 0.0f);
        panel->RefreshControls(Param::ChannelIndex(n));
    }
    EXPECT_EQ(panel->asInputButton->GetValue(), 1) << "no channel left";

    p->setParameter(Param::OutputFormat, 1.0f);
    panel->RefreshControls(Param::OutputFormat);
    EXPECT_FALSE(panel->outputNumberDial->HasState(vrel::gui::stateVisible));
    p->setParameter(Param::OutputFormat, 0.0f);
    panel->RefreshControls(Param::OutputFormat);
    EXPECT_TRUE(panel->outputNumberDial->HasState(vrel::gui::stateVisible));

    // A step that gets a value while none is next becomes the next step.
    p->setParameter(Param::NextStep, 1.0f);
    p->setParameter(Param::StepIndex(5), 0.5f);
    panel->RefreshControls(Param::StepIndex(5));
    EXPECT_EQ(panel->stepValueDials[5]->GetValue(), 64);
    EXPECT_FLOAT_EQ(p->getParameter(Param::NextStep), 0.3125f);

    // Indices without controls change nothing.
    const int before = panel->resetButton->GetValue();
    panel->RefreshControls(Param::Reset);
    panel->RefreshControls(Param::Trigger);
    EXPECT_EQ(panel->resetButton->GetValue(), before);
}

// A refresh of one index sets the control bound to it, and no other: a row
// bound to the wrong parameter, or two rows to one, shows here.
TEST_F(Panel, EachIndexRefreshesItsOwnControl)
{
    VSTPlugin* p = panel->plugin;
    panel->RefreshControls(-1);
    auto values = [&] {
        std::vector<int> out;
        for (const SPluginPanel::Binding& b : panel->bindings)
            out.push_back(b.value ? b.value->GetValue() : 0);
        return out;
    };
    auto positionOf = [&](vrel::gui::SControl* c) {
        for (std::size_t i = 0; i < panel->bindings.size(); ++i)
            if (panel->bindings[i].control == c) return i;
        return panel->bindings.size();
    };
    struct Case {
        int index;
        vrel::gui::SControl* control;
        float sent;
        int shown;
        // Set by the index's rule as well: "As Input" follows the channels.
        vrel::gui::SControl* alsoChanges;
    };
    // clang-format off
    const Case cases[] = {
        {Param::PresetSwitch,    panel->presetSwitchButton, 1.0f,  1,  nullptr},
        {Param::ResetOnSwitch,   panel->resetPresetButton,  0.0f,  0,  nullptr},
        {Param::MidiThru,        panel->thruButton,         1.0f,  1,  nullptr},
        {Param::InputThru,       panel->inThruButton,       1.0f,  1,  nullptr},
        {Param::PlayMode,        panel->playModeDial,       0.3f,  3,  nullptr},
        {Param::TriggerFormat,   panel->triggerFormatDial,  1.0f,  1,  nullptr},
        {Param::TriggerNumber,   panel->triggerNumberDial,  0.5f,  64, nullptr},
        {Param::OutputFormat,    panel->outputFormatDial,   1.0f,  1,  nullptr},
        {Param::OutputNumber,    panel->outputNumberDial,   0.25f, 32, nullptr},
        {Param::ChannelIndex(4), panel->channelButtons[4],  1.0f,  1,  panel->asInputButton},
        {Param::StepIndex(7),    panel->stepValueDials[7],  0.75f, 96, nullptr},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.control->name.c_str());
        const std::size_t at = positionOf(c.control);
        ASSERT_LT(at, panel->bindings.size());
        const std::vector<int> before = values();
        ASSERT_NE(before[at], c.shown) << "the case changes the control";
        p->setParameter(c.index, c.sent);
        panel->RefreshControls(c.index);
        const std::vector<int> after = values();
        EXPECT_EQ(after[at], c.shown);
        for (std::size_t i = 0; i < after.size(); ++i) {
            if (i == at || panel->bindings[i].control == c.alsoChanges) continue;
            EXPECT_EQ(after[i], before[i]) << panel->bindings[i].control->name.c_str();
        }
    }
}
