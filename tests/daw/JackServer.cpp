#include "tests/daw/JackServer.h"

#include <cstdio>
#include <fstream>
#include <unistd.h>

#include "tests/ardour/ChildProcess.h"

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace pwtest {

namespace {

bool AnyJackdRunning()
{
    std::error_code error;
    for (const fs::directory_entry& entry : fs::directory_iterator("/proc", error)) {
        std::ifstream comm(entry.path() / "comm");
        std::string name;
        if (!std::getline(comm, name) || name != "jackd") continue;
        // A killed server not yet reaped holds nothing any more.
        std::ifstream stat(entry.path() / "stat");
        std::string line;
        std::getline(stat, line);
        const std::size_t end = line.rfind(')');
        if (end != std::string::npos && end + 2 < line.size() && line[end + 2] == 'Z') continue;
        return true;
    }
    return false;
}

} // namespace

std::string RemoveStaleJackMemory()
{
    if (AnyJackdRunning()) return "";
    std::string removed;
    std::error_code error;
    for (const fs::directory_entry& entry : fs::directory_iterator("/dev/shm", error)) {
        const std::string file = entry.path().filename().string();
        if (file == "jack-shm-registry" || file.rfind("jack_sem.", 0) == 0
            || file.rfind("jack_db-", 0) == 0) {
            std::error_code ignored;
            fs::remove_all(entry.path(), ignored);
            if (!ignored) removed += " " + file;
        }
    }
    return removed;
}

JackServer::JackServer(const fs::path& folder) : home(folder)
{
    static int count = 0;
    name = "pw-daw-" + std::to_string(getpid()) + "-" + std::to_string(++count);
    const std::string stale = RemoveStaleJackMemory();
    if (!stale.empty()) std::printf("stale JACK memory removed:%s\n", stale.c_str());
    std::vector<std::string> env = {"PATH=/usr/bin:/bin", "HOME=" + home.string(), "LC_ALL=C",
                                    // No D-Bus device reservation on a test machine.
                                    "JACK_NO_AUDIO_RESERVATION=1"};
    if (!server.Start({"/usr/bin/jackd", "--no-realtime", "-n", name, "-d", "dummy", "-r", "48000",
                       "-p", "1024"},
                      env, home / "jackd.log")) {
        error = "jackd did not start";
        return;
    }
    // A client that reaches the server proves it answers; each try has a
    // deadline of its own, as a broken registry makes clients hang.
    ChildOutcome probe;
    const bool answered = WaitUntil(
        [&] {
        if (!server.Running()) return true;
        probe = RunChild({"/usr/bin/jack_lsp", "-s", name}, ClientEnvironment(), 15s);
        return probe.code == 0;
        },
        90s);
    if (!server.Running())
        error = "jackd exited";
    else if (!answered)
        error = "jackd does not answer: " + Tail(probe.output);
    if (!error.empty() && !stale.empty()) error += " (stale entries removed:" + stale + ")";
}

JackServer::~JackServer()
{
    server.Stop(30s);
}

std::vector<std::string> JackServer::ClientEnvironment() const
{
    return {"PATH=/usr/bin:/bin", "HOME=" + home.string(), "LC_ALL=C",
            "JACK_DEFAULT_SERVER=" + name,
            // A client must not start a server of its own when ours is gone.
            "JACK_NO_START_SERVER=1"};
}

} // namespace pwtest
