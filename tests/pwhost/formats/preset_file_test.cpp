// The fxp and fxb containers, byte for byte, and what the reader refuses.
#include <gtest/gtest.h>

#include "tests/pwhost/formats/SmfBytes.h"
#include "pwhost/formats/PresetFile.h"

using pwformats::PresetFile;
using pwtest::Be32;
using pwtest::Bytes;
using pwtest::Join;

namespace {

// Builds program and bank files field by field in big-endian order and holds WritePresetFile and
// ReadPresetFile to those bytes. Program() is the structure that must come out as kProgramFile
// and, with its bank fields set, as kBankFile. The refusal cases start from these two files and
// change a field or the length, so the offsets used there depend on the layout built here. Text
// takes exactly four characters and leaves out the terminator.
Bytes Text(const char* s)
{
    return Bytes(s, s + 4);
}

// Copies at most size characters and leaves the rest zero. A closing zero remains only if the text
// is shorter than size, as with 27 characters in 28 bytes.
Bytes Name(const char* s, std::size_t size)
{
    Bytes b(size, 0);
    for (std::size_t i = 0; s[i] && i < size; ++i) b[i] = static_cast<std::uint8_t>(s[i]);
    return b;
}

const Bytes kChunk = {1, 2, 3, 4, 5};

// What a program file holding kChunk for plug-in 'PWLK' version 1 is.
const Bytes kProgramFile = Join({Text("CcnK"), Be32(57), Text("FPCh"), Be32(1), Text("PWLK"),
                                 Be32(1), Be32(29), Name("A name of exactly 27 chars.", 28),
                                 Be32(5), kChunk});
// The size field counts what follows the first 8 bytes. A bank header is 160 bytes, so 160 - 8 + 5
// = 157; a program header is 60 bytes, which gives 57.
const Bytes kBankFile = Join({Text("CcnK"), Be32(157), Text("FBCh"), Be32(2), Text("PWLK"), Be32(1),
                              Be32(128), Be32(7), Bytes(124, 0), Be32(5), kChunk});

// The name is longer than its field on purpose: the writer has to cut it to 27 characters and a
// closing zero to match kProgramFile.
PresetFile Program()
{
    PresetFile p;
    p.pluginId = 0x50574C4B;
    p.pluginVersion = 1;
    p.count = 29;
    p.programName = "A name of exactly 27 chars. and more that is cut";
    p.chunk = kChunk;
    return p;
}

} // namespace

TEST(PresetFile, WritesTheStandardLayout)
{
    EXPECT_EQ(pwformats::WritePresetFile(Program()), kProgramFile);
    PresetFile bank = Program();
    bank.kind = PresetFile::Kind::Bank;
    bank.count = 128;
    bank.currentProgram = 7;
    EXPECT_EQ(pwformats::WritePresetFile(bank), kBankFile);
}

TEST(PresetFile, ReadsBothKinds)
{
    PresetFile p;
    std::string error;
    ASSERT_TRUE(pwformats::ReadPresetFile(kProgramFile.data(), kProgramFile.size(), p, error))
        << error;
    EXPECT_EQ(p.kind, PresetFile::Kind::Program);
    EXPECT_EQ(p.pluginId, 0x50574C4B);
    EXPECT_EQ(p.pluginVersion, 1);
    EXPECT_EQ(p.count, 29);
    EXPECT_EQ(p.programName, "A name of exactly 27 chars.");
    EXPECT_EQ(p.chunk, kChunk);

    // Reads into the same p, so the second read must replace the kind, count and chunk left by the
    // first.
    ASSERT_TRUE(pwformats::ReadPresetFile(kBankFile.data(), kBankFile.size(), p, error)) << error;
    EXPECT_EQ(p.kind, PresetFile::Kind::Bank);
    EXPECT_EQ(p.count, 128);
    EXPECT_EQ(p.currentProgram, 7);
    EXPECT_EQ(p.chunk, kChunk);

    // Format version 1 of a bank names no current program.
    Bytes old = kBankFile;
    // Byte 15 is the low byte of the big-endian format version at 12 to 15. The 7 still stands in
    // the current program field, and the reader must ignore it for version 1.
    old[15] = 1;
    ASSERT_TRUE(pwformats::ReadPresetFile(old.data(), old.size(), p, error)) << error;
    EXPECT_EQ(p.currentProgram, -1);
}

TEST(PresetFile, ReadsASizeFieldOfZeroAsTheRestOfTheFile)
{
    // Clears bytes 4 to 7, the file's size field, and leaves the chunk's own size field as it was.
    auto unsized = [](Bytes b) {
        std::fill(b.begin() + 4, b.begin() + 8, 0);
        return b;
    };
    for (const Bytes& file : {unsized(kProgramFile), unsized(kBankFile)}) {
        PresetFile p;
        std::string error;
        ASSERT_TRUE(pwformats::ReadPresetFile(file.data(), file.size(), p, error)) << error;
        EXPECT_EQ(p.chunk, kChunk) << file.size();
    }
    // The chunk size still has to meet the end of the file.
    for (const Bytes& file : {Join({unsized(kProgramFile), {0}}),
                              Bytes(kProgramFile.begin(), kProgramFile.end() - 1)}) {
        // One file has 6 bytes after its header and the other 4, while the chunk size field says 5
        // in both.
        Bytes cut = unsized(file);
        PresetFile p;
        std::string error;
        EXPECT_FALSE(pwformats::ReadPresetFile(cut.data(), cut.size(), p, error)) << cut.size();
        EXPECT_NE(error.find("its chunk size field says 5 bytes"), std::string::npos) << error;
    }
}

TEST(PresetFile, RefusesDamagedAndForeignFiles)
{
    // Overwrites bytes in place and keeps the length, so the part must fit within b from at
    // onwards.
    auto with = [](Bytes b, std::size_t at, const Bytes& part) {
        std::copy(part.begin(), part.end(), b.begin() + static_cast<std::ptrdiff_t>(at));
        return b;
    };
    const Bytes longer = Join({kProgramFile, {0}});
    // Offsets 8 and 12 hold the kind and the format version. The chunk size sits in the last 4
    // header bytes, at 56 in a program and 156 in a bank. It is read as signed, so 0xFFFFFFFF is
    // reported as -1. In the chunk size cases the file's size field still agrees with the length,
    // so that earlier check cannot be what refuses them.
    struct Case {
        const char* what;
        Bytes bytes;
        std::string message;
    } cases[] = {
        {"wrong magic", with(kProgramFile, 0, Text("RIFF")),
         "not a VST preset file (it does not begin with \"CcnK\")"},
        {"empty", {}, "not a VST preset file"},
        {"parameter program", with(kProgramFile, 8, Text("FxCk")),
         "a program of parameter values (\"FxCk\"); only presets holding a chunk can be loaded"},
        {"parameter bank", with(kBankFile, 8, Text("FxBk")),
         "a bank of parameter values (\"FxBk\")"},
        {"unknown kind", with(kProgramFile, 8, Text("ABCD")), "an unknown kind of preset \"ABCD\""},
        {"truncated header", Bytes(kBankFile.begin(), kBankFile.begin() + 100),
         "truncated: a bank file has a header of 160 bytes, this file holds 100"},
        {"truncated chunk", Bytes(kProgramFile.begin(), kProgramFile.end() - 1),
         "its size field says 57 bytes follow it, the file holds 56"},
        {"extra byte", longer, "its size field says 57 bytes follow it, the file holds 58"},
        {"chunk size too large", with(kProgramFile, 56, Be32(6)),
         "its chunk size field says 6 bytes, the file holds 5 after the header"},
        {"chunk size negative", with(kBankFile, 156, Be32(0xFFFFFFFF)),
         "its chunk size field says -1 bytes"},
        {"program format 2", with(kProgramFile, 12, Be32(2)),
         "format version 2 of a program file is not supported"},
        {"bank format 3", with(kBankFile, 12, Be32(3)),
         "format version 3 of a bank file is not supported"},
    };
    for (const Case& c : cases) {
        PresetFile p;
        std::string error;
        EXPECT_FALSE(pwformats::ReadPresetFile(c.bytes.data(), c.bytes.size(), p, error)) << c.what;
        EXPECT_NE(error.find(c.message), std::string::npos) << c.what << ": " << error;
    }
}
