/*
 * Converts between a PresetFile in memory and the bytes of a VST 2 chunk preset. The writer only
 * appends, so the order of its calls is the file layout; the reader fetches fields at fixed
 * offsets, and a change to one must be matched in the other. The reader checks signature, kind,
 * header length, size field, version and chunk size before it fills in any field, and the early
 * checks keep the later reads inside the buffer. Each refusal sets the error text and returns
 * false.
 */
#include "pwhost/formats/PresetFile.h"

#include <cstdio>
#include <cstring>

namespace pwformats {

namespace {

// The first character lands in the top byte, so PutBe32 writes the text in reading order: "CcnK"
// becomes 0x43636E4B. The parameter type admits only arrays of five chars, four and the
// terminator.
std::int32_t Code(const char (&text)[5])
{
    return static_cast<std::int32_t>(
        (std::uint32_t(std::uint8_t(text[0])) << 24) | (std::uint32_t(std::uint8_t(text[1])) << 16)
        | (std::uint32_t(std::uint8_t(text[2])) << 8) | std::uint8_t(text[3]));
}

std::int32_t Be32(const std::uint8_t* p)
{
    // Each byte is widened to unsigned before the shift, because a top byte of 0x80 or more would
    // not fit a signed int. FF FF FF FF reads as -1.
    return static_cast<std::int32_t>((std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16)
                                     | (std::uint32_t{p[2]} << 8) | p[3]);
}

void PutBe32(std::vector<std::uint8_t>& out, std::int32_t value)
{
    const auto v = static_cast<std::uint32_t>(value);
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(static_cast<std::uint8_t>(v >> shift));
}

} // namespace

std::string FourCharText(std::int32_t id)
{
    std::string s;
    for (int shift = 24; shift >= 0; shift -= 8) {
        const char c = static_cast<char>((static_cast<std::uint32_t>(id) >> shift) & 0xFF);
        // Bytes from 127 up become '?' whether plain char is signed or not: they are either
        // negative or not below 127.
        s += (c >= 32 && c < 127) ? c : '?';
    }
    return s;
}

std::vector<std::uint8_t> WritePresetFile(const PresetFile& preset)
{
    const bool bank = preset.kind == PresetFile::Kind::Bank;
    const std::size_t header = bank ? PresetFile::BankHeaderSize : PresetFile::ProgramHeaderSize;
    std::vector<std::uint8_t> out;
    out.reserve(header + preset.chunk.size());
    PutBe32(out, Code("CcnK"));
    // The field counts what follows the first 8 bytes: a program with a 100-byte chunk stores 60 +
    // 100 - 8 = 152.
    PutBe32(out, static_cast<std::int32_t>(header + preset.chunk.size() - 8));
    PutBe32(out, Code(bank ? "FBCh" : "FPCh"));
    PutBe32(out, bank && preset.currentProgram >= 0 ? 2 : 1);
    PutBe32(out, preset.pluginId);
    PutBe32(out, preset.pluginVersion);
    PutBe32(out, preset.count);
    if (bank) {
        // In a version 1 bank this slot is just the first of 128 zero bytes. The reader ignores it
        // for that version, so -1 survives a round trip.
        PutBe32(out, preset.currentProgram >= 0 ? preset.currentProgram : 0);
        // The 4 bytes above and these 124 fill the 128-byte block; with the 28 before it and the
        // chunk size after it the header is 160.
        out.resize(out.size() + 124, 0);
    } else {
        char name[PresetFile::NameSize] = {};
        // Copies at most 27 characters; the array starts zeroed, so the stored name keeps a
        // terminator however long the source is.
        std::strncpy(name, preset.programName.c_str(), sizeof name - 1);
        out.insert(out.end(), name, name + sizeof name);
    }
    PutBe32(out, static_cast<std::int32_t>(preset.chunk.size()));
    out.insert(out.end(), preset.chunk.begin(), preset.chunk.end());
    return out;
}

bool ReadPresetFile(const std::uint8_t* bytes, std::size_t size, PresetFile& preset,
                    std::string& error)
{
    char text[200];
    // Clears what an earlier read left; a version 1 bank relies on it for a currentProgram of -1.
    preset = PresetFile{};
    // The length is tested first: 12 bytes cover the signature, the size and the kind read below.
    if (size < 12 || Be32(bytes) != Code("CcnK")) {
        error = "not a VST preset file (it does not begin with \"CcnK\")";
        return false;
    }
    const std::int32_t kind = Be32(bytes + 8);
    if (kind == Code("FxCk") || kind == Code("FxBk")) {
        std::snprintf(
            text, sizeof text,
            "a %s of parameter values (\"%s\"); only presets holding a chunk can be loaded",
            kind == Code("FxCk") ? "program" : "bank", FourCharText(kind).c_str());
        error = text;
        return false;
    }
    if (kind != Code("FPCh") && kind != Code("FBCh")) {
        std::snprintf(text, sizeof text,
                      "an unknown kind of preset \"%s\" (a program is \"FPCh\", a bank \"FBCh\")",
                      FourCharText(kind).c_str());
        error = text;
        return false;
    }
    const bool bank = kind == Code("FBCh");
    const std::size_t header = bank ? PresetFile::BankHeaderSize : PresetFile::ProgramHeaderSize;
    // Has to precede the reads from offset 12 on, and keeps size - header from wrapping further
    // down.
    if (size < header) {
        std::snprintf(text, sizeof text,
                      "truncated: a %s file has a header of %zu bytes, this file holds %zu",
                      bank ? "bank" : "program", header, size);
        error = text;
        return false;
    }
    // For a 160-byte file the only values accepted are 152 and 0. The sum is made in 64 bits so
    // that adding 8 cannot overflow.
    const std::int32_t rest = Be32(bytes + 4);
    // Several hosts write 0 here; the chunk size below must then account for
    // the rest of the file on its own.
    if (rest != 0 && (rest < 0 || static_cast<std::uint64_t>(rest) + 8 != size)) {
        std::snprintf(text, sizeof text,
                      "its size field says %ld bytes follow it, the file holds %zu",
                      static_cast<long>(rest), size - 8);
        error = text;
        return false;
    }
    const std::int32_t version = Be32(bytes + 12);
    if (version != 1 && !(bank && version == 2)) {
        std::snprintf(text, sizeof text, "format version %ld of a %s file is not supported",
                      static_cast<long>(version), bank ? "bank" : "program");
        error = text;
        return false;
    }
    // The chunk size is the last header field: offset 56 in a program file, 156 in a bank.
    const std::int32_t chunkSize = Be32(bytes + header - 4);
    if (chunkSize < 0 || static_cast<std::uint64_t>(chunkSize) != size - header) {
        std::snprintf(text, sizeof text,
                      "its chunk size field says %ld bytes, the file holds %zu after the header",
                      static_cast<long>(chunkSize), size - header);
        error = text;
        return false;
    }
    preset.kind = bank ? PresetFile::Kind::Bank : PresetFile::Kind::Program;
    preset.pluginId = Be32(bytes + 16);
    preset.pluginVersion = Be32(bytes + 20);
    preset.count = Be32(bytes + 24);
    if (bank) {
        if (version == 2) preset.currentProgram = Be32(bytes + 28);
    } else {
        const char* name = reinterpret_cast<const char*>(bytes + 28);
        // A name that fills all 28 bytes has no terminator; strnlen stops at the field's end, so
        // it does not run on into the chunk size.
        preset.programName.assign(name, strnlen(name, PresetFile::NameSize));
    }
    preset.chunk.assign(bytes + header, bytes + size);
    return true;
}

} // namespace pwformats
