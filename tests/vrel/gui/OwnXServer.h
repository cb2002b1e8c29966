// An X server of a chosen shape (Xvfb, or Xephyr nested in one), started and stopped by a test itself.
#pragma once

#include <string>
#include <sys/types.h>

#include <X11/Xlib.h>

namespace pwtest {

class OwnXServer {
public:
    // args: the server's options, e.g. "-screen 0 1920x1080x24". A nested
    // server (Xephyr) shows itself on the server named by host.
    explicit OwnXServer(const std::string& args, const char* program = "Xvfb",
                        const std::string& host = "");
    // On the display ":number" (a server that took the place of one gone),
    // or none when that number is taken.
    OwnXServer(const std::string& args, int number);
    ~OwnXServer();
    // The N of ":N"; -1 when the server did not start.
    int Number() const { return number; }
    OwnXServer(const OwnXServer&) = delete;
    OwnXServer& operator=(const OwnXServer&) = delete;

    // ":N", or empty when the server did not start.
    const std::string& Name() const { return name; }
    // A new connection to it (the caller closes it), or null.
    Display* Open() const;

private:
    void Start(const std::string& args, const char* program, const std::string& host, int number);

    pid_t pid = -1;
    std::string name;
    int number = -1;
};

} // namespace pwtest
