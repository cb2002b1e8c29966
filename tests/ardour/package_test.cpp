// cmake --install and the Debian package that cpack makes: what they install, and that Ardour finds it.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>

#include "tests/ardour/ArdourHome.h"
#include "tests/ardour/ArdourScanExpect.h"

namespace fs = std::filesystem;

namespace {

// Reads the whole file in binary, so the result can be compared byte for byte. A path that cannot
// be opened gives an empty string, not an error.
std::string Contents(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Runs the program in the environment of the test's own home, for at most 120 seconds. The exit
// code is not judged here; callers check it.
pwtest::ChildOutcome Tool(const std::vector<std::string>& argv, const pwtest::ArdourHome& home)
{
    return pwtest::RunChild(argv, home.Environment(), std::chrono::seconds(120));
}

// Directory iteration has no fixed order, so both the found and the expected list pass through
// here before they are compared.
std::vector<fs::path> Sorted(std::vector<fs::path> paths)
{
    std::sort(paths.begin(), paths.end());
    return paths;
}

// Directories are left out, so an empty one goes unnoticed. The paths still begin with `root`, and
// a root that does not exist throws.
std::vector<fs::path> FilesBelow(const fs::path& root)
{
    std::vector<fs::path> files;
    for (const fs::directory_entry& e : fs::recursive_directory_iterator(root))
        if (!e.is_directory()) files.push_back(e.path());
    return Sorted(files);
}

// What cmake --install puts into `prefix`, relative to it.
std::vector<fs::path> InstalledFiles(const pwtest::ArdourHome& home, const fs::path& prefix)
{
    pwtest::ChildOutcome install = Tool(
        {PW_CMAKE_COMMAND, "--install", PW_BUILD_DIR, "--prefix", prefix.string()}, home);
    // An expectation, not an assertion: ASSERT_EQ returns without a value, which a function with a
    // result cannot do.
    EXPECT_EQ(install.code, 0) << install.output;
    std::vector<fs::path> files;
    // For example <prefix>/bin/pwhost becomes bin/pwhost.
    for (const fs::path& f : FilesBelow(prefix)) files.push_back(f.lexically_relative(prefix));
    return files;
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
    // With PW_VERSION "1.2.3" this would be pulsewalk_1.2.3_amd64.deb.
    fs::path deb = out / ("pulsewalk_" PW_VERSION "_amd64.deb");
    ASSERT_TRUE(fs::exists(deb)) << pwtest::Tail(pack.output);

    pwtest::ChildOutcome fields = Tool(
        {"/usr/bin/dpkg-deb", "-f", deb.string(), "Package", "Version", "Architecture"}, home);
    EXPECT_EQ(fields.output, "Package: pulsewalk\nVersion: " PW_VERSION "\nArchitecture: amd64\n");

    fs::path root = home.Root() / "root";
    // Only unpacks the files: nothing is installed on the machine and no root rights are needed.
    pwtest::ChildOutcome unpack = Tool({"/usr/bin/dpkg", "-x", deb.string(), root.string()}, home);
    ASSERT_EQ(unpack.code, 0) << unpack.output;

    // What cmake --install installs, below /usr, and the two documents
    // Debian asks for; the plug-in is the built one, stripped.
    fs::path plugin = root / "usr/lib/vst/pulsewalk.so";
    // The rest of the list comes from a real install into a second folder, so
    // share/man/man1/pwhost.1 is expected as usr/share/man/man1/pwhost.1.gz.
    std::vector<fs::path> expected = {root / "usr/share/doc/pulsewalk/changelog.gz",
                                      root / "usr/share/doc/pulsewalk/copyright"};
    // Manual pages go in compressed, as Debian wants them.
    for (const fs::path& f : InstalledFiles(home, home.Root() / "prefix"))
        expected.push_back(
            root / "usr"
            / (f.string().starts_with("share/man/") ? f.string() + ".gz" : f.string()));
    // Equality both ways: a file too many in the package fails as well as a missing one.
    EXPECT_EQ(FilesBelow(root), Sorted(expected));
    fs::path stripped = home.Root() / "stripped.so";
    ASSERT_EQ(Tool({"/usr/bin/strip", "-o", stripped.string(), PW_PLUGIN_PATH}, home).code, 0);
    // EXPECT_TRUE on the comparison, so that a failure does not print two whole binaries.
    EXPECT_TRUE(Contents(plugin) == Contents(stripped)) << "not the built plug-in, stripped";

    pwtest::ExpectPulsewalkFound(home.Scan(plugin), plugin);
}

TEST(CmakeInstall, PutsThePluginsIntoTheVstAndLv2FoldersOfThePrefix)
{
    // Used for its scratch folder and environment only; no Ardour program runs in this test.
    pwtest::ArdourHome home;
    fs::path prefix = home.Root() / "prefix";
    std::vector<fs::path> expected = {"bin/pwhost", "lib/vst/pulsewalk.so",
                                      "share/man/man1/pwhost.1"};
    for (const char* example :
         {"filter-sweep.fxp", "mod-wheel-up-down.fxp", "program-walk.fxp", "triggers.mid"})
        expected.push_back(fs::path("share/pulsewalk/presets") / example);
    // The LV2 bundle, each file as built.
    const fs::path bundle = "lib/lv2/pulsewalk.lv2";
    // Only the file name is kept, so this expects a flat bundle without subfolders.
    for (const fs::path& built : FilesBelow(PW_LV2_BUNDLE))
        expected.push_back(bundle / built.filename());
    // InstalledFiles does the installing, so this must come before the content checks below.
    EXPECT_EQ(InstalledFiles(home, prefix), Sorted(expected));
    EXPECT_TRUE(Contents(prefix / "lib/vst/pulsewalk.so") == Contents(PW_PLUGIN_PATH));
    for (const fs::path& built : FilesBelow(PW_LV2_BUNDLE))
        EXPECT_TRUE(Contents(prefix / bundle / built.filename()) == Contents(built))
            << "not as built: " << built;
}
