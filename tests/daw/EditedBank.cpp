/*
 * Builds the reference banks by loading the plug-in into a host inside the test process and
 * copying its bank chunk after each change. All three copies come from one instance, so each bank
 * carries the edits made before it. The expectation functions hold what a DAW heard and saved
 * against these banks, and BankDifference turns a mismatch into a short text.
 */
#include "tests/daw/EditedBank.h"

#include <cstdlib>
#include <cstring>
#include <sstream>

#include <gtest/gtest.h>

#include "plugin/VSTPluginProgramBank.h"
#include "testing/TestHost.h"

namespace pwtest {

namespace {

// Index 0 asks for the whole bank, not a single program. The plug-in keeps the memory it hands
// out, so the bytes are copied at once.
Bytes BankChunk(TestHost& host, AEffect* effect)
{
    void* data = nullptr;
    intptr size = host.Dispatch(effect, effGetChunk, 0, 0, &data);
    if (size <= 0 || !data) return {};
    const auto* bytes = static_cast<const std::uint8_t*>(data);
    return Bytes(bytes, bytes + size);
}

} // namespace

ExpectedBanks MakeExpectedBanks()
{
    // Without DISPLAY the plug-in would try :0, a server that may come and go.
    setenv("DISPLAY", "no-display", 1);
    ExpectedBanks banks;
    TestHost host;
    if (!host.Load(PW_PLUGIN_PATH)) return banks;
    AEffect* e = host.Instantiate();
    if (!e) return banks;
    banks.fresh = BankChunk(host, e);
    host.SetParameter(e, ThruIndex, ThruOn);
    host.SetParameter(e, PlayModeIndex, PlayModeOneStep);
    banks.edited = BankChunk(host, e);
    host.SetParameter(e, PlayModeIndex, PlayModeTwoSteps);
    banks.again = BankChunk(host, e);
    host.Close(e);
    return banks;
}

std::string BankDifference(const Bytes& saved, const Bytes& expected)
{
    if (saved == expected) return "";
    std::ostringstream out;
    out << saved.size() << " bytes saved, " << expected.size() << " expected";
    // A chunk too short to hold a program is reported by its sizes alone.
    if (saved.size() >= sizeof(VSTPluginProgram) && expected.size() >= sizeof(VSTPluginProgram)) {
        VSTPluginProgram a{}, b{};
        std::memcpy(&a, saved.data(), sizeof a);
        std::memcpy(&b, expected.data(), sizeof b);
        out << "; program 0: Thru " << int(a.midiThru) << " (expected " << int(b.midiThru)
            << "), play mode " << a.playMode << " (expected " << b.playMode << ")";
        // Runs over the common length only: if one chunk is the beginning of the other, no offset
        // is printed and the sizes tell the difference.
        for (std::size_t i = 0; i < saved.size() && i < expected.size(); ++i)
            if (saved[i] != expected[i]) {
                out << "; first difference at byte " << i;
                break;
            }
    }
    return out.str();
}

void ExpectFirstEdits(float thru, float playMode, const Bytes& chunk, const ExpectedBanks& banks)
{
    EXPECT_EQ(thru, ThruOn) << "the host heard automate(3, 1)";
    EXPECT_EQ(playMode, PlayModeOneStep) << "the host heard automate(6, 0.1)";
    EXPECT_EQ(BankDifference(chunk, banks.edited), "");
}

void ExpectSecondEdit(float playMode, const Bytes& chunk, const ExpectedBanks& banks)
{
    EXPECT_EQ(playMode, PlayModeTwoSteps) << "the host heard automate(6, 0.2)";
    EXPECT_EQ(BankDifference(chunk, banks.again), "");
}

} // namespace pwtest
