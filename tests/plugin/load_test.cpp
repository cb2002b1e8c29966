// The built plug-in loaded the way a host loads it, under an X server.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "testing/StderrCapture.h"
#include "testing/TestHost.h"

using pwtest::HostConfig;
using pwtest::StderrCapture;
using pwtest::TestHost;

namespace {

// Loads the built plug-in through TestHost and checks what a host can observe: the effect's
// fields, dispatcher answers, requests sent back to the host and text on standard error. The
// fixture serves tests that need a freshly started effect, while the refusal and lifetime tests
// create their own hosts. A usual run goes from Load to Instantiate, Resume, processing, Suspend
// and Close. The host's request record and its count of MIDI requests are how the tests see the
// plug-in's side of the conversation.
class PluginLoad : public ::testing::Test {
protected:
    // The config is stored before Instantiate, so the plug-in meets it on its first request. A
    // failed load is recorded but does not stop the test, as a fatal assertion cannot be used in a
    // function that returns a value; callers therefore assert that the result is not null.
    AEffect* Start(HostConfig config = {})
    {
        host.config = std::move(config);
        EXPECT_TRUE(host.Load(PW_PLUGIN_PATH)) << host.Error();
        return host.Instantiate();
    }

    TestHost host;
};

} // namespace

TEST_F(PluginLoad, ReportsIdentityAndCapabilities)
{
    AEffect* e = Start();
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->magic, 0x56737450);
    // The four letters are packed with the first in the highest byte: 0x50, 0x57, 0x4C and 0x4B
    // give 0x50574C4B.
    EXPECT_EQ(e->uniqueID, ('P' << 24) | ('W' << 16) | ('L' << 8) | 'K');
    EXPECT_EQ(e->numPrograms, 128);
    EXPECT_EQ(e->numParams, 29);
    EXPECT_EQ(e->numInputs, 2);
    EXPECT_EQ(e->numOutputs, 2);
    EXPECT_EQ(e->flags, 0x139);
    EXPECT_EQ(e->version, 1);
    EXPECT_NE(e->processReplacing, nullptr);
    EXPECT_EQ(host.Text(e, effGetEffectName), "Pulsewalk");
    EXPECT_EQ(host.Text(e, effGetProductString), "Pulsewalk");
    EXPECT_EQ(host.Text(e, effGetVendorString), "Vrel Audio Works");
    EXPECT_EQ(host.Dispatch(e, effGetVendorVersion), 102);
    EXPECT_EQ(host.Dispatch(e, effGetVstVersion), 2300);
    EXPECT_EQ(host.Dispatch(e, effGetPlugCategory), 2);
    char props[256] = {};
    EXPECT_EQ(host.Dispatch(e, effGetInputProperties, 0, 0, props), 0);
    EXPECT_EQ(host.Dispatch(e, effGetOutputProperties, 0, 0, props), 0);
}

TEST_F(PluginLoad, AsksTheHostWhoItIsWhileBuilding)
{
    ASSERT_NE(Start(), nullptr);
    std::vector<int32> asked = host.Requests();
    // Guards the indexing below. Further requests may follow, but these three must come first and
    // in this order.
    ASSERT_GE(asked.size(), 3u);
    EXPECT_EQ(asked[0], audioMasterVersion);
    EXPECT_EQ(asked[1], audioMasterGetVendorString);
    EXPECT_EQ(asked[2], audioMasterGetProductString);
}

TEST_F(PluginLoad, AnswersCanDoForExactlyItsCapabilities)
{
    AEffect* e = Start();
    ASSERT_NE(e, nullptr);
    // The refused names include near misses of an accepted one: a letter more, a letter less and a
    // different capital. A prefix match or a comparison that ignores case would fail here.
    struct Case {
        const char* text;
        intptr answer;
    } cases[] = {
        {"sendVstMidiEvent", 1},
        {"sendVstEvents", 1},
        {"receiveVstEvents", 1},
        {"receiveVstMidiEvent", 1},
        {"receiveVstTimeInfo", 1},
        {"sendVstTimeInfo", -1},
        {"bypass", -1},
        {"receiveVstMidiEvents", -1},
        {"receiveVstMidiEven", -1},
        {"ReceiveVstMidiEvent", -1},
        {"", -1},
    };
    for (const Case& c : cases) {
        // A writable copy, since the dispatcher takes a pointer to non-const data.
        std::string text = c.text;
        EXPECT_EQ(host.Dispatch(e, effCanDo, 0, 0, text.data()), c.answer) << c.text;
    }
    // A null text gets 0, unlike an unknown name, which gets -1.
    EXPECT_EQ(host.Dispatch(e, effCanDo, 0, 0, nullptr), 0);
}

TEST_F(PluginLoad, EditGetRectHandsOutThe450By192Rectangle)
{
    AEffect* e = Start();
    ASSERT_NE(e, nullptr);
    // Starts as null so that the assertion below proves the plug-in wrote the pointer.
    ERect* rect = nullptr;
    intptr answer = host.Dispatch(e, effEditGetRect, 0, 0, &rect);
    ASSERT_NE(rect, nullptr);
    EXPECT_EQ(answer, reinterpret_cast<intptr>(rect));
    EXPECT_EQ(rect->top, 0);
    EXPECT_EQ(rect->left, 0);
    EXPECT_EQ(rect->bottom, 192);
    EXPECT_EQ(rect->right, 450);
    EXPECT_EQ(host.Dispatch(e, effEditGetRect, 0, 0, nullptr), 0);
}

TEST_F(PluginLoad, EditIdleDoesNothing)
{
    AEffect* e = Start();
    ASSERT_NE(e, nullptr);
    // Drops the requests made during start-up, so any left afterwards came from the idle call.
    host.ClearRecords();
    EXPECT_EQ(host.Dispatch(e, effEditIdle), 0);
    EXPECT_TRUE(host.Requests().empty());
}

TEST_F(PluginLoad, ResumeAsksForMidiEachTime)
{
    AEffect* e = Start();
    ASSERT_NE(e, nullptr);
    // Building the effect does not ask for MIDI. Only the two resumes add to the count, and the
    // suspend between them leaves it at 1.
    EXPECT_EQ(host.WantMidiCount(), 0);
    host.Resume(e);
    EXPECT_EQ(host.WantMidiCount(), 1);
    host.Suspend(e);
    EXPECT_EQ(host.WantMidiCount(), 1);
    host.Resume(e);
    EXPECT_EQ(host.WantMidiCount(), 2);
}

TEST_F(PluginLoad, SampleRateChangeWhileRunningSuspendsAndResumes)
{
    AEffect* e = Start();
    ASSERT_NE(e, nullptr);
    host.Dispatch(e, effSetSampleRate, 0, 0, nullptr, 48000.0f);
    EXPECT_EQ(host.WantMidiCount(), 0) << "suspended: the rate is only stored";
    host.Resume(e);
    // The resume above brought the count to 1, and the one inside this rate change makes it 2.
    host.Dispatch(e, effSetSampleRate, 0, 0, nullptr, 96000.0f);
    EXPECT_EQ(host.WantMidiCount(), 2) << "running: suspend, store, resume";
}

TEST_F(PluginLoad, ProcessesAudioBlocksWhileRunning)
{
    AEffect* e = Start();
    ASSERT_NE(e, nullptr);
    host.Dispatch(e, effSetSampleRate, 0, 0, nullptr, 44100.0f);
    host.Dispatch(e, effSetBlockSize, 0, 64);
    host.Resume(e);
    std::vector<float> in0(64, 0.25f), in1(64, -0.25f), out0(64), out1(64);
    float* inputs[] = {in0.data(), in1.data()};
    float* outputs[] = {out0.data(), out1.data()};
    // Value-initialised, so the list holds zero events and the plug-in must accept an empty
    // delivery.
    VstEvents none{};
    host.Dispatch(e, effProcessEvents, 0, 0, &none);
    host.ProcessReplacing(e, inputs, outputs, 64);
    host.Process(e, inputs, outputs, 64);
    host.Suspend(e);
    EXPECT_EQ(host.Close(e), 1);
}

TEST(PluginRefusal, VersionZeroGetsNullAndNoMessage)
{
    TestHost host({.version = 0});
    ASSERT_TRUE(host.Load(PW_PLUGIN_PATH)) << host.Error();
    // Capturing starts after Load, so only text written while the plug-in refuses is counted.
    StderrCapture err;
    EXPECT_EQ(host.Instantiate(), nullptr);
    EXPECT_EQ(err.Text(), "");
    // The version is the sole request: the refusal comes before the vendor and product are asked
    // for.
    EXPECT_EQ(host.Requests(), std::vector<int32>{audioMasterVersion});
}

TEST(PluginRefusal, UsineIsRefusedWithTheHostMessage)
{
    TestHost host({.product = "Usine Hollyhock"});
    ASSERT_TRUE(host.Load(PW_PLUGIN_PATH)) << host.Error();
    StderrCapture err;
    EXPECT_EQ(host.Instantiate(), nullptr);
    // With an X server the reason shows in the message box (MessageBoxTest).
    EXPECT_EQ(err.Text(), "");
}

TEST(PluginRefusal, PhrazorBeforeUsineInTheProductStringLoads)
{
    // The product contains the refused name too, yet the earlier "Phrazor" lets it load.
    TestHost host({.product = "Phrazor for Usine"});
    ASSERT_TRUE(host.Load(PW_PLUGIN_PATH)) << host.Error();
    StderrCapture err;
    AEffect* e = host.Instantiate();
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(err.Text(), "");
    EXPECT_EQ(host.Close(e), 1);
}

TEST(PluginLifetime, LoadCloseLoadInOneProcess)
{
    // The second round shows that closing and unloading leave nothing behind that stops a new load
    // in the same process.
    for (int round = 0; round < 2; ++round) {
        TestHost host;
        {
            StderrCapture err;
            ASSERT_TRUE(host.Load(PW_PLUGIN_PATH)) << host.Error();
            EXPECT_EQ(err.Text(), "") << "the X server of DISPLAY answers";
        }
        AEffect* e = host.Instantiate();
        ASSERT_NE(e, nullptr) << "round " << round;
        host.Resume(e);
        host.Suspend(e);
        EXPECT_EQ(host.Close(e), 1);
        host.Unload();
    }
}

TEST(PluginLifetime, ThirtyTwoInstancesAtOnce)
{
    TestHost host;
    ASSERT_TRUE(host.Load(PW_PLUGIN_PATH)) << host.Error();
    std::vector<AEffect*> effects;
    for (int i = 0; i < 32; ++i) {
        AEffect* e = host.Instantiate();
        ASSERT_NE(e, nullptr) << "instance " << i;
        effects.push_back(e);
    }
    // Every instance exists before the first one resumes. They share one host, so its count
    // reaches 32, one request each.
    for (AEffect* e : effects) host.Resume(e);
    EXPECT_EQ(host.WantMidiCount(), 32);
    // Compares each pair once, 32 * 31 / 2 = 496 in all, to show that no two effects share an
    // object.
    for (std::size_t i = 0; i < effects.size(); ++i)
        for (std::size_t j = i + 1; j < effects.size(); ++j)
            ASSERT_NE(effects[i]->object, effects[j]->object);
    for (AEffect* e : effects) EXPECT_EQ(host.Close(e), 1);
}
