// LV2 state holds the VST 2 bank chunk and the current program: saved in one format, restored in the other, byte for byte; hostile state is refused.
#include <lv2/atom/atom.h>

#include <algorithm>

#include "tests/lv2/BothFormats.h"

namespace {

// Runs one plug-in instance per format on the same script and compares what each saves as bank
// bytes and program number. Edit plays its blocks into both through RunBoth, and VstBank and
// Lv2State then read the results. VstRestore and lv2->Restore load saved data back, usually after
// Open has given fresh instances. StateOf builds an LV2 state by hand, so a test can pair a bank
// from one format with a program from the other, or spoil one property and leave the other valid.
class State : public BothFormats {
protected:
    LV2_URID Key(const char* uri) { return lv2->Map(uri); }

    // Copies the chunk out, so the result can still be compared after later calls to the plug-in.
    // No pointer or a size of zero or less gives an empty vector.
    std::vector<unsigned char> VstBank()
    {
        void* data = nullptr;
        const intptr size = vstHost.Dispatch(fx, effGetChunk, 0, 0, &data);
        if (!data || size <= 0) return {};
        auto* bytes = static_cast<unsigned char*>(data);
        return {bytes, bytes + size};
    }

    // As a VST 2 host restores a bank and its current program.
    void VstRestore(int program, std::vector<unsigned char> bank)
    {
        // The program goes first, so it is already current when the chunk arrives. The bank is
        // taken by value because Dispatch wants a pointer to writable data.
        vstHost.Dispatch(fx, effSetProgram, 0, program);
        ASSERT_EQ(
            vstHost.Dispatch(fx, effSetChunk, 0, static_cast<intptr>(bank.size()), bank.data()), 1);
    }

    pwtest::SavedState Lv2State()
    {
        pwtest::SavedState state;
        EXPECT_EQ(lv2->Save(state), LV2_STATE_SUCCESS);
        return state;
    }

    // A missing property gives an empty vector. The type is not looked at here; the saving test
    // checks it on its own.
    std::vector<unsigned char> Bank(const pwtest::SavedState& state)
    {
        auto it = state.find(Key(lv2port::BankKey));
        if (it == state.end()) return {};
        return {it->second.bytes.begin(), it->second.bytes.end()};
    }

    // Returns -1 when the property is missing or is not four bytes long. The bytes are copied with
    // memcpy because a byte vector promises no alignment for an int32.
    int Program(const pwtest::SavedState& state)
    {
        auto it = state.find(Key(lv2port::ProgramKey));
        if (it == state.end() || it->second.bytes.size() != 4) return -1;
        std::int32_t p = 0;
        std::memcpy(&p, it->second.bytes.data(), 4);
        return p;
    }

    pwtest::SavedState StateOf(int program, const std::vector<unsigned char>& bank)
    {
        pwtest::SavedState state;
        std::int32_t p = program;
        const auto* pb = reinterpret_cast<const std::uint8_t*>(&p);
        state[Key(lv2port::ProgramKey)] = {{pb, pb + 4}, Key(LV2_ATOM__Int)};
        state[Key(lv2port::BankKey)] = {{bank.begin(), bank.end()}, Key(LV2_ATOM__Chunk)};
        return state;
    }

    // Settings that differ from a fresh instance's in several programs.
    void Edit()
    {
        // The second block selects program 7, so the third edits that one while the first edited
        // the program current at the start. The -1 in the last block leaves the program alone: the
        // saving test still finds 7.
        RunBoth({MakeBlock({{Param::TriggerNumber, 60},
                            {Param::OutputNumber, 9},
                            {Param::PlayMode, 2},
                            {Param::ResetOnSwitch, 0}},
                           {{0, 5}, {3, 128}}),
                 MakeBlock({}, {}, 7), MakeBlock({{Param::Channel1 + 4, 1}}, {{15, 1}}),
                 MakeBlock({}, {}, -1, {NoteOn(1, 60, 1)})});
    }

    // Compares after each block, so the first block where the formats differ ends the run.
    void RunBoth(const std::vector<ScriptBlock>& blocks)
    {
        for (const auto& b : blocks) {
            auto [vst, lv2out] = Run(b);
            ASSERT_EQ(lv2out, vst);
        }
    }
};

} // namespace

TEST_F(State, SavesTheBankChunkAndTheCurrentProgram)
{
    Edit();
    const auto state = Lv2State();
    EXPECT_EQ(state.at(Key(lv2port::BankKey)).type, Key(LV2_ATOM__Chunk));
    EXPECT_EQ(Bank(state), VstBank());
    // A fixed number, because the comparison above would still hold if both formats changed their
    // size together.
    EXPECT_EQ(Bank(state).size(), 24064u);
    EXPECT_EQ(Program(state), 7);
}

TEST_F(State, AStateSavedByEitherFormatRestoresInTheOtherByteForByte)
{
    Edit();
    const auto lv2Saved = Lv2State();
    const auto vstSaved = VstBank();
    const int program = Program(lv2Saved);

    // Into fresh instances of the other format each.
    Open();
    // Crosswise: the bank saved by LV2 goes into the VST 2 instance, and the VST 2 bank into the
    // LV2 one.
    VstRestore(program, Bank(lv2Saved));
    ASSERT_EQ(lv2->Restore(StateOf(program, vstSaved)), LV2_STATE_SUCCESS);
    EXPECT_EQ(VstBank(), Bank(Lv2State()));
    EXPECT_EQ(Program(Lv2State()), program);
    EXPECT_EQ(vstHost.Dispatch(fx, effGetProgram), program);
    // And the two play alike from there, the ports left as the host had them.
    RunBoth({MakeBlock({}, {}, -1, {NoteOn(1, 60, 1, 3), NoteOn(2, 60, 1, 9)})});
    // Compared once more, because the notes just played could have changed the stored programs
    // differently.
    EXPECT_EQ(VstBank(), Bank(Lv2State()));
}

TEST_F(State, PortsLeftAtTheirDefaultsDoNotUndoARestoredState)
{
    Edit();
    const auto saved = Lv2State();
    Open();
    ASSERT_EQ(lv2->Restore(saved), LV2_STATE_SUCCESS);
    // As loaded: the load selects the program again, as in VST 2.
    const auto restored = Bank(Lv2State());
    // The ports still hold a fresh instance's values (trigger number 0).
    lv2->Run(64);
    EXPECT_EQ(Bank(Lv2State()), restored);
    // A port the host changes afterwards applies again.
    lv2->SetControl(Param::TriggerNumber, 61);
    // 61 is neither the port's 0 nor the 60 that Edit used, so applying it must change the bank.
    lv2->Run(64);
    EXPECT_NE(Bank(Lv2State()), restored);
}

TEST_F(State, HostileStateIsRefusedWithNothingChanged)
{
    Edit();
    const auto before = Lv2State();
    const auto bank = Bank(before);
    // Both helpers start from a valid state and replace one property, so a refusal can only come
    // from that one. Program 3 differs from the current 7: a restore that set the program before
    // refusing the bank would show.
    auto withBank = [&](std::vector<unsigned char> b, LV2_URID type) {
        auto s = StateOf(3, bank);
        s[Key(lv2port::BankKey)] = {{b.begin(), b.end()}, type};
        return s;
    };
    auto withProgram = [&](std::vector<std::uint8_t> bytes, LV2_URID type) {
        auto s = StateOf(3, bank);
        s[Key(lv2port::ProgramKey)] = {bytes, type};
        return s;
    };
    // Must hold before the copies below, which take 24063 bytes from the bank and put the whole of
    // it into 24065.
    ASSERT_EQ(bank.size(), 24064u);
    const std::vector<unsigned char> shortBank(bank.begin(), bank.begin() + 24063);
    std::vector<unsigned char> longBank(24065, 0);
    std::copy(bank.begin(), bank.end(), longBank.begin());
    const LV2_URID chunk = Key(LV2_ATOM__Chunk);
    const LV2_URID intType = Key(LV2_ATOM__Int);
    pwtest::SavedState noBank = StateOf(3, bank);
    noBank.erase(Key(lv2port::BankKey));
    pwtest::SavedState noProgram = StateOf(3, bank);
    noProgram.erase(Key(lv2port::ProgramKey));
    const struct {
        const char* label;
        pwtest::SavedState state;
    } cases[] = {
        {"bank one byte short", withBank(shortBank, chunk)},
        {"bank one byte long", withBank(longBank, chunk)},
        {"the old bank size", withBank(std::vector<unsigned char>(9920, 0), chunk)},
        {"empty bank", withBank({}, chunk)},
        {"bank of another type", withBank(bank, Key(LV2_ATOM__String))},
        {"no bank", noBank},
        {"no program", noProgram},
        {"program of another type", withProgram({3, 0, 0, 0}, Key(LV2_ATOM__Float))},
        {"program of two bytes", withProgram({3, 0}, intType)},
        {"program 128", withProgram({128, 0, 0, 0}, intType)},
        {"program -1", withProgram({0xFF, 0xFF, 0xFF, 0xFF}, intType)},
    };
    // The same instance takes the cases one after another and is compared with the state from
    // before the first.
    for (const auto& c : cases) {
        EXPECT_NE(lv2->Restore(c.state), LV2_STATE_SUCCESS) << c.label;
        const auto after = Lv2State();
        EXPECT_EQ(Bank(after), Bank(before)) << c.label;
        EXPECT_EQ(Program(after), Program(before)) << c.label;
    }
}
