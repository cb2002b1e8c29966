// The 188-byte program record and the 128-program bank; both are also the chunk formats.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>

#include "plugin/Param.h"
#include "vrel/threading/Relaxed.h"

// Program fields are read on the audio thread while other threads write them;
// every access outside construction is relaxed-atomic so the record keeps its
// plain chunk layout.
using vrel::threading::relaxedLoad;
using vrel::threading::relaxedStore;

// One field, or each element of an array field, read and written relaxed.
template <typename T>
void relaxedCopy(T& to, const T& from)
{
    relaxedStore(to, relaxedLoad(from));
}

template <typename T, std::size_t N>
void relaxedCopy(T (&to)[N], const T (&from)[N])
{
    for (std::size_t i = 0; i < N; ++i) relaxedStore(to[i], relaxedLoad(from[i]));
}

struct VSTPluginProgram {
    static constexpr int StepCount = Param::StepCount;
    // nextStepIndex when no step is next: one past the last.
    static constexpr int NoStep = StepCount;
    static constexpr int NameSize = 48;

    char name[NameSize];
    std::int32_t steps[StepCount];
    std::int32_t nextStepIndex;
    std::int32_t triggerNumber;
    std::int32_t outputNumber;
    std::int32_t playMode;
    std::int32_t outputChannels;
    std::uint8_t reserved1[44];
    std::uint8_t triggerFormat;
    std::uint8_t outputFormat;
    std::uint8_t reserved2[2];
    std::uint8_t midiThru;
    std::uint8_t resetOnSwitch;
    std::uint8_t inputThru;
    std::uint8_t presetSwitch;
    std::int16_t reserved3;
    std::uint8_t padding[2];

    // The initial values of a fresh program, named "(default)".
    void Initialise();
    // Brings every field that a hand-made or damaged chunk can put out of range
    // back into it; a record within range is left byte for byte as it is.
    void Clamp();
    // The one list of the record's fields: visit(a.field, b.field) for each
    // field of the two areas that copy and paste carry (offsets 48 to 127 and
    // 176 to 185), and for every field of the record.
    template <typename A, typename B, typename Visit>
    static constexpr void VisitCarried(A& a, B& b, Visit&& visit)
    {
        visit(a.steps, b.steps);
        visit(a.nextStepIndex, b.nextStepIndex);
        visit(a.triggerNumber, b.triggerNumber);
        visit(a.outputNumber, b.outputNumber);
        visit(a.playMode, b.playMode);
        visit(a.triggerFormat, b.triggerFormat);
        visit(a.outputFormat, b.outputFormat);
        visit(a.reserved2, b.reserved2);
        visit(a.midiThru, b.midiThru);
        visit(a.resetOnSwitch, b.resetOnSwitch);
        visit(a.inputThru, b.inputThru);
        visit(a.presetSwitch, b.presetSwitch);
        visit(a.reserved3, b.reserved3);
    }
    template <typename A, typename B, typename Visit>
    static constexpr void VisitAll(A& a, B& b, Visit&& visit)
    {
        visit(a.name, b.name);
        VisitCarried(a, b, visit);
        visit(a.outputChannels, b.outputChannels);
        visit(a.reserved1, b.reserved1);
        visit(a.padding, b.padding);
    }

    // Every field of `from` into this record, relaxed-atomic on both sides.
    void StoreFrom(const VSTPluginProgram& from);
    // Every field of this record into `to`, the same way.
    void LoadInto(VSTPluginProgram& to) const;
    // The two areas that copy and paste carry, from `from` into this record.
    void CopyCarriedFrom(const VSTPluginProgram& from);
    // The name as a NUL-terminated copy of at most 47 characters.
    void CopyName(char* text, std::size_t size) const;
    void SetName(const char* text);
};

static_assert(sizeof(VSTPluginProgram) == 188);
static_assert(offsetof(VSTPluginProgram, name) == 0);
static_assert(offsetof(VSTPluginProgram, steps) == 48);
static_assert(offsetof(VSTPluginProgram, nextStepIndex) == 112);
static_assert(offsetof(VSTPluginProgram, triggerNumber) == 116);
static_assert(offsetof(VSTPluginProgram, outputNumber) == 120);
static_assert(offsetof(VSTPluginProgram, playMode) == 124);
static_assert(offsetof(VSTPluginProgram, outputChannels) == 128);
static_assert(offsetof(VSTPluginProgram, reserved1) == 132);
static_assert(offsetof(VSTPluginProgram, triggerFormat) == 176);
static_assert(offsetof(VSTPluginProgram, outputFormat) == 177);
static_assert(offsetof(VSTPluginProgram, midiThru) == 180);
static_assert(offsetof(VSTPluginProgram, resetOnSwitch) == 181);
static_assert(offsetof(VSTPluginProgram, inputThru) == 182);
static_assert(offsetof(VSTPluginProgram, presetSwitch) == 183);
static_assert(offsetof(VSTPluginProgram, reserved3) == 184);
static_assert(alignof(VSTPluginProgram) == 4);

// The bytes that a visit covers, so that a field left out of the list, or a
// field added to the record but not to the list, fails to build.
template <bool Carried>
constexpr std::size_t VisitedBytes()
{
    VSTPluginProgram a{}, b{};
    std::size_t bytes = 0;
    auto count = [&](auto& field, auto&) { bytes += sizeof field; };
    if constexpr (Carried)
        VSTPluginProgram::VisitCarried(a, b, count);
    else
        VSTPluginProgram::VisitAll(a, b, count);
    return bytes;
}
static_assert(VisitedBytes<false>() == sizeof(VSTPluginProgram));
static_assert(VisitedBytes<true>() == (128 - 48) + (186 - 176));

struct VSTPluginProgramBank {
    static constexpr int ProgramCount = 128;
    static constexpr int ProgramSize = 188;
    static constexpr int BankSize = ProgramCount * ProgramSize;
    static constexpr int OldProgramSize = 78;
    static constexpr int OldBankSize = 9920;

    VSTPluginProgram programs[ProgramCount];

    // Load a chunk by its size (188, 78, newer; 24064, 9920, newer) and answer
    // 1, or 0 for a size of no version. A newer chunk loads the part this
    // version knows and sets `newer`, for the caller to warn about: the readers
    // show nothing themselves, so no thread that loads programs can open a
    // message box by accident. Nothing is read beyond `size` bytes.
    int readProgram(const void* data, std::int64_t size, int index, bool& newer);
    int readBank(const void* data, std::int64_t size, bool& newer);
};

static_assert(sizeof(VSTPluginProgramBank) == 24064);
