#include "tests/ardour/ChildProcess.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace pwtest {

namespace {

// The pointers borrow from `texts`, which must outlive the list; the closing null is what execve
// needs to find the end.
std::vector<char*> Pointers(const std::vector<std::string>& texts)
{
    std::vector<char*> list;
    for (const std::string& t : texts) list.push_back(const_cast<char*>(t.c_str()));
    list.push_back(nullptr);
    return list;
}

} // namespace

pid_t StartChild(const std::vector<std::string>& argv, const std::vector<std::string>& environment,
                 int out, bool termOnParentDeath)
{
    std::vector<char*> args = Pointers(argv);
    std::vector<char*> env = Pointers(environment);
    pid_t pid = fork();
    if (pid == 0) {
        setpgid(0, 0);
        if (termOnParentDeath) prctl(PR_SET_PDEATHSIG, SIGTERM);
        int in = open("/dev/null", O_RDONLY);
        dup2(in, 0);
        dup2(out, 1);
        dup2(out, 2);
        execve(args[0], args.data(), env.data());
        // Only async-signal-safe calls between fork and exec.
        const char failed[] = "cannot run the program\n";
        ssize_t ignored = write(2, failed, sizeof failed - 1);
        (void)ignored;
        _exit(127);
    }
    // Set from both sides, so that a kill of the group right after the fork finds it.
    if (pid > 0) setpgid(pid, pid);
    return pid;
}

ChildOutcome RunChild(const std::vector<std::string>& argv,
                      const std::vector<std::string>& environment,
                      std::chrono::milliseconds timeout)
{
    ChildOutcome outcome;
    // The output goes to an unlinked file rather than a pipe, so that a
    // chatty program never blocks on a full pipe while we wait for it.
    char path[] = "/tmp/pw-child-XXXXXX";
    int log = mkstemp(path);
    if (log < 0) return outcome;
    unlink(path);

    pid_t pid = StartChild(argv, environment, log, false);
    if (pid < 0) {
        close(log);
        return outcome;
    }
    outcome.started = true;

    const auto deadline = std::chrono::steady_clock::now() + timeout;
    int status = 0;
    for (;;) {
        pid_t done = waitpid(pid, &status, WNOHANG);
        if (done == pid) break;
        if (done < 0 && errno != EINTR) break;
        if (std::chrono::steady_clock::now() > deadline) {
            outcome.timedOut = true;
            kill(-pid, SIGKILL);
            waitpid(pid, &status, 0);
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    // Helpers the program left behind go with it.
    kill(-pid, SIGKILL);
    if (!outcome.timedOut && WIFEXITED(status)) outcome.code = WEXITSTATUS(status);

    lseek(log, 0, SEEK_SET);
    char buffer[4096];
    ssize_t n;
    while ((n = read(log, buffer, sizeof buffer)) > 0)
        outcome.output.append(buffer, std::size_t(n));
    close(log);
    return outcome;
}

std::string Tail(const std::string& output, int lines)
{
    std::size_t at = output.size();
    while (lines-- > 0 && at > 0) {
        // Searching from at - 1 passes over the newline found before. For "a", "b", "c" on three
        // lines and lines = 1, the result is the last newline and "c"; with too few newlines the
        // whole text is returned.
        std::size_t nl = output.rfind('\n', at - 1);
        if (nl == std::string::npos) return output;
        at = nl;
    }
    return output.substr(at);
}

} // namespace pwtest
