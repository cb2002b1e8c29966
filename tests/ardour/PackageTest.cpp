// cmake --install and the Debian package that cpack makes: what they install (both plug-ins), and that Ardour finds it.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>

#include "tests/ardour/ArdourHome.h"
#include "tests/ardour/ArdourScanExpect.h"

namespace fs = std::filesystem;

namespace {

// Reads the raw bytes; a file that cannot be opened gives an empty text.
std::string Contents(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

std::vector<fs::path> FilesUnder(const fs::path& root)
{
    std::vector<fs::path> files;
    for (const fs::directory_entry& e : fs::recursive_directory_iterator(root))
        if (!e.is_directory()) files.push_back(e.path());
    // Directory iteration has no defined order, so both lists are sorted before they are compared.
    std::sort(files.begin(), files.end());
    return files;
}

// What an install under `prefix` holds, and all that `root` holds: the VST 2
// plug-in in lib/vst and the LV2 bundle in lib/lv2, each file as built.
void ExpectInstalled(const fs::path& root, const fs::path& prefix)
{
    std::vector<fs::path> expected = {prefix / "lib/vst/pulsewalk.so"};
    // Compared inside EXPECT_TRUE, so a mismatch does not print two whole binaries.
    EXPECT_TRUE(Contents(expected[0]) == Contents(PW_PLUGIN_PATH)) << "not the built plug-in";
    const fs::path bundle = prefix / "lib/lv2/pulsewalk.lv2";
    for (const fs::path& built : FilesUnder(PW_LV2_BUNDLE)) {
        // Only the file name is kept, so the installed bundle is expected to be flat.
        expected.push_back(bundle / built.filename());
        EXPECT_TRUE(Contents(expected.back()) == Contents(built)) << "not as built: " << built;
    }
    // The VST 2 path went in first, but lib/lv2 sorts before lib/vst.
    std::sort(expected.begin(), expected.end());
    // Whole lists are compared, so an extra file fails the test just as a missing one does.
    EXPECT_EQ(FilesUnder(root), expected);
}

// A program that cannot start or runs past the 120 seconds leaves the code at -1, so the callers'
// check for 0 covers those cases too.
pwtest::ChildOutcome Tool(const std::vector<std::string>& argv, const pwtest::ArdourHome& home)
{
    return pwtest::RunChild(argv, home.Environment(), std::chrono::seconds(120));
}

} // namespace

TEST(DebianPackage, InstallsThePluginWhereArdourFindsIt)
{
    ASSERT_EQ(pwtest::MissingArdourPrograms(), "");
    pwtest::ArdourHome home;
    fs::path out = home.Root() / "package";
    fs::create_directories(out);

    pwtest::ChildOutcome pack = Tool(
        {PW_CPACK_COMMAND, "--config", PW_CPACK_CONFIG, "-B", out.string()}, home);
    ASSERT_EQ(pack.code, 0) << pwtest::Tail(pack.output);
    // PW_VERSION is a string literal joined in by the compiler: "1.2.3" would give
    // pulsewalk_1.2.3_amd64.deb.
    fs::path deb = out / ("pulsewalk_" PW_VERSION "_amd64.deb");
    ASSERT_TRUE(fs::exists(deb)) << pwtest::Tail(pack.output);

    pwtest::ChildOutcome fields = Tool(
        {"/usr/bin/dpkg-deb", "-f", deb.string(), "Package", "Version", "Architecture"}, home);
    // The output includes standard error, so even a warning from dpkg-deb fails this comparison.
    EXPECT_EQ(fields.output, "Package: pulsewalk\nVersion: " PW_VERSION "\nArchitecture: amd64\n");

    fs::path root = home.Root() / "root";
    // -x only extracts the files, so nothing is installed on the machine and no root rights are
    // needed.
    pwtest::ChildOutcome unpack = Tool({"/usr/bin/dpkg", "-x", deb.string(), root.string()}, home);
    ASSERT_EQ(unpack.code, 0) << unpack.output;

    // The two plug-ins, as built, are the files of the package.
    fs::path plugin = root / "usr/lib/vst/pulsewalk.so";
    ExpectInstalled(root, root / "usr");

    // The scanner gets the unpacked copy, not the one in the build folder.
    pwtest::ExpectPulsewalkFound(home.Scan(plugin), plugin);
}

TEST(CmakeInstall, PutsThePluginsIntoTheVstAndLv2FoldersOfThePrefix)
{
    pwtest::ArdourHome home;
    fs::path prefix = home.Root() / "prefix";
    // --prefix replaces the configured prefix, which keeps the install inside the temporary home.
    pwtest::ChildOutcome install = Tool(
        {PW_CMAKE_COMMAND, "--install", PW_BUILD_DIR, "--prefix", prefix.string()}, home);
    ASSERT_EQ(install.code, 0) << install.output;

    // The prefix is also the root here, so any file outside the two plug-in folders fails the
    // test.
    ExpectInstalled(prefix, prefix);
}
