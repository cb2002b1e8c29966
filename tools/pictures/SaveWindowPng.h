// Saves an X window as a PNG through xwd and convert, for the tools that show a person what was painted.
#pragma once

#include <string>
#include <sys/wait.h>
#include <unistd.h>

#include <X11/Xlib.h>

namespace pwtest {

// Runs a program with fixed arguments, no shell involved.
inline bool RunProgram(const char* const argv[])
{
    pid_t pid = fork();
    if (pid == 0) {
        execvp(argv[0], const_cast<char* const*>(argv));
        _exit(127);
    }
    int status = 0;
    return pid > 0 && waitpid(pid, &status, 0) == pid && WIFEXITED(status)
           && WEXITSTATUS(status) == 0;
}

// The window's dump goes to a scratch file beside the PNG, removed afterwards.
inline bool SaveWindowPng(Window w, const std::string& png)
{
    const std::string xwdFile = png + ".xwd";
    const std::string id = std::to_string(w);
    const char* const xwd[] = {"xwd",  "-silent",       "-id",  id.c_str(),
                               "-out", xwdFile.c_str(), nullptr};
    const char* const convert[] = {"convert", xwdFile.c_str(), png.c_str(), nullptr};
    const bool saved = RunProgram(xwd) && RunProgram(convert);
    unlink(xwdFile.c_str());
    return saved;
}

} // namespace pwtest
