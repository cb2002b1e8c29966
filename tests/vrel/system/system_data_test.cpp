// The requirements probe read from fixture files instead of the kernel's.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <unistd.h>

#include "testing/StderrCapture.h"
#include "vrel/system/SSystemData.h"

using vrel::system::SOperatingSystemData;
using vrel::system::SProcessorData;
using vrel::system::SSystemData;

namespace {

// A file in a fresh temporary folder, removed with the fixture.
class Fixtures : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A writable array, because mkdtemp puts the real name in place of the X characters.
        char name[] = "/tmp/pw-probe-XXXXXX";
        ASSERT_NE(mkdtemp(name), nullptr);
        folder = name;
    }
    void TearDown() override
    {
        // The files go first, since rmdir removes only an empty folder. A name written several
        // times is listed several times, and the extra unlink calls just fail.
        for (const std::string& f : files) unlink(f.c_str());
        rmdir(folder.c_str());
    }
    const char* Write(const std::string& name, const std::string& content)
    {
        files.push_back(folder + "/" + name);
        // Opening for writing empties an existing file, so a loop over cases can use one name
        // again and again.
        std::FILE* f = std::fopen(files.back().c_str(), "wb");
        std::fwrite(content.data(), 1, content.size(), f);
        std::fclose(f);
        return files.back().c_str();
    }
    // Nothing creates this file, so opening it fails. The name is returned by value, and a test
    // must keep it in a variable for as long as a path points into it.
    std::string Missing() const { return folder + "/missing"; }

    std::string folder;
    std::vector<std::string> files;
};

// Contains none of the names searched for, so the flags found come from what a case appends.
const std::string kCpuHeader
    = "processor\t: 0\nvendor_id\t: GenuineIntel\nmodel name\t: Test CPU\n";

} // namespace

using ProcessorRead = Fixtures;

// Bit 1 stands for mmx and bit 2 for sse; sse2 and 3dnow share bits 4 and 8. As substrings, sse4_1
// counts as sse and mmxext as mmx. In the last case 2045 spaces and mmx fill exactly 2048 bytes,
// so the sse behind them is not seen.
TEST_F(ProcessorRead, FlagsAreSubstringsOfTheFirst2048Bytes)
{
    struct Case {
        std::string content;
        int flags;
    } cases[] = {
        {kCpuHeader + "flags\t\t: fpu mmx sse sse2 3dnow\n", 0xf},
        {kCpuHeader + "flags\t\t: fpu mmx\n", 0x1},
        {kCpuHeader + "flags\t\t: fpu mmx sse4_1\n", 0x3},
        {kCpuHeader + "flags\t\t: fpu mmxext\n", 0x1},
        {kCpuHeader + "flags\t\t: fpu\n", 0},
        {kCpuHeader + std::string(2048, ' ') + "flags\t\t: fpu mmx sse sse2\n", 0},
        {std::string(2045, ' ') + "mmx sse", 0x1},
    };
    for (const Case& c : cases) {
        SProcessorData cpu;
        cpu.path = Write("cpuinfo", c.content);
        // Starts with every bit set, so a flag that is merely added to and never cleared makes the
        // case fail.
        cpu.flags = 0xff;
        EXPECT_TRUE(cpu.QueryRegistry());
        EXPECT_EQ(cpu.flags, c.flags)
            << c.content.substr(c.content.size() > 60 ? c.content.size() - 40 : 0);
    }
}

// The messages name /proc/cpuinfo whichever path was read, and both failures return false.
TEST_F(ProcessorRead, MissingOrEmptyFileIsReportedAndClearsFlags)
{
    struct Case {
        bool create;
        const char* message;
    } cases[] = {
        {false, "Error: Reading /proc/cpuinfo failed (not found)."},
        {true, "Error: Reading /proc/cpuinfo failed (no data)."},
    };
    for (const Case& c : cases) {
        SProcessorData cpu;
        std::string missing = Missing();
        cpu.path = c.create ? Write("empty", "") : missing.c_str();
        cpu.flags = 0xf;
        pwtest::StderrCapture err;
        EXPECT_FALSE(cpu.QueryRegistry());
        EXPECT_EQ(cpu.flags, 0);
        EXPECT_EQ(err.Text(), c.message);
    }
}

using KernelRead = Fixtures;

// The release is read as a decimal number that must be above 2.4. So 2.4.20 counts as 2.4 and
// fails, while 2.41 passes as 2.41. Text without a number fails as well.
TEST_F(KernelRead, ReleaseNewerThan24Passes)
{
    struct Case {
        std::string release;
        bool ok;
    } cases[] = {
        {"2.6.32\n", true},
        {"2.4.20\n", false},
        {"2.2.19\n", false},
        {"10.1\n", true},
        {"2.5.0\n", true},
        {"2.4\n", false},
        {"6.1.0-13-amd64\n", true},
        {"2.41\n", true},
        {"garbage\n", false},
        // 0 or 4096 bytes are not looked at.
        {"", true},
        {std::string(4096, '1'), true},
    };
    for (const Case& c : cases) {
        SOperatingSystemData os;
        os.paths[SOperatingSystemData::kOsType] = Write("ostype", "Linux\n");
        os.paths[SOperatingSystemData::kOsRelease] = Write("osrelease", c.release);
        os.paths[SOperatingSystemData::kVersion] = Write("version", "#1 SMP\n");
        // The query succeeds for an old kernel too; the verdict is in kernelOk alone.
        EXPECT_TRUE(os.QueryFeatures());
        EXPECT_EQ(os.kernelOk, c.ok) << c.release.substr(0, 20);
    }
}

TEST_F(KernelRead, MissingFilesAreSkipped)
{
    SOperatingSystemData os;
    std::string missing = Missing();
    // Taken by reference, so that the assignment changes the entries in os.paths and not a copy.
    for (const char*& path : os.paths) path = missing.c_str();
    pwtest::StderrCapture err;
    EXPECT_TRUE(os.QueryFeatures());
    // A release that can't be read doesn't count against the kernel, and unlike a missing cpuinfo
    // it prints nothing.
    EXPECT_TRUE(os.kernelOk);
    EXPECT_EQ(err.Text(), "");
}

TEST_F(KernelRead, ReleaseIsReadWithoutTheLocale)
{
    // A host running with a decimal comma must still read 2.6 as 2.6.
    const char* previous = setlocale(LC_NUMERIC, nullptr);
    // Copied because later setlocale calls may overwrite the string that previous points to.
    std::string saved = previous ? previous : "C";
    // A failed setlocale changes nothing, so skipping here leaves no locale to restore.
    if (!setlocale(LC_NUMERIC, "de_DE.UTF-8") && !setlocale(LC_NUMERIC, "fr_FR.UTF-8"))
        GTEST_SKIP() << "no locale with a decimal comma installed";
    SOperatingSystemData os;
    // With a decimal comma, a reading that follows the locale would stop at the point, get 2 and
    // fail against 2.4.
    os.paths[SOperatingSystemData::kOsRelease] = Write("osrelease", "2.6.32\n");
    std::string missing = Missing();
    os.paths[SOperatingSystemData::kOsType] = os.paths[SOperatingSystemData::kVersion]
        = missing.c_str();
    os.QueryFeatures();
    // The locale belongs to the whole process, so it is put back for the tests that follow.
    setlocale(LC_NUMERIC, saved.c_str());
    EXPECT_TRUE(os.kernelOk);
}

using SystemProbe = Fixtures;

// A kernel of 2.4 or a processor without mmx fails all three questions, whatever else is there.
// The flags "mmx sse2" also satisfy the SSE question, because sse is found inside sse2.
TEST_F(SystemProbe, QualifiesNeedsTheKernelAndMmx)
{
    struct Case {
        const char* flags;
        const char* release;
        bool minimum, withSSE, withSSE2;
    } cases[] = {
        {"mmx", "2.6.32", true, false, false},      {"mmx sse", "2.6.32", true, true, false},
        {"mmx sse2", "2.6.32", true, true, true},   {"mmx sse sse2", "2.4.20", false, false, false},
        {"sse sse2", "6.1.0", false, false, false},
    };
    for (const Case& c : cases) {
        SSystemData sd;
        sd.cpu.path = Write("cpuinfo", kCpuHeader + "flags\t\t: fpu " + c.flags + "\n");
        sd.os.paths[SOperatingSystemData::kOsRelease] = Write("osrelease",
                                                              std::string(c.release) + "\n");
        // Qualifies answers from what these calls have stored, so they have to come first.
        sd.getOSInfos();
        sd.getCPUInfos();
        sd.getDisplayInfos();
        EXPECT_EQ(sd.Qualifies(false, false), c.minimum) << c.flags << " / " << c.release;
        EXPECT_EQ(sd.Qualifies(true, false), c.withSSE) << c.flags << " / " << c.release;
        EXPECT_EQ(sd.Qualifies(false, true), c.withSSE2) << c.flags << " / " << c.release;
        EXPECT_NE(sd.display, nullptr);
    }
}

TEST_F(SystemProbe, StartsWithNothingKnown)
{
    SSystemData sd;
    EXPECT_FALSE(sd.hasMMX || sd.hasSSE || sd.hasSSE2 || sd.has3DNow || sd.osOk);
    EXPECT_EQ(sd.display, nullptr);
    // Before any of the queries has run, even the minimum is refused.
    EXPECT_FALSE(sd.Qualifies(false, false));
}
