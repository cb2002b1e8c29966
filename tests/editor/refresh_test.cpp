// The editor's refresh marks: coalesced, in index order, a full refresh first, and nothing while closed.
#include <gtest/gtest.h>

#include <vector>

#include "editor/SPluginEditor.h"
#include "editor/SPluginPanel.h"
#include "plugin/Param.h"
#include "plugin/VSTPlugin.h"
#include "tests/editor/EditorFixture.h"
#include "testing/TestHost.h"

namespace {

// Records the refreshes instead of setting controls; no X connection needed.
class RecordingPanel : public SPluginPanel {
public:
    RecordingPanel()
        : SPluginPanel(nullptr, nullptr, 1, "panel", 0, 0, 0, SPluginEditor::Width,
                       SPluginEditor::Height, 0, false)
    {
    }
    void RefreshControls(long index) override { refreshed.push_back(index); }
    std::vector<long> refreshed;
};

struct Editor : ::testing::Test {
    void SetUp() override
    {
        effect = host.Instantiate(pwtest::NewPlugin);
        ASSERT_NE(effect, nullptr);
        plugin = static_cast<VSTPlugin*>(static_cast<AudioEffect*>(effect->object));
        editor = plugin->editor;
        panel = new RecordingPanel;
        editor->panel.reset(panel);
        // Open as far as the marks are concerned.
        editor->opened = true;
        plugin->SetEditorClosed(false);
    }
    void TearDown() override
    {
        editor->opened = false;
        plugin->SetEditorClosed(true);
        host.Close(effect);
    }

    pwtest::TestHost host;
    AEffect* effect = nullptr;
    VSTPlugin* plugin = nullptr;
    SPluginEditor* editor = nullptr;
    RecordingPanel* panel = nullptr;
};

} // namespace

TEST_F(Editor, PostsBetweenTwoTicksCoalesceInIndexOrder)
{
    editor->postUpdateIndexed(Param::TriggerFormat);
    editor->postUpdateIndexed(Param::MidiThru);
    editor->postUpdateIndexed(Param::TriggerFormat);
    editor->postUpdateIndexed(300); // outside the marks: ignored
    editor->postUpdateIndexed(-1);
    editor->idle();
    EXPECT_EQ(panel->refreshed, (std::vector<long>{Param::MidiThru, Param::TriggerFormat}));
    panel->refreshed.clear();
    editor->idle();
    EXPECT_TRUE(panel->refreshed.empty());
}

TEST_F(Editor, AFullRefreshTakesItsTickAndClearsTheIndexMarks)
{
    editor->postUpdateIndexed(Param::InputThru);
    editor->postUpdate();
    editor->idle();
    EXPECT_EQ(panel->refreshed, (std::vector<long>{-1}));
    panel->refreshed.clear();
    editor->idle();
    EXPECT_TRUE(panel->refreshed.empty()) << "the full refresh covered In-Thru";
}

TEST_F(Editor, TheEnginesChangesMarkOnlyWhileOpen)
{
    plugin->setParameter(Param::PlayMode, 0.2f);
    editor->idle();
    EXPECT_EQ(panel->refreshed, (std::vector<long>{Param::PlayMode}));
    panel->refreshed.clear();
    plugin->SetEditorClosed(true);
    plugin->setParameter(Param::PlayMode, 0.3f);
    plugin->SetEditorClosed(false);
    editor->idle();
    EXPECT_TRUE(panel->refreshed.empty());
}

TEST_F(Editor, UpdateAtIndexRefreshesAtOnce)
{
    editor->postUpdateIndexed(Param::OutputFormat);
    editor->updateAtIndex(Param::OutputFormat);
    editor->updateAtIndex(SPluginEditor::PendingCount);
    EXPECT_EQ(panel->refreshed, (std::vector<long>{Param::OutputFormat}));
    editor->idle();
    EXPECT_EQ(panel->refreshed, (std::vector<long>{Param::OutputFormat})) << "its mark was taken";
}
