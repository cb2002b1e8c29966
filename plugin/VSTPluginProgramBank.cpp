// The program record and the bank: initial values, range repair and the chunk readers.
#include "plugin/VSTPluginProgramBank.h"

#include <algorithm>
#include <cstring>

#include "plugin/PlayMode.h"

namespace {

std::uint8_t asFlag(std::uint8_t v)
{
    return v != 0 ? 1 : 0;
}

} // namespace

void VSTPluginProgram::Initialise()
{
    std::memset(this, 0, sizeof *this);
    std::strcpy(name, "(default)");
    nextStepIndex = NoStep;
    resetOnSwitch = 1;
}

void VSTPluginProgram::Clamp()
{
    if (!std::memchr(name, 0, NameSize)) name[NameSize - 1] = 0;
    for (auto& s : steps) s = std::clamp<std::int32_t>(s, 0, 128);
    nextStepIndex = std::clamp<std::int32_t>(nextStepIndex, 0, NoStep);
    triggerNumber = std::clamp<std::int32_t>(triggerNumber, 0, 127);
    outputNumber = std::clamp<std::int32_t>(outputNumber, 0, 127);
    // Every mode outside 0..10 plays Random; 10 keeps that and a get value within 0..1.
    constexpr auto maxMode = static_cast<std::int32_t>(PlayMode::MaxStored);
    if (playMode < 0 || playMode > maxMode) playMode = maxMode;
    // Bits above 15 would turn into status bits of the output events.
    outputChannels &= 0xFFFF;
    triggerFormat = asFlag(triggerFormat);
    outputFormat = asFlag(outputFormat);
    midiThru = asFlag(midiThru);
    resetOnSwitch = asFlag(resetOnSwitch);
    inputThru = asFlag(inputThru);
    presetSwitch = asFlag(presetSwitch);
}

namespace {

struct RelaxedCopy {
    template <typename T>
    void operator()(T& to, const T& from) const
    {
        relaxedCopy(to, from);
    }
};

} // namespace

void VSTPluginProgram::StoreFrom(const VSTPluginProgram& from)
{
    VisitAll(*this, from, RelaxedCopy{});
}

void VSTPluginProgram::LoadInto(VSTPluginProgram& to) const
{
    VisitAll(to, *this, RelaxedCopy{});
}

void VSTPluginProgram::CopyCarriedFrom(const VSTPluginProgram& from)
{
    VisitCarried(*this, from, RelaxedCopy{});
}

void VSTPluginProgram::CopyName(char* text, std::size_t size) const
{
    if (!text || size == 0) return;
    std::size_t n = 0;
    for (; n + 1 < size && n < NameSize - 1; ++n) {
        char c = relaxedLoad(name[n]);
        if (!c) break;
        text[n] = c;
    }
    text[n] = 0;
}

void VSTPluginProgram::SetName(const char* text)
{
    if (!text) text = "";
    std::size_t n = 0;
    for (; n < NameSize - 1 && text[n]; ++n) relaxedStore(name[n], text[n]);
    for (; n < NameSize; ++n) relaxedStore(name[n], 0);
}

int VSTPluginProgramBank::readProgram(const void* data, std::int64_t size, int index, bool& newer)
{
    newer = false;
    if (!data || index < 0 || index >= ProgramCount) return 0;
    if (size != ProgramSize && size != OldProgramSize && size < ProgramSize) return 0;

    VSTPluginProgram record;
    if (size == OldProgramSize) {
        // An older record: its 78 bytes cover the name and the first step values.
        programs[index].LoadInto(record);
        std::memcpy(&record, data, OldProgramSize);
    } else {
        std::memcpy(&record, data, ProgramSize);
    }
    record.Clamp();
    programs[index].StoreFrom(record);
    newer = size > ProgramSize;
    return 1;
}

int VSTPluginProgramBank::readBank(const void* data, std::int64_t size, bool& newer)
{
    newer = false;
    if (!data) return 0;
    if (size != BankSize && size != OldBankSize && size < BankSize) return 0;

    const auto* bytes = static_cast<const unsigned char*>(data);
    VSTPluginProgram record;
    if (size == OldBankSize) {
        // 127 whole 78-byte blocks fit; the 14 bytes after them cannot make a
        // record, so they are ignored and program 127 stays as it was.
        const int blocks = OldBankSize / OldProgramSize;
        for (int i = 0; i < blocks; ++i) {
            programs[i].LoadInto(record);
            std::memcpy(&record, bytes + i * OldProgramSize, OldProgramSize);
            record.Clamp();
            programs[i].StoreFrom(record);
        }
        return 1;
    }
    for (int i = 0; i < ProgramCount; ++i) {
        std::memcpy(&record, bytes + i * ProgramSize, ProgramSize);
        record.Clamp();
        programs[i].StoreFrom(record);
    }
    newer = size > BankSize;
    return 1;
}
