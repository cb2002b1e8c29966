// The program record and the bank: initial values, range repair and the chunk readers.
#include "plugin/VSTPluginProgramBank.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "plugin/Identity.h"
#include "vrel/gui/SInfo.h"

namespace {

void warnNewer(const char* what)
{
    char text[160];
    std::snprintf(text, sizeof text,
                  "Failed to load %s\n(Reason: Saved with newer version\nThis version = %.2f\n"
                  "Some settings will be lost !)",
                  what, Identity::VendorVersion / 100.0);
    vrel::gui::SInfo(text, Identity::ProductName);
}

template <typename T, std::size_t N>
void storeBytes(T (&to)[N], const T (&from)[N])
{
    for (std::size_t i = 0; i < N; ++i) relaxedStore(to[i], from[i]);
}

template <typename T, std::size_t N>
void loadBytes(const T (&from)[N], T (&to)[N])
{
    for (std::size_t i = 0; i < N; ++i) to[i] = relaxedLoad(from[i]);
}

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
    if (playMode < 0 || playMode > 10) playMode = 10;
    // Bits above 15 would turn into status bits of the output events.
    outputChannels &= 0xFFFF;
    triggerFormat = asFlag(triggerFormat);
    outputFormat = asFlag(outputFormat);
    midiThru = asFlag(midiThru);
    resetOnSwitch = asFlag(resetOnSwitch);
    inputThru = asFlag(inputThru);
    presetSwitch = asFlag(presetSwitch);
}

void VSTPluginProgram::StoreFrom(const VSTPluginProgram& from)
{
    storeBytes(name, from.name);
    storeBytes(steps, from.steps);
    relaxedStore(nextStepIndex, from.nextStepIndex);
    relaxedStore(triggerNumber, from.triggerNumber);
    relaxedStore(outputNumber, from.outputNumber);
    relaxedStore(playMode, from.playMode);
    relaxedStore(outputChannels, from.outputChannels);
    storeBytes(reserved1, from.reserved1);
    relaxedStore(triggerFormat, from.triggerFormat);
    relaxedStore(outputFormat, from.outputFormat);
    storeBytes(reserved2, from.reserved2);
    relaxedStore(midiThru, from.midiThru);
    relaxedStore(resetOnSwitch, from.resetOnSwitch);
    relaxedStore(inputThru, from.inputThru);
    relaxedStore(presetSwitch, from.presetSwitch);
    relaxedStore(reserved3, from.reserved3);
    storeBytes(padding, from.padding);
}

void VSTPluginProgram::LoadInto(VSTPluginProgram& to) const
{
    loadBytes(name, to.name);
    loadBytes(steps, to.steps);
    to.nextStepIndex = relaxedLoad(nextStepIndex);
    to.triggerNumber = relaxedLoad(triggerNumber);
    to.outputNumber = relaxedLoad(outputNumber);
    to.playMode = relaxedLoad(playMode);
    to.outputChannels = relaxedLoad(outputChannels);
    loadBytes(reserved1, to.reserved1);
    to.triggerFormat = relaxedLoad(triggerFormat);
    to.outputFormat = relaxedLoad(outputFormat);
    loadBytes(reserved2, to.reserved2);
    to.midiThru = relaxedLoad(midiThru);
    to.resetOnSwitch = relaxedLoad(resetOnSwitch);
    to.inputThru = relaxedLoad(inputThru);
    to.presetSwitch = relaxedLoad(presetSwitch);
    to.reserved3 = relaxedLoad(reserved3);
    loadBytes(padding, to.padding);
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

int VSTPluginProgramBank::readProgram(const void* data, std::int64_t size, int index)
{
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
    if (size > ProgramSize) warnNewer("program");
    return 1;
}

int VSTPluginProgramBank::readBank(const void* data, std::int64_t size)
{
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
    if (size > BankSize) warnNewer("bank");
    return 1;
}
