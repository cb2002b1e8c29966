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

OwnXServer::OwnXServer(const std::string& args, const char* program, const std::string& host)
{
    int fds[2];
    if (pipe(fds) != 0)
        return;
    std::vector<std::string> words{program, "-displayfd", std::to_string(fds[1]), "-nolisten",
                                   "tcp", "-noreset"};
    std::istringstream in(args);
    for (std::string w; in >> w;)
        words.push_back(w);
    pid = fork();
    if (pid == 0) {
        close(fds[0]);
        std::vector<char*> argv;
        for (std::string& w : words)
            argv.push_back(w.data());
        argv.push_back(nullptr);
        if (!host.empty())
            setenv("DISPLAY", host.c_str(), 1);
        if (!std::freopen("/dev/null", "w", stderr))
            _exit(126);
        execvp(program, argv.data());
        _exit(127);
    }
    close(fds[1]);
    // The server writes its display number once it accepts connections.
    std::string number;
    pollfd p{fds[0], POLLIN, 0};
    while (pid > 0 && poll(&p, 1, 10000) > 0) {
        char c;
        if (read(fds[0], &c, 1) != 1 || c == '\n')
            break;
        number += c;
    }
    close(fds[0]);
    if (!number.empty())
        name = ":" + number;
}

OwnXServer::~OwnXServer()
{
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
