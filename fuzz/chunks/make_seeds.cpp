// Writes the chunk fuzzer's seeds: a valid program and bank chunk of every size that loads.
#include <cstdio>
#include <string>

#include "plugin/VSTPluginProgramBank.h"

namespace {

// A bank whose programs differ in every field, all in range.
void fill(VSTPluginProgramBank& bank)
{
    for (int i = 0; i < VSTPluginProgramBank::ProgramCount; ++i) {
        VSTPluginProgram& p = bank.programs[i];
        p.Initialise();
        std::snprintf(p.name, sizeof p.name, "seed %d", i);
        // The modulus keeps each step in 0..128, the range the fuzz target checks after loading.
        // For i = 33, step 0 is 231 % 129 = 102 and step 1 is 244 % 129 = 115.
        for (int k = 0; k < VSTPluginProgram::StepCount; ++k) p.steps[k] = (i * 7 + k * 13) % 129;
        p.nextStepIndex = i % 17;
        p.triggerNumber = i;
        p.outputNumber = 127 - i;
        p.playMode = i % 11;
        // The product wraps as unsigned and the mask keeps 16 channel bits; program 1 gets 0x79B1.
        p.outputChannels = (i * 2654435761u) & 0xFFFF;
        // The six switches take bits 0 to 5 of i, so 64 programs in a row cover every combination.
        // Program 33 (binary 100001) sets only triggerFormat and presetSwitch.
        p.triggerFormat = i & 1;
        p.outputFormat = (i >> 1) & 1;
        p.midiThru = (i >> 2) & 1;
        p.resetOnSwitch = (i >> 3) & 1;
        p.inputThru = (i >> 4) & 1;
        p.presetSwitch = (i >> 5) & 1;
    }
}

bool write(const std::string& folder, const char* name, unsigned char first, const void* data,
           std::size_t size)
{
    std::string path = folder + "/" + name;
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    // Bytes past the record of a newer version are whatever that version added.
    static const unsigned char newer[256] = {0x5A};
    bool ok = std::fwrite(&first, 1, 1, f) == 1;
    // own counts the bytes taken from data. The two enlarged sizes must match those main passes,
    // or fwrite would read on past the record; the remainder, 64 or 188 bytes, comes from newer.
    std::size_t own = size;
    if (size == VSTPluginProgramBank::ProgramSize + 64) own = VSTPluginProgramBank::ProgramSize;
    if (size == VSTPluginProgramBank::BankSize + 188) own = VSTPluginProgramBank::BankSize;
    ok = ok && std::fwrite(data, 1, own, f) == own;
    ok = ok && (own == size || std::fwrite(newer, 1, size - own, f) == size - own);
    // fclose comes first so that the file is closed even after a failed write, and a failure while
    // flushing still counts.
    return std::fclose(f) == 0 && ok;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s FOLDER\n", argv[0]);
        return 2;
    }
    static VSTPluginProgramBank bank;
    fill(bank);
    const std::string folder = argv[1];
    // The target's selector byte: 0x85 loads a program chunk into program 5, while 9 selects
    // program 9 and loads a bank.
    const unsigned char program5 = 0x80 | 5, bankInto9 = 9;
    // The chain stops at the first failure. The old sizes write just the leading bytes of the same
    // records.
    const bool ok = write(folder, "program-188", program5, &bank.programs[33],
                          VSTPluginProgramBank::ProgramSize)
                    && write(folder, "program-78", program5, &bank.programs[34],
                             VSTPluginProgramBank::OldProgramSize)
                    && write(folder, "program-newer", program5, &bank.programs[35],
                             VSTPluginProgramBank::ProgramSize + 64)
                    && write(folder, "bank-24064", bankInto9, &bank, VSTPluginProgramBank::BankSize)
                    && write(folder, "bank-9920", bankInto9, &bank,
                             VSTPluginProgramBank::OldBankSize)
                    && write(folder, "bank-newer", bankInto9, &bank,
                             VSTPluginProgramBank::BankSize + 188);
    if (!ok) std::perror(folder.c_str());
    return ok ? 0 : 1;
}
