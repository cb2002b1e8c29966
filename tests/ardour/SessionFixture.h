// What the Ardour session tests of both plug-in formats share: the stored program, its bank, the runs and their results.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/ardour/ArdourHome.h"
#include "testing/TestHost.h"

namespace pwtest::session {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;
using Event = std::array<int, 3>;

inline const fs::path LuaDir = PW_ARDOUR_LUA_DIR;

// The stored program: steps 0, 2, 3 and 4 send 10, 30, 50 and 70 (step 1 is
// off), forward and backward alternating, as controller 74 on MIDI channel 3,
// triggered by note 60. It does not reset on selection, so the step pointer
// that a saved session holds is where playing resumes.
inline constexpr int StepValues[16] = {11, 0, 31, 51, 71};
inline constexpr int TriggerNote = 60;
inline constexpr int Controller = 74;
inline constexpr int PlayModeFwBw = 2;
inline constexpr int OutputChannel = 3;
inline constexpr const char* ProgramName = "Ardour walk";

struct Built {
    Bytes fresh;   // the bank of a plug-in as it starts
    Bytes program; // the same with program 0 set as above
};

inline Bytes BankChunk(pwtest::TestHost& host, AEffect* effect)
{
    void* data = nullptr;
    intptr size = host.Dispatch(effect, effGetChunk, 0, 0, &data);
    if (size <= 0 || !data) return {};
    const auto* bytes = static_cast<const std::uint8_t*>(data);
    return Bytes(bytes, bytes + size);
}

// Builds the chunk through the plug-in itself, as its editor would set the
// program: steps through their parameters 30 to 45, the rest as a host does.
inline Built BuildBank()
{
    Built built;
    pwtest::TestHost host;
    if (!host.Load(PW_PLUGIN_PATH)) return built;
    AEffect* e = host.Instantiate();
    if (!e) return built;
    built.fresh = BankChunk(host, e);

    for (int k = 0; k < 16; ++k) host.SetParameter(e, 30 + k, float(StepValues[k]) / 128.0f);
    host.SetParameter(e, 1, 0.0f);                        // no reset on selection
    host.SetParameter(e, 5, 0.0f);                        // next step: the first
    host.SetParameter(e, 6, float(PlayModeFwBw) / 10.0f); // FW-BW
    host.SetParameter(e, 8, float(TriggerNote) / 127.0f); // trigger note
    host.SetParameter(e, 10, float(Controller) / 127.0f); // controller number
    host.SetParameter(e, 12 + OutputChannel - 1, 1.0f);   // channel 3 only
    char name[64];
    std::strcpy(name, ProgramName);
    host.Dispatch(e, effSetProgramName, 0, 0, name);
    built.program = BankChunk(host, e);
    host.Close(e);
    return built;
}

inline std::string ReadFile(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

inline std::vector<Event> ReadEvents(const fs::path& file)
{
    std::vector<Event> events;
    std::ifstream in(file);
    Event e;
    while (in >> e[0] >> e[1] >> e[2]) events.push_back(e);
    return events;
}

inline std::vector<Event> ControllerRun(std::initializer_list<int> values)
{
    std::vector<Event> events;
    for (int v : values) events.push_back({0xB0 | (OutputChannel - 1), Controller, v});
    return events;
}

struct Session {
    const pwtest::ArdourHome& home;
    fs::path dir = home.Root() / "session";
    fs::path results = home.Root() / "recorded.txt";

    pwtest::ChildOutcome Run(const char* script, std::vector<std::string> extra = {}) const
    {
        extra.push_back("PW_SESSION_DIR=" + dir.string());
        extra.push_back("PW_SESSION_NAME=pw");
        extra.push_back("PW_RESULT=" + results.string());
        return home.Lua(LuaDir / script, extra);
    }
};

inline void ExpectRan(const pwtest::ChildOutcome& run, const char* marker)
{
    ASSERT_TRUE(run.started);
    ASSERT_FALSE(run.timedOut) << pwtest::Tail(run.output);
    ASSERT_EQ(run.code, 0) << pwtest::Tail(run.output);
    ASSERT_NE(run.output.find(marker), std::string::npos) << pwtest::Tail(run.output);
}

} // namespace pwtest::session
