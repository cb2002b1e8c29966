// Writes the fuzzer's seed: both keys with their own types, program 3, and a bank of the size that loads.
#include <fstream>
#include <vector>

#include "plugin/VSTPluginProgramBank.h"

int main(int argc, char** argv)
{
    if (argc != 2) return 2;
    // Pick 0x04: the program as four bytes of atom:Int, the bank as atom:Chunk.
    std::vector<char> seed = {0x04, 3, 0, 0, 0};
    seed.resize(seed.size() + VSTPluginProgramBank::BankSize, 0);
    std::ofstream(argv[1], std::ios::binary).write(seed.data(), static_cast<long>(seed.size()));
    return 0;
}
