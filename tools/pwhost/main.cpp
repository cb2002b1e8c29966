// pwhost: loads a plug-in the way a host does and runs one mode on it.
#include <cstdio>
#include <cstring>
#include <string>
#include <sys/stat.h>

#include "plugin/Identity.h"
#include "tools/pwhost/Modes.h"

namespace {

struct Mode {
    const char* flag;
    const char* help;
    int (*run)(pwtest::TestHost&, AEffect*);
};

// One line per mode; each mode lives in a file of its own.
constexpr Mode kModes[] = {
    {"--info", "identity, capabilities, programs and parameters", pwhost::RunInfo},
    {"--demo", "plays trigger notes at 120 BPM and prints the MIDI sent back", pwhost::RunDemo},
};

int Usage(const char* self)
{
    std::fprintf(stderr, "usage: %s PLUGIN.so MODE\nmodes:\n", self);
    for (const Mode& m : kModes) std::fprintf(stderr, "  %-10s %s\n", m.flag, m.help);
    return 2;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 3) return Usage(argv[0]);
    const char* path = argv[1];
    const Mode* mode = nullptr;
    for (const Mode& m : kModes)
        if (std::strcmp(argv[2], m.flag) == 0) mode = &m;
    if (!mode) return Usage(argv[0]);

    struct stat info;
    if (stat(path, &info) != 0 || !S_ISREG(info.st_mode)) {
        std::fprintf(stderr, "pwhost: %s: no such file\n", path);
        return 1;
    }

    pwtest::HostConfig config;
    config.vendor = std::string(Identity::ProductName) + " developers";
    config.product = "pwhost";
    config.vendorVersion = 1;
    config.canDo = {{"sendVstEvents", 1}, {"sendVstMidiEvent", 1}, {"receiveVstEvents", 1},
                    {"receiveVstMidiEvent", 1}, {"sizeWindow", 1}};
    pwtest::TestHost host(config);
    // dlopen takes a bare name as a library to search for; keep it a path.
    std::string file = std::strchr(path, '/') ? path : std::string("./") + path;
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
    if (effect->magic != kEffectMagic) {
        std::fprintf(stderr, "pwhost: %s: the entry point returned no VST effect\n", path);
        return 1;
    }
    int code = mode->run(host, effect);
    host.Close(effect);
    return code;
}
