// The host adapter and the editor's host recognition, built in this process.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "editor/SPluginEditor.h"
#include "plugin/SPlugin.h"
#include "plugin/VSTPlugin.h"
#include "testing/TestHost.h"

using pwtest::HostConfig;
using pwtest::TestHost;

namespace {

// Builds plug-ins directly in the test process and drives them through the effect structure that a
// host receives. A factory function constructs the plug-in on the callback TestHost gives it and
// returns its effect; PluginOf goes back from that effect to the object, so a test can send
// requests as a host and inspect the same instance. The two variables here outlive single tests:
// the factories reset lastError, and a test that reads destroyed has to clear it first.
int lastError = -1;
bool destroyed = false;

// Long texts show that the layer cuts them to the sizes hosts are promised.
class LongTexts : public SPlugin {
public:
    LongTexts(audioMasterCallback master, int& error) : SPlugin(master, error) {}
    ~LongTexts() override { destroyed = true; }
    void getParameterName(int32, char* text) override
    {
        // strcpy writes all 45 characters and the terminator whatever the limit is, so the cut
        // that the tests measure has to happen in the layer that calls this.
        std::strcpy(text, "A parameter name longer than thirty-two bytes");
    }
    void getParameterDisplay(int32, char* text) override { std::strcpy(text, "1234567890"); }
    void getProgramName(char* text) override
    {
        std::strcpy(text, "A program name longer than twenty-four");
    }
    bool getProgramNameIndexed(int32, int32, char* text) override
    {
        std::strcpy(text, "Another program name longer than twenty-four");
        return true;
    }
};

AEffect* NewPlugin(audioMasterCallback master)
{
    // Reset before construction because the constructor takes it by reference; the recognition
    // table reads it once Instantiate has returned.
    lastError = 0;
    // Only the effect leaves this function. The object behind it is reached again through that
    // effect and is destroyed by the host's close request.
    return (new VSTPlugin(master, lastError))->getAeffect();
}

AEffect* NewLongTexts(audioMasterCallback master)
{
    lastError = 0;
    return (new LongTexts(master, lastError))->getAeffect();
}

SPlugin* PluginOf(AEffect* e)
{
    // The cast is unchecked, so the effect must come from a factory whose object derives from
    // SPlugin.
    return static_cast<SPlugin*>(AudioEffect::FromEffect(e));
}

} // namespace

TEST(HostRecognition, ProductStringsGiveHostKindsAndNames)
{
    // The rows fix the matching rules. A name is found anywhere in the product string and its case
    // counts, so "savihost" stays unknown. When two names occur, Cubase and Phrazor both win over
    // Usine. For Cubase the vendor version decides the kind: 8199 still gives 8, while 8200 gives
    // 9. Usine alone reports error 3 but must still yield an effect.
    struct Case {
        const char* product;
        int32 vendorVersion;
        int kind;
        const char* name;
        int error;
    } cases[] = {
        {"Cubase VST", 8199, 8, "Cubase/Nuendo", 0},
        {"Cubase VST", 8200, 9, "Cubase4/Nuendo4", 0},
        {"Samplitude", 0, 10, "Samplitude", 0},
        {"SAVIHost", 0, 6, "SaviHost", 0},
        {"savihost", 0, 0, "(unknown)", 0},
        {"Melodyne", 0, 7, "Melodyne", 0},
        {"Tracktion 3", 0, 11, "Tracktion", 0},
        {"Cantabile Lite", 0, 5, "Cantabile", 0},
        {"Phrazor", 0, 12, "Phrazor", 0},
        {"Phrazor in Usine", 0, 12, "Phrazor", 0},
        {"Usine", 0, 13, "Usine", 3},
        {"energyXT2", 0, 2, "Energy XT", 0},
        {"Cubase in Usine", 9000, 9, "Cubase4/Nuendo4", 0},
        {"", 0, 0, "(unknown)", 0},
    };
    for (const Case& c : cases) {
        TestHost host({.product = c.product, .vendorVersion = c.vendorVersion});
        AEffect* e = host.Instantiate(NewPlugin);
        ASSERT_NE(e, nullptr);
        SPlugin* plugin = PluginOf(e);
        EXPECT_EQ(plugin->editor->hostKind, c.kind) << c.product;
        EXPECT_STREQ(plugin->PluginHostName(), c.name) << c.product;
        EXPECT_EQ(lastError, c.error) << c.product;
    }
}

TEST(HostRecognition, OnlyCubaseAsksForTheVendorVersion)
{
    for (const char* product : {"Cubase", "Tracktion"}) {
        TestHost host({.product = product});
        ASSERT_NE(host.Instantiate(NewPlugin), nullptr);
        auto asked = host.Requests();
        // Searches the recorded requests instead of comparing the whole list, so whatever else the
        // plug-in asks while it is built does not matter here.
        bool askedVersion = std::find(asked.begin(), asked.end(), audioMasterGetVendorVersion)
                            != asked.end();
        EXPECT_EQ(askedVersion, std::string(product) == "Cubase") << product;
    }
}

TEST(HostName, UnknownCodesAndNoEditor)
{
    TestHost host;
    AEffect* e = host.Instantiate(NewPlugin);
    ASSERT_NE(e, nullptr);
    SPlugin* plugin = PluginOf(e);
    // Codes that the recognition never produces read "(unknown)".
    EXPECT_STREQ(SPlugin::HostName(20), "(unknown)");
    EXPECT_STREQ(SPlugin::HostName(-1), "(unknown)");
    EXPECT_STREQ(plugin->PluginHostName(), "(unknown)") << "the test host is no host we know";
    SPluginEditor* editor = plugin->editor;
    // Without an editor there is no recognised kind to name, and the answer is an empty string,
    // not "(unknown)". The pointer is put back afterwards so that the plug-in has its editor again
    // when it is torn down.
    plugin->editor = nullptr;
    EXPECT_STREQ(plugin->PluginHostName(), "");
    plugin->editor = editor;
}

TEST(Adapter, StartsSuspendedWithTheClassicDefaults)
{
    TestHost host;
    AEffect* e = host.Instantiate(NewPlugin);
    ASSERT_NE(e, nullptr);
    SPlugin* plugin = PluginOf(e);
    EXPECT_TRUE(plugin->suspended);
    EXPECT_FALSE(plugin->EditorOpen());
    EXPECT_EQ(plugin->getSampleRate(), 44100.0f);
    EXPECT_EQ(plugin->getBlockSize(), 1024);
    EXPECT_NE(plugin->globals, nullptr);
    EXPECT_EQ(plugin->getEditor(), plugin->editor);
    // The block size travels in the value argument, whereas the sample rate in the next test uses
    // the trailing float.
    host.Dispatch(e, effSetBlockSize, 0, 256);
    EXPECT_EQ(plugin->getBlockSize(), 256);
}

TEST(Adapter, SampleRateIsStoredRunningOrSuspended)
{
    TestHost host;
    AEffect* e = host.Instantiate(NewPlugin);
    ASSERT_NE(e, nullptr);
    SPlugin* plugin = PluginOf(e);
    host.Dispatch(e, effSetSampleRate, 0, 0, nullptr, 48000.0f);
    EXPECT_EQ(plugin->getSampleRate(), 48000.0f);
    EXPECT_TRUE(plugin->suspended);
    host.Resume(e);
    // Drops the requests made while the plug-in was built and resumed, so the single
    // audioMasterWantMidi expected below can only come from changing the rate while running.
    host.ClearRecords();
    host.Dispatch(e, effSetSampleRate, 0, 0, nullptr, 96000.0f);
    EXPECT_EQ(plugin->getSampleRate(), 96000.0f);
    EXPECT_FALSE(plugin->suspended);
    EXPECT_EQ(host.Requests(), std::vector<int32>{audioMasterWantMidi});
}

TEST(Adapter, CloseDestroysThePlugin)
{
    TestHost host;
    AEffect* e = host.Instantiate(NewLongTexts);
    ASSERT_NE(e, nullptr);
    // Cleared after the plug-in is built and right before the close, so a true value can only come
    // from this close.
    destroyed = false;
    EXPECT_EQ(host.Close(e), 1);
    EXPECT_TRUE(destroyed);
}

TEST(Adapter, TextsAreCutToThePromisedHostBufferSizes)
{
    TestHost host;
    AEffect* e = host.Instantiate(NewLongTexts);
    ASSERT_NE(e, nullptr);
    struct Case {
        int32 opcode;
        std::size_t size;
    } cases[] = {
        {effGetParamName, kParamNameSize},
        {effGetParamDisplay, kParamTextSize},
        {effGetProgramName, kProgramNameSize},
        {effGetProgramNameIndexed, kProgramNameSize},
    };
    for (const Case& c : cases) {
        char buffer[256];
        // The fill makes an overrun visible. For a size of N the text takes N - 1 characters and
        // its terminator sits in byte N - 1, so byte N must still hold 'Z'. With N = 8, that is
        // seven characters, a zero in byte 7 and an untouched byte 8.
        std::memset(buffer, 'Z', sizeof buffer);
        host.Dispatch(e, c.opcode, 0, 0, buffer);
        EXPECT_EQ(std::strlen(buffer), c.size - 1) << "opcode " << c.opcode;
        EXPECT_EQ(buffer[c.size], 'Z') << "opcode " << c.opcode << " wrote past its buffer";
    }
}

TEST(Adapter, NullPointersAreAnsweredZero)
{
    TestHost host;
    AEffect* e = host.Instantiate(NewPlugin);
    ASSERT_NE(e, nullptr);
    // These requests pass their data through the pointer argument, so with null there is nothing
    // to read or fill in, and the answer must be 0 instead of a crash. The unknown opcode after
    // the loop gets the same answer.
    for (int32 opcode : {effGetProgramName, effSetProgramName, effGetParamLabel, effGetParamDisplay,
                         effGetParamName, effEditGetRect, effEditOpen, effGetChunk, effSetChunk,
                         effProcessEvents, effGetProgramNameIndexed, effGetEffectName,
                         effGetVendorString, effGetProductString, effCanDo, effGetInputProperties})
        EXPECT_EQ(host.Dispatch(e, opcode, 0, 0, nullptr), 0) << "opcode " << opcode;
    EXPECT_EQ(host.Dispatch(e, 9999), 0);
}

TEST(Adapter, AutomationSetsTheParameterAndTellsTheHost)
{
    struct Recorder : SPlugin {
        Recorder(audioMasterCallback m, int& err) : SPlugin(m, err) {}
        // Records the call without passing it to the base class, so the test sees exactly what the
        // automation path delivered. The starting values of -1 differ from the 7 and 0.75 sent
        // below.
        void setParameter(int32 index, float value) override
        {
            lastIndex = index;
            lastValue = value;
        }
        int32 lastIndex = -1;
        float lastValue = -1.0f;
    };
    TestHost host;
    AEffect* e = host.Instantiate([](audioMasterCallback m) {
        int err = 0;
        return (new Recorder(m, err))->getAeffect();
    });
    ASSERT_NE(e, nullptr);
    auto* plugin = static_cast<Recorder*>(AudioEffect::FromEffect(e));
    // One call has two effects: the virtual setParameter runs on the plug-in, and the host is told
    // the same index and value. 0.75 is exact in a float, so plain equality works on both sides.
    plugin->setParameterAutomated(7, 0.75f);
    EXPECT_EQ(plugin->lastIndex, 7);
    EXPECT_EQ(plugin->lastValue, 0.75f);
    ASSERT_EQ(host.Automations().size(), 1u);
    EXPECT_EQ(host.Automations()[0].index, 7);
    EXPECT_EQ(host.Automations()[0].value, 0.75f);
}

TEST(Adapter, HostRequestsOfTheClassicBase)
{
    // The host is set up to answer 1 for "sizeWindow" alone; "offline" is not in its list and must
    // come back as 0.
    TestHost host({.canDo = {{"sizeWindow", 1}}});
    AEffect* e = host.Instantiate(NewPlugin);
    ASSERT_NE(e, nullptr);
    SPlugin* plugin = PluginOf(e);
    char sizeWindow[] = "sizeWindow";
    char other[] = "offline";
    EXPECT_EQ(plugin->canHostDo(sizeWindow), 1);
    EXPECT_EQ(plugin->canHostDo(other), 0);
    EXPECT_TRUE(plugin->sizeWindow(450, 192));
    ASSERT_EQ(host.SizeRequests().size(), 1u);
    EXPECT_EQ(host.SizeRequests()[0].width, 450);
    EXPECT_EQ(host.SizeRequests()[0].height, 192);

    // Status 0x90 is 144, which does not fit a signed char, and braces refuse a narrowing
    // conversion, hence the cast. The 5 is the frame offset, checked on arrival together with the
    // four MIDI bytes.
    VstMidiEvent note{kVstMidiType, 24, 5, 0, 0, 0, {char(0x90), 60, 100, 0}, 0, 0, 0, 0};
    VstEvents events{1, 0, {reinterpret_cast<VstEvent*>(&note), nullptr}};
    EXPECT_TRUE(plugin->sendVstEventsToHost(&events));
    auto blocks = host.MidiBlocks();
    ASSERT_EQ(blocks.size(), 1u);
    ASSERT_EQ(blocks[0].size(), 1u);
    EXPECT_EQ(blocks[0][0].deltaFrames, 5);
    EXPECT_EQ(std::memcmp(blocks[0][0].midiData, note.midiData, 4), 0);
}

TEST(EditorMarks, PostingOnlySetsFlags)
{
    // The editor is never opened here, so no idle pass takes the marks and they stay as posted.
    TestHost host;
    AEffect* e = host.Instantiate(NewPlugin);
    ASSERT_NE(e, nullptr);
    SPluginEditor* editor = PluginOf(e)->editor;
    EXPECT_FALSE(editor->opened);
    EXPECT_EQ(editor->panel, nullptr);

    editor->postUpdate();
    EXPECT_EQ(editor->fullRefreshPending, 1);
    // Taking a mark also clears it, so the second call must return false.
    EXPECT_TRUE(editor->TakeFullRefresh());
    EXPECT_FALSE(editor->TakeFullRefresh());

    // Just below, just above and far above the valid range; none of them may raise the summary
    // flag either.
    for (long index : {-1L, 256L, 1000L}) editor->postUpdateIndexed(index);
    EXPECT_EQ(editor->indexedPending, 0) << "indices outside 0..255 are ignored";
    editor->postUpdateIndexed(5);
    editor->postUpdateIndexed(255);
    EXPECT_EQ(editor->indexedPending, 1);
    // This clears only the summary flag. The marks for 5 and 255 remain until the loop takes them
    // one by one.
    EXPECT_TRUE(editor->TakeIndexedPending());
    for (int i = 0; i < SPluginEditor::PendingCount; ++i)
        EXPECT_EQ(editor->TakePendingIndex(i), i == 5 || i == 255) << "index " << i;
}
