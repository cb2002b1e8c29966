// pwhost: loads a plug-in the way a host does and runs steps on one instance, in order.
#include <cstdio>
#include <cstring>
#include <string>
#include <sys/stat.h>
#include <vector>

#include "pwhost/Modes.h"

namespace {

// One row of the mode table, used for parsing, help and dispatch. A row sets either `run` or
// `runWith`; main calls `run` when it is not null and `runWith` otherwise, so a row with neither
// would call a null pointer.
struct Mode {
    const char* flag;
    const char* help;
    int (*run)(pwhost::PluginHost&, AEffect*);
    // Steps with arguments, named in `arguments` (one word each), or using
    // what earlier steps set.
    int (*runWith)(pwhost::Session&, const pwhost::Arguments&) = nullptr;
    // More than help text: the number of words here is how many command line words the mode
    // consumes. "IN.mid OUT.mid" makes --render take two.
    const char* arguments = "";
    // A setting of the next --render: one with no --render after it changes nothing.
    bool rendersOnly = false;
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
    {"--rate", "the sample rate of the --render after it (default 44100)", nullptr, pwhost::RunRate,
     "HZ", true},
    {"--block", "the block size of the --render after it (default 512)", nullptr, pwhost::RunBlock,
     "FRAMES", true},
    {"--render", "plays a MIDI file through the plug-in and writes the MIDI it sends", nullptr,
     pwhost::RunRender, "IN.mid OUT.mid"},
};

int ArgumentCount(const Mode& m)
{
    int n = 0;
    // Counts word starts, a non-space at the beginning or after a space. Testing for the beginning
    // first keeps p[-1] inside the string; an empty string gives 0.
    for (const char* p = m.arguments; *p; ++p)
        if (*p != ' ' && (p == m.arguments || p[-1] == ' ')) ++n;
    return n;
}

void PrintUsage(FILE* to, const char* self)
{
    std::fprintf(to,
                 "usage: %s PLUGIN.so MODE [MODE...]\n"
                 "       %s --help | --version\n"
                 "modes, run in order on one instance:\n",
                 self, self);
    for (const Mode& m : kModes) {
        std::string synopsis = std::string(m.flag) + (*m.arguments ? " " : "") + m.arguments;
        std::fprintf(to, "  %-30s %s\n", synopsis.c_str(), m.help);
    }
}

// Exit code 2 stands for a command line mistake; main returns 1 when the plug-in file cannot be
// used.
int Refuse(const char* self, const std::string& why)
{
    std::fprintf(stderr, "pwhost: %s\n", why.c_str());
    PrintUsage(stderr, self);
    return 2;
}

// --help and --version answer on their own, wherever a mode may stand.
bool Answered(const char* argument, const char* self, int& code)
{
    if (std::strcmp(argument, "--help") == 0 || std::strcmp(argument, "-h") == 0) {
        PrintUsage(stdout, self);
        code = 0;
        return true;
    }
    if (std::strcmp(argument, "--version") == 0) {
        std::printf("pwhost %s\n", PW_PRODUCT_VERSION);
        code = 0;
        return true;
    }
    return false;
}

// Points into the constant mode table, which outlives every step.
struct Step {
    const Mode* mode;
    pwhost::Arguments arguments;
};

} // namespace

// The whole command line is parsed and checked before the plug-in is loaded, so a mistake in the
// last word stops the run before the first step. The exit code is 0, 1 or 2 as above, or whatever
// a failing step returned.
int main(int argc, char** argv)
{
    const char* self = argv[0];
    int code = 0;
    // Comes before the count check, as --help alone has neither a plug-in nor a mode.
    if (argc >= 2 && Answered(argv[1], self, code)) return code;
    if (argc < 3) return Refuse(self, argc < 2 ? "no plug-in given" : "no mode given");
    const char* path = argv[1];
    std::vector<Step> steps;
    // Advances by a flag and its arguments together: --render at 2 moves i to 5. Argument words
    // are taken unseen, so "--load --help" names a file called --help.
    for (int i = 2; i < argc;) {
        if (Answered(argv[i], self, code)) return code;
        const Mode* mode = nullptr;
        for (const Mode& m : kModes)
            if (std::strcmp(argv[i], m.flag) == 0) mode = &m;
        if (!mode) return Refuse(self, std::string("unknown option \"") + argv[i] + "\"");
        const int count = ArgumentCount(*mode);
        // argc - i - 1 words remain after the flag. With --render and a single file that is 1,
        // below the 2 needed.
        if (argc - i - 1 < count)
            return Refuse(self, std::string(mode->flag) + " needs " + mode->arguments);
        steps.push_back({mode, pwhost::Arguments(argv + i + 1, argv + i + 1 + count)});
        i += 1 + count;
    }
    // A setting that no later step reads would be dropped without a word.
    for (std::size_t k = steps.size(); k-- > 0;) {
        // The walk goes backwards, with the decrement in the condition because k is unsigned. For
        // "--rate 48000 --render a.mid b.mid --block 64" it refuses --block at once; --rate alone
        // would pass, having a render after it.
        if (!steps[k].mode->rendersOnly) continue;
        bool used = false;
        for (std::size_t later = k + 1; later < steps.size(); ++later)
            used = used || steps[later].mode->runWith == pwhost::RunRender;
        if (!used)
            return Refuse(self,
                          std::string(steps[k].mode->flag) + " " + steps[k].arguments[0]
                              + " comes after the last --render; it sets the --render after it");
    }
    // Caught before any step writes a file: a render over its own input
    // would lose the input.
    for (const Step& step : steps) {
        // The parser has made sure that a render step holds both words, input first and output
        // second.
        if (step.mode->runWith != pwhost::RunRender) continue;
        if (pwhost::SameFile(step.arguments[0], step.arguments[1]))
            return Refuse(self, "--render " + step.arguments[0] + " " + step.arguments[1]
                                    + ": the output is the input file; it would be overwritten");
    }

    struct stat info;
    // stat follows symbolic links, so a link to a plug-in passes the type checks below as its
    // target.
    if (stat(path, &info) != 0) {
        std::fprintf(stderr, "pwhost: %s: no such file\n", path);
        return 1;
    }
    if (S_ISDIR(info.st_mode)) {
        std::fprintf(stderr, "pwhost: %s: a directory, not a plug-in file\n", path);
        return 1;
    }
    if (!S_ISREG(info.st_mode)) {
        std::fprintf(stderr, "pwhost: %s: not a regular file\n", path);
        return 1;
    }

    pwhost::PluginHost host;
    // dlopen takes a bare name as a library to search for; keep it a path.
    std::string file = std::strchr(path, '/') ? path : std::string("./") + path;
    if (!host.Load(file)) {
        // Tells a library that opened but exports no entry point from one that could not be
        // opened; only the second has a loader message to print.
        if (host.Failure() == pwhost::PluginHost::LoadFailure::NoEntryPoint)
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
    // A non-null result is not proof of an effect, since any exported "main" can serve as the
    // entry point. The magic number is compared before any step uses the pointer.
    if (effect->magic != kEffectMagic) {
        std::fprintf(stderr, "pwhost: %s: the entry point returned no VST effect\n", path);
        return 1;
    }
    // One session serves all steps, which is how --rate and --block reach a later --render.
    pwhost::Session session{host, effect};
    for (const Step& step : steps) {
        code = step.mode->run ? step.mode->run(host, effect)
                              : step.mode->runWith(session, step.arguments);
        // The first failing step ends the run and its code becomes the exit code. The loop is left
        // with a break, not a return, so that the effect is still closed.
        if (code != 0) break;
    }
    host.Close(effect);
    return code;
}
