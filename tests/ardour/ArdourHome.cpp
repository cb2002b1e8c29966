/*
 * Makes a private folder tree under /tmp, points a child's home, cache, configuration and plug-in
 * path variables into it, and runs the scanner or a Lua script there through RunChild. The
 * constructor builds the tree and the destructor deletes it, so results have to be read while the
 * object lives. Scan relies on Environment: it looks for the cache file below the folder that the
 * child was given as XDG_CACHE_HOME.
 */
#include "tests/ardour/ArdourHome.h"

#include <cstdlib>
#include <fstream>
#include <regex>
#include <sstream>
#include <stdexcept>
#include <unistd.h>

namespace fs = std::filesystem;

namespace pwtest {

namespace {

const fs::path ArdourLibDir = PW_ARDOUR_LIB_DIR;
// Built from ArdourLibDir, so it has to stay below it: globals of one file are initialised in the
// order they are written.
const fs::path Scanner = ArdourLibDir / "ardour-vst-scanner";
const fs::path LuaSession = PW_ARDOUR_LUA;

std::string ReadFile(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The attributes of the first element `tag` in an XML text.
void ReadAttributes(const std::string& xml, const std::string& tag,
                    std::map<std::string, std::string>& into)
{
    // The space after the name keeps a longer tag that only begins with `tag` from matching.
    std::size_t start = xml.find("<" + tag + " ");
    if (start == std::string::npos) return;
    std::size_t end = xml.find('>', start);
    std::string element = xml.substr(start, end - start);
    // Takes name="value" pairs, so id="7" becomes into["id"] = "7". Values are kept as written,
    // with XML entities not decoded.
    static const std::regex attribute(R"(([A-Za-z_]+)="([^"]*)\")");
    for (std::sregex_iterator it(element.begin(), element.end(), attribute), last; it != last; ++it)
        into[(*it)[1]] = (*it)[2];
}

} // namespace

ArdourHome::ArdourHome()
{
    // mkdtemp writes the final name over the six X, so this must be a writable array and not a
    // pointer to a literal.
    char pattern[] = "/tmp/pw-ardour-XXXXXX";
    if (!mkdtemp(pattern)) throw std::runtime_error("cannot make a folder under /tmp");
    root = pattern;
    for (const char* sub : {"home", "config/ardour7/scripts", "cache", "data", "tmp", "vst"})
        fs::create_directories(root / sub);
}

ArdourHome::~ArdourHome()
{
    // With an error code a failed removal is ignored; an exception leaving a destructor would end
    // the test program.
    std::error_code ignored;
    if (!root.empty()) fs::remove_all(root, ignored);
}

std::vector<std::string> ArdourHome::Environment(const std::vector<std::string>& extra) const
{
    std::vector<std::string> env = {
        "PATH=/usr/bin:/bin",
        "LC_ALL=C",
        // Without DISPLAY the plug-in would try :0, which may be a desktop or
        // another test's server; a name that is no display fails at once.
        "DISPLAY=no-display",
        "HOME=" + (root / "home").string(),
        "XDG_CONFIG_HOME=" + (root / "config").string(),
        "XDG_CACHE_HOME=" + (root / "cache").string(),
        "XDG_DATA_HOME=" + (root / "data").string(),
        "TMPDIR=" + (root / "tmp").string(),
        // Only our folder: no plug-in of the machine is scanned or loaded.
        "LXVST_PATH=" + (root / "vst").string(),
        "VST_PATH=" + (root / "vst").string(),
    };
    env.insert(env.end(), extra.begin(), extra.end());
    return env;
}

fs::path ArdourHome::Place(const fs::path& plugin, const fs::path& folder) const
{
    fs::create_directories(folder);
    fs::path copy = folder / plugin.filename();
    fs::copy_file(plugin, copy, fs::copy_options::overwrite_existing);
    // Copied at second 100 and scanned within it, binary and cache would tie; dated to second 90,
    // the binary is clearly the older.
    fs::last_write_time(copy, fs::file_time_type::clock::now() - std::chrono::seconds(10));
    return copy;
}

ArdourScan ArdourHome::Scan(const fs::path& plugin) const
{
    ArdourScan scan;
    scan.run = RunChild({Scanner.string(), "-f", "-v", plugin.string()},
                        Environment({"LD_LIBRARY_PATH=" + ArdourLibDir.string()}),
                        std::chrono::seconds(30));
    // The error code turns a missing cache folder into an empty loop, so a scan that wrote nothing
    // returns with an empty cacheFile.
    std::error_code error;
    for (const fs::directory_entry& entry : fs::directory_iterator(Cache() / "vst", error)) {
        if (entry.path().extension() != ".v2i") continue;
        std::string xml = ReadFile(entry.path());
        if (xml.find("binary=\"" + plugin.string() + "\"") == std::string::npos) continue;
        scan.cacheFile = entry.path();
        // Both elements fill one map; where they share an attribute name, the value from VST2Info
        // stays.
        ReadAttributes(xml, "VST2Cache", scan.info);
        ReadAttributes(xml, "VST2Info", scan.info);
    }
    return scan;
}

ChildOutcome ArdourHome::Lua(const fs::path& script, const std::vector<std::string>& extra,
                             std::chrono::seconds timeout) const
{
    return RunChild({LuaSession.string(), script.string()}, Environment(extra), timeout);
}

std::string MissingArdourPrograms()
{
    for (const fs::path& program : {Scanner, LuaSession})
        if (access(program.c_str(), X_OK) != 0)
            return program.string() + " is missing: run tools/install-deps.sh";
    return "";
}

} // namespace pwtest
