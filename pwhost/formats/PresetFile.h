// VST 2 preset files holding opaque chunks: one program (.fxp) or a bank (.fxb).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace pwformats {

// Every header field is a big-endian 32-bit integer. A program file: 'CcnK',
// the size of the rest, 'FPCh', format version 1, plug-in ID, plug-in version,
// parameter count, a 28-byte name, the chunk size, the chunk (60-byte header).
// A bank file: 'CcnK', size, 'FBCh', format version 1 or 2, ID, version,
// program count, 128 bytes (version 2: the current program, then zeros), the
// chunk size, the chunk (160-byte header).
struct PresetFile {
    enum class Kind { Program, Bank };
    static constexpr std::size_t ProgramHeaderSize = 60;
    static constexpr std::size_t BankHeaderSize = 160;
    static constexpr std::size_t NameSize = 28;

    Kind kind = Kind::Program;
    std::int32_t pluginId = 0;
    std::int32_t pluginVersion = 0;
    // Parameters (program file) or programs (bank file) of the plug-in.
    std::int32_t count = 0;
    // Program files: at most 27 characters are stored.
    std::string programName;
    // Bank files: the program to select after loading, -1 for none (format version 1).
    std::int32_t currentProgram = -1;
    std::vector<std::uint8_t> chunk;
};

// Bank files are written in format version 2 when they name a current program.
std::vector<std::uint8_t> WritePresetFile(const PresetFile& preset);
// Refuses, with a message, anything that is not a chunk preset file whose
// size fields agree with its length (a size field of 0 stands for the rest
// of the file); `preset` is then unspecified.
bool ReadPresetFile(const std::uint8_t* bytes, std::size_t size, PresetFile& preset,
                    std::string& error);
// A plug-in ID as its four characters, '?' for those that do not print.
std::string FourCharText(std::int32_t id);

} // namespace pwformats
