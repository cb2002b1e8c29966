// Runs an outside program with its own environment and a deadline, for the tests that drive Ardour.
#pragma once

#include <chrono>
#include <string>
#include <vector>

#include <sys/types.h>

namespace pwtest {

struct ChildOutcome {
    bool started = false;
    bool timedOut = false;
    // The exit code, or -1 when the program did not exit by itself.
    int code = -1;
    // Standard output and standard error together.
    std::string output;
};

// Forks `argv` with exactly `environment`, standard input from /dev/null,
// standard output and error into `out`, in a process group of its own; with
// `termOnParentDeath` it gets a SIGTERM when the test dies. The pid, or -1.
pid_t StartChild(const std::vector<std::string>& argv, const std::vector<std::string>& environment,
                 int out, bool termOnParentDeath);

// Starts `argv` with exactly `environment` (no variable of the test's own
// leaks in: no DISPLAY, no HOME), standard input from /dev/null, and kills
// its whole process group when it runs past `timeout`.
ChildOutcome RunChild(const std::vector<std::string>& argv,
                      const std::vector<std::string>& environment,
                      std::chrono::milliseconds timeout);

// The last lines of a program's output, for a failure message.
std::string Tail(const std::string& output, int lines = 40);

} // namespace pwtest
