// Runs the built pwhost as a program, in a scratch folder of the test's own.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <sys/wait.h>
#include <vector>

namespace pwtest {

struct Outcome {
    int code;
    std::string output;
};

// Runs a shell command with standard error folded into the output.
inline Outcome RunCommand(const std::string& command)
{
    Outcome run{-1, ""};
    FILE* pipe = popen((command + " 2>&1").c_str(), "r");
    if (!pipe) return run;
    char buffer[4096];
    std::size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) run.output.append(buffer, n);
    int status = pclose(pipe);
    run.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

// Runs pwhost with standard error folded into the output.
inline Outcome Pwhost(const std::string& arguments)
{
    return RunCommand(std::string(PW_PWHOST_PATH) + " " + arguments);
}

inline bool Has(const std::string& text, const std::string& part)
{
    return text.find(part) != std::string::npos;
}

// A folder removed with everything in it when the test ends.
class ScratchFolder {
public:
    ScratchFolder()
    {
        char name[] = "/tmp/pw-pwhost-XXXXXX";
        if (mkdtemp(name)) path = name;
    }
    ~ScratchFolder()
    {
        std::error_code ignored;
        if (!path.empty()) std::filesystem::remove_all(path, ignored);
    }
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    std::string operator/(const std::string& name) const { return path + "/" + name; }
    // Every name in the folder.
    std::vector<std::string> Names() const
    {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(path))
            names.push_back(entry.path().filename().string());
        return names;
    }

private:
    std::string path;
};

inline std::vector<std::uint8_t> FileContents(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in),
                                     std::istreambuf_iterator<char>());
}

inline void WriteFile(const std::string& path, const std::vector<std::uint8_t>& bytes)
{
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
}

// Quoted for the shell: the scratch paths and parameter names hold no quotes.
inline std::string Quoted(const std::string& s)
{
    return "'" + s + "'";
}

} // namespace pwtest
