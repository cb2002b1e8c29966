/*
 * Runs an X server as a child process and holds it for the lifetime of one object. The public
 * constructors try up to five display numbers or take one given number, and both go through Start,
 * which forks, runs the program and waits on a pipe for its answer. The name stays empty until the
 * server has answered, and both the retry loop and Open go by that.
 */
#include "OwnXServer.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <vector>

#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

namespace pwtest {

namespace {

// A display number nobody uses: never :0, which clients without DISPLAY try.
int FreeDisplayNumber(int from)
{
    for (int n = from;; ++n) {
        char lock[64];
        char socket[64];
        std::snprintf(lock, sizeof lock, "/tmp/.X%d-lock", n);
        std::snprintf(socket, sizeof socket, "/tmp/.X11-unix/X%d", n);
        if (access(lock, F_OK) != 0 && access(socket, F_OK) != 0) return n;
    }
}

} // namespace

OwnXServer::OwnXServer(const std::string& args, const char* program, const std::string& host)
{
    // Process ids spread test programs over 600 to 899 (id 1234 starts at 634), and being static
    // the number moves on with every attempt.
    static int next = 600 + getpid() % 300;
    // Another server may take the number between the test and the start.
    for (int attempt = 0; attempt < 5 && name.empty(); ++attempt)
        Start(args, program, host, FreeDisplayNumber(next++));
}

OwnXServer::OwnXServer(const std::string& args, int number)
{
    Start(args, "Xvfb", "", number);
}

void OwnXServer::Start(const std::string& args, const char* program, const std::string& host,
                       int number)
{
    int fds[2];
    if (pipe(fds) != 0) return;
    char display[16];
    std::snprintf(display, sizeof display, ":%d", number);
    std::vector<std::string> words{program,     display, "-displayfd", std::to_string(fds[1]),
                                   "-nolisten", "tcp",   "-noreset"};
    std::istringstream in(args);
    for (std::string w; in >> w;) words.push_back(w);
    pid = fork();
    if (pid == 0) {
        close(fds[0]);
        std::vector<char*> argv;
        for (std::string& w : words) argv.push_back(w.data());
        argv.push_back(nullptr);
        if (!host.empty()) setenv("DISPLAY", host.c_str(), 1);
        if (!std::freopen("/dev/null", "w", stderr)) _exit(126);
        execvp(program, argv.data());
        // Reached only when the program could not be run. Ending here closes the pipe, so the
        // parent reads end of file instead of waiting.
        _exit(127);
    }
    // With the parent's own write end still open, a server that died without an answer would never
    // show as end of file.
    close(fds[1]);
    // The server writes its display number once it accepts connections.
    std::string answer;
    pollfd p{fds[0], POLLIN, 0};
    while (pid > 0 && poll(&p, 1, 10000) > 0) {
        char c;
        if (read(fds[0], &c, 1) != 1 || c == '\n') break;
        answer += c;
    }
    close(fds[0]);
    if (!answer.empty()) {
        name = display;
        this->number = number;
    } else if (pid > 0) {
        kill(pid, SIGTERM);
        waitpid(pid, nullptr, 0);
        pid = -1;
    }
}

OwnXServer::~OwnXServer()
{
    // A pid of -1 must not reach kill, which would then signal every process it may.
    if (pid > 0) {
        kill(pid, SIGTERM);
        waitpid(pid, nullptr, 0);
    }
}

Display* OwnXServer::Open() const
{
    return name.empty() ? nullptr : XOpenDisplay(name.c_str());
}

} // namespace pwtest
