// A JACK server on the dummy backend under a name of its own, for a host that needs JACK.
#pragma once

#include <filesystem>
#include <string>

#include "tests/daw/HostUnderX.h"

namespace pwtest {

class JackServer {
public:
    // Starts jackd in `home` and waits until a client reaches it; Error() is
    // empty when it answers. Run under the ctest lock "jack": no two at once.
    explicit JackServer(const std::filesystem::path& home);
    // SIGTERM and a wait: a killed server leaves shared memory that makes
    // every later server and client hang.
    ~JackServer();
    JackServer(const JackServer&) = delete;
    JackServer& operator=(const JackServer&) = delete;

    const std::string& Name() const { return name; }
    const std::string& Error() const { return error; }
    std::string Output() const { return server.Output(); }
    // What a client needs to find this server and no other.
    std::vector<std::string> ClientEnvironment() const;

private:
    std::filesystem::path home;
    std::string name;
    std::string error;
    Spawned server;
};

// Removes what killed JACK servers left in /dev/shm, only while no jackd
// runs at all (a live server's entries are its own); says what it removed.
std::string RemoveStaleJackMemory();

} // namespace pwtest
