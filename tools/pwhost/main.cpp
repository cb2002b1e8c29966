// pwhost: loads a plug-in the way a host does and runs steps on one instance, in order.
#include <cstdio>
#include <cstring>
#include <string>
#include <sys/stat.h>
#include <vector>

#include "plugin/Identity.h"
#include "tools/pwhost/Modes.h"

namespace {

// An entry sets either run or runWith, and main takes run when it is not null. The words in
// arguments are more than help text: their number decides how many words of the command line the
// step consumes.
struct Mode {
    const char* flag;
    const char* help;
    int (*run)(pwtest::TestHost&, AEffect*);
    // Steps with arguments, named in `arguments` (one word each), or using
    // what earlier steps set.
    int (*runWith)(pwhost::Session&, const pwhost::Arguments&) = nullptr;
    const char* arguments = "";
};

// One line per mode; each mode lives in a file of its own.
constexpr Mode kModes[] = {
    {"--info", "identity, capabilities, programs and parameters", pwhost::RunInfo},
    {"--demo", "plays trigger notes at 120 BPM and prints the MIDI sent back", pwhost::RunDemo},
    {"--editor", "opens the editor and plays the demo live until its window is closed",
     pwhost::RunEditor},
    {"--set", "sets a parameter, by name or index, to a value from 0 to 1", nullptr, pwhost::RunSet,
     "PARAMETER=VALUE"},
    {"--program", "selects program N (0 is the first)", nullptr, pwhost::RunProgram, "N"},
    {"--load", "loads a program file (.fxp) into the current program, or a bank file (.fxb)",
     nullptr, pwhost::RunLoad, "FILE"},
    {"--save-preset", "writes the current program as a program file", nullptr,
     pwhost::RunSavePreset, "FILE.fxp"},
    {"--save-bank", "writes every program as a bank file", nullptr, pwhost::RunSaveBank,
     "FILE.fxb"},
    {"--rate", "the sample rate of --render (default 44100)", nullptr, pwhost::RunRate, "HZ"},
    {"--block", "the block size of --render (default 512)", nullptr, pwhost::RunBlock, "FRAMES"},
    {"--render", "plays a MIDI file through the plug-in and writes the MIDI it sends", nullptr,
     pwhost::RunRender, "IN.mid OUT.mid"},
};

int ArgumentCount(const Mode& m)
{
    int n = 0;
    // Counts the starts of words: "IN.mid OUT.mid" gives 2 and "" gives 0. The test for the first
    // character comes before p[-1], so nothing in front of the string is read.
    for (const char* p = m.arguments; *p; ++p)
        if (*p != ' ' && (p == m.arguments || p[-1] == ' ')) ++n;
    return n;
}

// Returns the exit code for a wrong command line, so that main can return the call itself.
int Usage(const char* self)
{
    std::fprintf(
        stderr, "usage: %s PLUGIN.so MODE [MODE...]\nmodes, run in order on one instance:\n", self);
    for (const Mode& m : kModes) {
        std::string synopsis = std::string(m.flag) + (*m.arguments ? " " : "") + m.arguments;
        std::fprintf(stderr, "  %-30s %s\n", synopsis.c_str(), m.help);
    }
    return 2;
}

// The pointer refers to an entry of kModes, which lives as long as the program.
struct Step {
    const Mode* mode;
    pwhost::Arguments arguments;
};

} // namespace

// Reads the whole command line into steps before it touches the plug-in, so a misspelt last mode
// stops the run before the first step has changed or written anything.
int main(int argc, char** argv)
{
    if (argc < 3) return Usage(argv[0]);
    const char* path = argv[1];
    std::vector<Step> steps;
    for (int i = 2; i < argc;) {
        const Mode* mode = nullptr;
        for (const Mode& m : kModes)
            if (std::strcmp(argv[i], m.flag) == 0) mode = &m;
        if (!mode) return Usage(argv[0]);
        const int count = ArgumentCount(*mode);
        // argc - i - 1 is the number of words left after the flag.
        if (argc - i - 1 < count) {
            std::fprintf(stderr, "pwhost: %s needs %s\n", mode->flag, mode->arguments);
            return Usage(argv[0]);
        }
        steps.push_back({mode, pwhost::Arguments(argv + i + 1, argv + i + 1 + count)});
        // Moves past the flag and its arguments: --render at 2 takes words 3 and 4, and the next
        // flag is expected at 5. Arguments go by position alone, so a file name that looks like a
        // flag is still taken as a file name.
        i += 1 + count;
    }

    struct stat info;
    // stat follows symbolic links, so a link to a plug-in passes, while a directory is turned away
    // before any attempt to load it.
    if (stat(path, &info) != 0 || !S_ISREG(info.st_mode)) {
        std::fprintf(stderr, "pwhost: %s: no such file\n", path);
        return 1;
    }

    pwtest::HostConfig config;
    config.vendor = std::string(Identity::ProductName) + " developers";
    config.product = "pwhost";
    config.vendorVersion = 1;
    config.canDo = {{"sendVstEvents", 1},
                    {"sendVstMidiEvent", 1},
                    {"receiveVstEvents", 1},
                    {"receiveVstMidiEvent", 1},
                    {"sizeWindow", 1}};
    pwtest::TestHost host(config);
    // dlopen takes a bare name as a library to search for; keep it a path.
    std::string file = std::strchr(path, '/') ? path : std::string("./") + path;
    // The two failures get messages of their own: a library that loaded but exports no entry
    // point, and a file the loader rejected, where host.Error() supplies the reason.
    if (!host.Load(file)) {
        if (host.Failure() == pwtest::TestHost::LoadFailure::NoEntryPoint)
            std::fprintf(stderr, "pwhost: %s: no VST entry point (VSTPluginMain or main)\n", path);
        else
            std::fprintf(stderr, "pwhost: %s: not a loadable shared object: %s\n", path,
                         host.Error().c_str());
        return 1;
    }
    AEffect* effect = host.Instantiate();
    if (!effect) {
        std::fprintf(stderr, "pwhost: %s: the plug-in refused to load\n", path);
        return 1;
    }
    // The fields and function pointers of an AEffect mean something only under this magic number,
    // so it is tested before any step uses them, and this path returns without calling Close.
    if (effect->magic != kEffectMagic) {
        std::fprintf(stderr, "pwhost: %s: the entry point returned no VST effect\n", path);
        return 1;
    }
    // One session serves all steps, which is how a rate or block size set by one step reaches a
    // later one.
    pwhost::Session session{host, effect};
    int code = 0;
    // The first step that fails ends the run and its code becomes the exit code. The loop is left
    // with break, not return, so that the effect is still closed.
    for (const Step& step : steps) {
        code = step.mode->run ? step.mode->run(host, effect)
                              : step.mode->runWith(session, step.arguments);
        if (code != 0) break;
    }
    host.Close(effect);
    return code;
}
