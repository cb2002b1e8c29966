// pwhost --load, --save-preset and --save-bank: VST preset files holding the plug-in's chunks.
#include <cstdio>
#include <cstring>

#include "pwhost/formats/FileBytes.h"
#include "pwhost/formats/PresetFile.h"
#include "plugin/Identity.h"
#include "plugin/VSTPluginProgramBank.h"
#include "pwhost/Modes.h"

namespace pwhost {

namespace {

using pwformats::PresetFile;

// The current program's name, as long as a program file holds (27
// characters). The interface hands out 23; Pulsewalk's program record keeps
// more, at its start, so its own chunk gives the whole name.
std::string ProgramName(Session& s)
{
    // Stays the answer when the chunk below cannot be read as a Pulsewalk program.
    std::string name = s.host.Text(s.effect, effGetProgramName);
    void* data = nullptr;
    // The record's layout is known only for this plug-in, so the id, the chunk flag and the exact
    // size must all match before its first bytes are taken as a name. Index 1 asks for the current
    // program, not the bank.
    if (s.effect->uniqueID == Identity::UniqueId && (s.effect->flags & effFlagsProgramChunks)
        && s.host.Dispatch(s.effect, effGetChunk, 1, 0, &data) == sizeof(VSTPluginProgram)
        && data) {
        const char* stored = static_cast<const char*>(data);
        // Bounded by the field, so a name that fills it without a NUL is not read past its end.
        name.assign(stored, strnlen(stored, VSTPluginProgram::NameSize));
    }
    // Leaves room for the NUL in the file's field: a longer name is cut to 27 characters.
    return name.substr(0, PresetFile::NameSize - 1);
}

// Serves both kinds of file; the kind decides which chunk is asked for, what `count` means and
// whether a name or a program index goes with it. The file is written only after the plug-in has
// given a chunk.
int Save(Session& s, const std::string& path, PresetFile::Kind kind)
{
    const bool program = kind == PresetFile::Kind::Program;
    if (!(s.effect->flags & effFlagsProgramChunks)) {
        std::fprintf(stderr, "pwhost: %s: the plug-in keeps no chunks to save\n", path.c_str());
        return 1;
    }
    void* data = nullptr;
    // The answer is the size, and the plug-in points `data` at bytes of its own; zero bytes count
    // as a failure below.
    const intptr size = s.host.Dispatch(s.effect, effGetChunk, program ? 1 : 0, 0, &data);
    if (size <= 0 || !data) {
        std::fprintf(stderr, "pwhost: %s: the plug-in gave no chunk\n", path.c_str());
        return 1;
    }
    PresetFile preset;
    preset.kind = kind;
    preset.pluginId = s.effect->uniqueID;
    preset.pluginVersion = s.effect->version;
    // A program file counts parameters, a bank file counts programs.
    preset.count = program ? s.effect->numParams : s.effect->numPrograms;
    const auto* bytes = static_cast<const std::uint8_t*>(data);
    // Copied before ProgramName runs: that asks for a chunk again, and the plug-in may reuse its
    // buffer for it.
    preset.chunk.assign(bytes, bytes + size);
    const auto current = static_cast<std::int32_t>(s.host.Dispatch(s.effect, effGetProgram));
    if (program)
        preset.programName = ProgramName(s);
    else
        preset.currentProgram = current;

    std::string error;
    if (!pwformats::WriteFileBytes(path, pwformats::WritePresetFile(preset), error)) {
        std::fprintf(stderr, "pwhost: %s: %s\n", path.c_str(), error.c_str());
        return 1;
    }
    if (program)
        std::printf("saved program %d \"%s\" (a chunk of %ld bytes) to %s\n", current,
                    preset.programName.c_str(), static_cast<long>(size), path.c_str());
    else
        std::printf("saved the bank of %d programs (a chunk of %ld bytes) to %s\n", preset.count,
                    static_cast<long>(size), path.c_str());
    return 0;
}

} // namespace

// Reads and checks the whole file, its plug-in id and the chunk support before the plug-in is
// given anything, so a failure up to there leaves the instance as it was.
int RunLoad(Session& s, const Arguments& arguments)
{
    const std::string& path = arguments[0];
    std::vector<std::uint8_t> bytes;
    PresetFile preset;
    std::string error;
    if (!pwformats::ReadFileBytes(path, bytes, error)
        || !pwformats::ReadPresetFile(bytes.data(), bytes.size(), preset, error)) {
        std::fprintf(stderr, "pwhost: %s: %s\n", path.c_str(), error.c_str());
        return 1;
    }
    // A chunk means something only to the plug-in that made it, so the id must match; the version
    // is not compared.
    if (preset.pluginId != s.effect->uniqueID) {
        std::fprintf(
            stderr,
            "pwhost: %s: a preset for the plug-in '%s' (0x%08x), not for this one, '%s' (0x%08x)\n",
            path.c_str(), pwformats::FourCharText(preset.pluginId).c_str(),
            static_cast<unsigned>(preset.pluginId),
            pwformats::FourCharText(s.effect->uniqueID).c_str(),
            static_cast<unsigned>(s.effect->uniqueID));
        return 1;
    }
    if (!(s.effect->flags & effFlagsProgramChunks)) {
        std::fprintf(stderr, "pwhost: %s: the plug-in takes no chunks\n", path.c_str());
        return 1;
    }
    const bool program = preset.kind == PresetFile::Kind::Program;
    const auto size = static_cast<intptr>(preset.chunk.size());
    // The size travels as the value and the bytes as the pointer. Zero is taken as a refusal.
    if (!s.host.Dispatch(s.effect, effSetChunk, program ? 1 : 0, size, preset.chunk.data())) {
        std::fprintf(stderr, "pwhost: %s: the plug-in refused its chunk of %ld bytes\n",
                     path.c_str(), static_cast<long>(size));
        return 1;
    }
    if (program) {
        // The plug-in may keep another name than the file's header (its chunk's).
        std::printf("loaded \"%s\" from %s into program %ld\n", ProgramName(s).c_str(),
                    path.c_str(), static_cast<long>(s.host.Dispatch(s.effect, effGetProgram)));
        return 0;
    }
    // Loading the bank has selected the current program again already.
    if (preset.currentProgram >= 0 && preset.currentProgram < s.effect->numPrograms
        && preset.currentProgram != s.host.Dispatch(s.effect, effGetProgram))
        s.host.Dispatch(s.effect, effSetProgram, 0, preset.currentProgram);
    // Asks the plug-in which program is current, since the file's index may have been passed over:
    // with 16 programs, 15 is selected but 16 or -1 is ignored.
    std::printf("loaded the bank of %d programs from %s; program %ld is current\n", preset.count,
                path.c_str(), static_cast<long>(s.host.Dispatch(s.effect, effGetProgram)));
    return 0;
}

// Saves whichever program is current when the step runs, so a step that changes it has to come
// first.
int RunSavePreset(Session& s, const Arguments& arguments)
{
    return Save(s, arguments[0], PresetFile::Kind::Program);
}

// Takes all programs in one chunk and records the current index, which RunLoad selects again.
int RunSaveBank(Session& s, const Arguments& arguments)
{
    return Save(s, arguments[0], PresetFile::Kind::Bank);
}

} // namespace pwhost
