// The Debian package: Depends covers every library its objects need, lintian finds nothing, and it installs and loads on a minimal Debian 12.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "tests/ardour/ChildProcess.h"

namespace fs = std::filesystem;

namespace {

// Builds the Debian package with CPack and examines it with the system's own tools, run as child
// processes whose exit code and output are checked. Pack puts the package into a WorkFolder, which
// is removed when the test ends. The dependency test unpacks it, asks readelf which libraries its
// ELF files need and dpkg which packages hold them, and compares those names with the Depends
// field. Other tests run lintian, read the licence and changelog, and install the package in a
// fresh Debian root. The C locale here matters because that output is searched for fixed English
// text.
const std::vector<std::string> Environment = {"PATH=/usr/sbin:/usr/bin:/sbin:/bin", "LC_ALL=C",
                                              "DEBIAN_FRONTEND=noninteractive"};

// The time limit is in seconds; packing, lintian and the Debian root pass longer ones than the
// default.
pwtest::ChildOutcome RunTool(const std::vector<std::string>& argv, int seconds = 120)
{
    return pwtest::RunChild(argv, Environment, std::chrono::seconds(seconds));
}

bool Has(const std::string& text, const std::string& part)
{
    return text.find(part) != std::string::npos;
}

// A file that cannot be opened gives an empty string, so callers notice it by the text they fail
// to find.
std::string Contents(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// The package names of a Depends field, without versions or architectures;
// each alternative of "a | b" counts.
std::set<std::string> DependsNames(const std::string& depends)
{
    std::set<std::string> names;
    std::string item;
    std::istringstream in(depends);
    while (std::getline(in, item, ',')) {
        std::istringstream alternatives(item);
        std::string one;
        while (std::getline(alternatives, one, '|')) {
            const auto begin = one.find_first_not_of(' ');
            if (begin == std::string::npos) continue;
            // The name ends at a blank, a bracket or a colon: " libx11-xcb1 (>= 2:1.8.4)" gives
            // "libx11-xcb1", and "libc6:i386" gives "libc6". With none of them the rest of the
            // item is the name.
            const auto end = one.find_first_of(" (:", begin);
            names.insert(one.substr(begin, end == std::string::npos ? end : end - begin));
        }
    }
    return names;
}

// The packages of `needed` that `depends` does not name, in order, joined by ", ".
std::string MissingFromDepends(const std::string& depends, const std::vector<std::string>& needed)
{
    // Whole names are compared, so "libxcb1-dev" does not stand for "libxcb1". A missing package
    // that occurs twice in `needed` is also listed twice.
    const std::set<std::string> names = DependsNames(depends);
    std::string missing;
    for (const std::string& p : needed)
        if (!names.count(p)) missing += (missing.empty() ? "" : ", ") + p;
    return missing;
}

// A temporary folder below the build's test folder, removed at the end.
class WorkFolder {
public:
    // mkdtemp writes the real name over the six X's. The path is set only when that worked, so an
    // empty path means there is no folder, and tests check for it before going on.
    WorkFolder()
    {
        std::string pattern = std::string(PW_WORK_DIR) + "/work-XXXXXX";
        if (mkdtemp(pattern.data())) path = pattern;
    }
    ~WorkFolder()
    {
        // With an error code remove_all reports failures without throwing for them, which a
        // destructor must not let out. The check on the path skips a folder that was never made.
        std::error_code ignored;
        if (!path.empty()) fs::remove_all(path, ignored);
    }
    const fs::path& Path() const { return path; }

private:
    fs::path path;
};

// Packs this build's package into `out` and returns its path (empty on failure).
fs::path Pack(const fs::path& out)
{
    pwtest::ChildOutcome pack = RunTool({PW_CPACK_COMMAND, "--config", PW_CPACK_CONFIG, "-B", out},
                                        300);
    EXPECT_EQ(pack.code, 0) << pwtest::Tail(pack.output);
    // The name is put together from the build's version and architecture, so a package that CPack
    // names differently counts as not made.
    fs::path deb = out / ("pulsewalk_" PW_VERSION "_" PW_PACKAGE_ARCH ".deb");
    EXPECT_TRUE(fs::exists(deb)) << pwtest::Tail(pack.output);
    // A function that returns a value cannot use ASSERT, so the empty path tells the caller to
    // stop.
    return fs::exists(deb) ? deb : fs::path();
}

// Returns the first line of the field's value. A leading "Depends: " is cut off if the tool
// printed one, so either form of output gives the same result.
std::string Field(const fs::path& deb, const char* field)
{
    pwtest::ChildOutcome f = RunTool({"/usr/bin/dpkg-deb", "-f", deb, field});
    EXPECT_EQ(f.code, 0) << f.output;
    std::string value = f.output.substr(0, f.output.find('\n'));
    const std::string prefix = std::string(field) + ": ";
    return value.rfind(prefix, 0) == 0 ? value.substr(prefix.size()) : value;
}

// The shared libraries an ELF object asks for (its NEEDED entries).
std::vector<std::string> NeededLibraries(const fs::path& object)
{
    pwtest::ChildOutcome elf = RunTool({"/usr/bin/readelf", "-d", "-W", object});
    EXPECT_EQ(elf.code, 0) << elf.output;
    std::vector<std::string> needed;
    std::istringstream in(elf.output);
    for (std::string line; std::getline(in, line);) {
        // A line such as "(NEEDED) Shared library: [libX11.so.6]" yields the name between the
        // brackets; other entries of the dynamic section are passed over.
        if (!Has(line, "(NEEDED)")) continue;
        const auto open = line.find('[');
        const auto close = line.find(']', open);
        if (open != std::string::npos && close != std::string::npos)
            needed.push_back(line.substr(open + 1, close - open - 1));
    }
    return needed;
}

// The installed package of this build's architecture that holds `soname`,
// as dpkg knows it ("libx11-6:i386: /usr/lib/i386-linux-gnu/libX11.so.6"),
// or "" when none does.
std::string OwnerOf(const std::string& soname, std::string& owner)
{
    // dpkg knows a file by the path its package lists, which can be below /lib or /usr/lib even
    // where both are the same folder, so several places are tried and the first with an owner
    // wins.
    for (const char* dir : {"/lib/" PW_MULTIARCH, "/usr/lib/" PW_MULTIARCH, "/lib64", "/lib"}) {
        pwtest::ChildOutcome s = RunTool({"/usr/bin/dpkg", "-S", std::string(dir) + "/" + soname});
        if (s.code != 0) continue;
        owner = s.output.substr(0, s.output.find('\n'));
        // Cuts "libx11-6:i386: /usr/lib/..." down to "libx11-6"; a comma ends the first name when
        // several packages share the path. `owner` keeps the full line for the caller's
        // architecture check.
        return owner.substr(0, owner.find_first_of(":,"));
    }
    return "";
}

bool IsElf(const fs::path& path)
{
    // The literal is in two pieces because E is a hex digit: written as one, the escape \x7f would
    // take the E in as well.
    return Contents(path).rfind("\x7f"
                                "ELF",
                                0)
           == 0;
}

} // namespace

TEST(DependsCheck, NamesTheNeededPackagesThatDependsLeavesOut)
{
    struct DependsCase {
        const char* depends;
        std::vector<std::string> needed;
        const char* missing;
    };
    const std::vector<std::string> xcb = {"libc6", "libx11-6", "libx11-xcb1", "libxcb1"};
    // The rows cover plain names, versions, an architecture with alternatives, a name that merely
    // begins like the needed one, and an empty field.
    const DependsCase cases[] = {
        // The list that once shipped: the X connection libraries are missing.
        {"libc6, libstdc++6, libgcc-s1, libx11-6, libxext6, libxinerama1, libxpm4, libxmu6", xcb,
         "libx11-xcb1, libxcb1"},
        {"libc6 (>= 2.34), libx11-6, libx11-xcb1 (>= 2:1.8.4), libxcb1", xcb, ""},
        {"libc6:i386, libx11-6 | libx11-xcb1, libxcb1", xcb, ""},
        {"libxcb1-dev, libc6, libx11-6, libx11-xcb1", xcb, "libxcb1"},
        {"", {"libc6"}, "libc6"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(MissingFromDepends(c.depends, c.needed), c.missing) << c.depends;
}

TEST(DebianPackage, DependsNamesThePackageOfEveryLibraryItsObjectsNeed)
{
    WorkFolder work;
    ASSERT_FALSE(work.Path().empty());
    const fs::path deb = Pack(work.Path());
    ASSERT_FALSE(deb.empty());
    const fs::path root = work.Path() / "root";
    // Unpacks the files without installing them, so the system and its package database stay as
    // they are.
    ASSERT_EQ(RunTool({"/usr/bin/dpkg", "-x", deb, root}).code, 0);

    std::vector<std::string> needed;
    // Counted so that a package with no ELF file at all fails below, where an empty list of needed
    // packages would otherwise match any Depends.
    int objects = 0;
    for (const fs::directory_entry& e : fs::recursive_directory_iterator(root)) {
        if (!e.is_regular_file() || !IsElf(e.path())) continue;
        ++objects;
        for (const std::string& soname : NeededLibraries(e.path())) {
            std::string owner;
            const std::string package = OwnerOf(soname, owner);
            ASSERT_NE(package, "") << e.path() << " needs " << soname
                                   << ", which no installed " PW_PACKAGE_ARCH " package holds";
            // The library of the package's own architecture, not the build machine's.
            if (Has(owner, ":") && owner.find(':') < owner.find(": ")) {
                // Reached only if the first colon comes before the first ": ", as in
                // "libx11-6:i386: /usr/...". In "libc6: /lib/..." both are at the same place, so
                // the line names no architecture to check.
                EXPECT_TRUE(Has(owner, package + ":" PW_PACKAGE_ARCH)) << owner;
            }
            // A package is added once for each library that needs it; repeats do no harm when
            // Depends names it.
            needed.push_back(package);
        }
    }
    EXPECT_GE(objects, 1) << "the plug-in at least";
    EXPECT_EQ(MissingFromDepends(Field(deb, "Depends"), needed), "")
        << "Depends: " << Field(deb, "Depends");
}

TEST(DebianPackage, LintianFindsNoErrorOrWarning)
{
    WorkFolder work;
    ASSERT_FALSE(work.Path().empty());
    const fs::path deb = Pack(work.Path());
    ASSERT_FALSE(deb.empty());
    // Without --fail-on the exit code would not depend on warnings, and it is checked below.
    pwtest::ChildOutcome lint = RunTool({"/usr/bin/lintian", "--fail-on", "error,warning", deb},
                                        300);
    std::string findings;
    std::istringstream in(lint.output);
    for (std::string line; std::getline(in, line);)
        if (line.rfind("E: ", 0) == 0 || line.rfind("W: ", 0) == 0) findings += line + "\n";
    // Comes before the exit code, so a failure shows just the lines for errors and warnings first.
    EXPECT_EQ(findings, "");
    EXPECT_EQ(lint.code, 0) << lint.output;
}

TEST(DebianPackage, CarriesTheLicenceAndTheChangelogOfThisVersion)
{
    WorkFolder work;
    ASSERT_FALSE(work.Path().empty());
    const fs::path deb = Pack(work.Path());
    ASSERT_FALSE(deb.empty());
    EXPECT_EQ(Field(deb, "Maintainer"), "Pulsewalk developers <dev@pulsewalk.org>");
    const fs::path root = work.Path() / "root";
    ASSERT_EQ(RunTool({"/usr/bin/dpkg", "-x", deb, root}).code, 0);
    const fs::path doc = root / "usr/share/doc/pulsewalk";

    const std::string copyright = Contents(doc / "copyright");
    EXPECT_TRUE(Has(copyright, "License: Expat\n")) << copyright;
    // Every line of the licence's terms, indented as the format wants.
    std::istringstream licence(Contents(PW_LICENSE));
    for (std::string line; std::getline(licence, line);)
        if (!line.empty() && line != "MIT License" && line.rfind("Copyright", 0) != 0) {
            // The newlines on both sides make the whole line count, with exactly one blank before
            // it; a longer line that merely contains the text does not match.
            EXPECT_TRUE(Has(copyright, "\n " + line + "\n")) << line;
        }

    pwtest::ChildOutcome log = RunTool({"/usr/bin/zcat", doc / "changelog.gz"});
    ASSERT_EQ(log.code, 0) << log.output;
    // The first line of a Debian changelog describes the newest entry, so it must carry the
    // version being built.
    EXPECT_EQ(log.output.substr(0, log.output.find('\n')),
              "pulsewalk (" PW_VERSION ") stable; urgency=medium");
}

TEST(MinimalDebian, InstallsTheAmd64PackageAndLoadsThePlugin)
{
    // The cheap conditions come first, so a machine that cannot run this test skips it before
    // anything is packed or downloaded.
    if (std::string(PW_PACKAGE_ARCH) != "amd64") GTEST_SKIP() << "the amd64 package only";
    if (geteuid() != 0) GTEST_SKIP() << "debootstrap and chroot need root";
    for (const char* tool : {"/usr/sbin/debootstrap", "/usr/sbin/chroot", "/usr/bin/unshare"})
        if (!fs::exists(tool)) GTEST_SKIP() << tool << " is not installed";
    // Tries the mount namespace itself, because even root may be denied one, for example inside a
    // container.
    if (RunTool({"/usr/bin/unshare", "--mount", "/bin/true"}).code != 0)
        GTEST_SKIP() << "this machine cannot make a mount namespace for debootstrap";
    WorkFolder work;
    ASSERT_FALSE(work.Path().empty());
    const fs::path deb = Pack(work.Path());
    ASSERT_FALSE(deb.empty());

    // Every mount that debootstrap and the chroot make lives in a mount
    // namespace of their own, gone with them, so the root is removed as
    // plain files however the run ends.
    const fs::path root = work.Path() / "bookworm";
    pwtest::ChildOutcome boot = RunTool({"/usr/bin/unshare", "--mount", "--propagation", "private",
                                         "/usr/sbin/debootstrap", "--variant=minbase", "bookworm",
                                         root, "http://deb.debian.org/debian"},
                                        480);
    // Only messages that point to an unreachable mirror lead to a skip; another failure of
    // debootstrap reaches the assertion below and fails the test.
    if (boot.code != 0
        && (Has(boot.output, "Failed getting release file") || Has(boot.output, "Couldn't download")
            || Has(boot.output, "Failure resolving") || Has(boot.output, "Could not resolve")
            || Has(boot.output, "unable to resolve")))
        GTEST_SKIP() << "Debian's mirror cannot be reached:\n" << pwtest::Tail(boot.output, 5);
    ASSERT_EQ(boot.code, 0) << pwtest::Tail(boot.output);

    // Inside the chroot only files below the new root can be seen, so the package is copied in
    // first.
    fs::copy_file(deb, root / "tmp" / deb.filename());
    // Given a path, apt-get installs that file and fetches what its Depends names. Leaving out
    // recommended packages means that a library named only there would be missing when the plug-in
    // loads.
    pwtest::ChildOutcome install = RunTool({"/usr/bin/unshare", "--mount", "--propagation",
                                            "private", "/usr/sbin/chroot", root, "apt-get",
                                            "install", "-y", "-q", "--no-install-recommends",
                                            "/tmp/" + deb.filename().string()},
                                           300);
    ASSERT_EQ(install.code, 0) << pwtest::Tail(install.output);

    // The package's own pwhost when it ships one, else this build's.
    std::string pwhost = "/usr/bin/pwhost";
    if (!fs::exists(root / "usr/bin/pwhost")) {
        pwhost = "/usr/local/bin/pwhost";
        fs::copy_file(PW_PWHOST_PATH, root / "usr/local/bin/pwhost");
    }
    // The plug-in reads /proc at start-up; a private one for the chroot.
    pwtest::ChildOutcome info = RunTool({"/usr/bin/unshare", "--fork", "--pid", "--mount",
                                         "--mount-proc=" + (root / "proc").string(),
                                         "/usr/sbin/chroot", root, pwhost,
                                         "/usr/lib/vst/pulsewalk.so", "--info"});
    EXPECT_EQ(info.code, 0) << info.output;
    EXPECT_TRUE(Has(info.output, "Name:        Pulsewalk\n")) << info.output;
    // The blank after the version ends the match, so a longer number that begins with the same
    // digits does not pass.
    EXPECT_TRUE(Has(info.output, "Version:     " PW_VERSION " ")) << info.output;
}
