// The editor's marks as the engine posts them, with the editor opened in a host's window.
#include <gtest/gtest.h>

#include <mutex>
#include <vector>

#include "vrel/gui/SEventLoop.h"
#include "editor/SPluginEditor.h"
#include "plugin/PluginMain.h"
#include "plugin/Startup.h"
#include "plugin/VSTPlugin.h"
#include "tests/plugin/engine/EngineHost.h"
#include "testing/XEditorHost.h"

namespace {

AEffect* InProcessEntry(audioMasterCallback audioMaster)
{
    return PluginMain(audioMaster, ProbedSystem());
}

// Built in this process so that the marks can be read. The editor is opened
// and closed through the dispatcher, as a host does. An open editor's idle
// pass takes the marks under the GUI lock: while the test holds that lock the
// pass waits, and the marks stay for the test to read.
class EditorPosts : public EngineHost {
protected:
    EditorPosts() { entry = &InProcessEntry; }

    void SetUp() override
    {
        EngineHost::SetUp();
        if (HasFatalFailure()) return;
        ASSERT_NE(Plugin().editor, nullptr);
        ASSERT_EQ(window.Open(fx), 1);
        ASSERT_TRUE(Plugin().EditorOpen());
        gui.lock();
        Editor().TakeFullRefresh();
        Drain();
    }
    void TearDown() override
    {
        if (fx && Plugin().EditorOpen()) CloseEditor();
        EngineHost::TearDown();
    }

    VSTPlugin& Plugin() { return *static_cast<VSTPlugin*>(static_cast<AudioEffect*>(fx->object)); }
    SPluginEditor& Editor() { return *Plugin().editor; }

    // Closing waits for a running idle pass, which may be waiting for the lock.
    void CloseEditor()
    {
        if (gui.owns_lock()) gui.unlock();
        EXPECT_EQ(window.Close(fx), 1);
    }

    // The indices marked since the last call, ascending.
    std::vector<int> Drain()
    {
        std::vector<int> marked;
        SPluginEditor& e = Editor();
        e.TakeIndexedPending();
        for (int i = 0; i < SPluginEditor::PendingCount; ++i)
            if (e.TakePendingIndex(i)) marked.push_back(i);
        return marked;
    }

    pwtest::XEditorHost window{pwtest::EmbedStyle::Reparent};
    std::unique_lock<std::recursive_mutex> gui{vrel::gui::SEventLoop::Lock(), std::defer_lock};
};

} // namespace

TEST_F(EditorPosts, ParameterChangesMarkTheirIndexOnlyWhenSomethingChanged)
{
    struct PostCase {
        const char* label;
        int index;
        float value;
        std::vector<int> marked;
    };
    const PostCase cases[] = {
        {"thru on", Param::MidiThru, 1.0f, {Param::MidiThru}},
        {"thru on again", Param::MidiThru, 1.0f, {}},
        {"out of range", Param::Step0, 1.5f, {}},
        {"not a parameter", 29, 1.0f, {}},
        {"As Input while already on", Param::ChannelSame, 0.0f, {Param::ChannelSame}},
        {"As Input on while on", Param::ChannelSame, 1.0f, {}},
        {"a channel", Param::Channel1 + 3, 1.0f, {Param::Channel1 + 3}},
        {"the same channel", Param::Channel1 + 3, 1.0f, {}},
        {"play mode, stored without comparing", Param::PlayMode, 0.0f, {Param::PlayMode}},
        {"a step", Param::Step0 + 2, 0.5f, {Param::Step0 + 2}},
        {"reset marks the step pointer", Param::Reset, 1.0f, {Param::NextStep}},
        {"reset off", Param::Reset, 0.0f, {Param::Reset}},
        {"disabling the next step moves it",
         Param::Step0 + 2,
         0.0f,
         {Param::NextStep, Param::Step0 + 2}},
    };
    for (const auto& c : cases) {
        Set(c.index, c.value);
        EXPECT_EQ(Drain(), c.marked) << c.label;
    }
}

TEST_F(EditorPosts, ProgramOperationsAskForAFullRefresh)
{
    SPluginEditor& e = Editor();
    SelectProgram(4);
    EXPECT_TRUE(e.TakeFullRefresh());
    EXPECT_EQ(Drain(), (std::vector<int>{Param::Reset, Param::NextStep})) << "the reset on switch";
    char name[] = "x";
    host.Dispatch(fx, effSetProgramName, 0, 0, name);
    EXPECT_TRUE(e.TakeFullRefresh());
    Plugin().copySelProgram();
    Plugin().pasteSelProgram();
    EXPECT_TRUE(e.TakeFullRefresh());
    Drain();

    CloseEditor();
    EXPECT_FALSE(Plugin().EditorOpen());
    SelectProgram(5);
    Set(Param::MidiThru, 1.0f);
    EXPECT_FALSE(e.TakeFullRefresh()) << "a closed editor is not told";
    EXPECT_EQ(Drain(), std::vector<int>{});
}
