/*
 * Connects the C-style effect record that a host holds to the virtual methods of a C++ object. The
 * constructor fills the record with static functions and a pointer to the object; each static
 * function recovers the object and forwards the call. Opcodes land in dispatcher, which picks what
 * it needs from index, value, ptr and opt, calls the matching virtual method and returns its
 * answer. Text goes through a zeroed local buffer and is cut to size on the way. In the other
 * direction, callHost passes requests to the host callback together with the same record.
 */
#include "vst/AudioEffect.h"

#include "vst/AEffEditor.h"

// The empty braces zero the whole record first, so flags, initialDelay and the reserved slots
// start at 0 and setFlag can build on that.
AudioEffect::AudioEffect(audioMasterCallback audioMaster, int32 numPrograms, int32 numParams)
    : numPrograms(numPrograms), numParams(numParams), audioMaster(audioMaster), cEffect{}
{
    cEffect.magic = kEffectMagic;
    cEffect.dispatcher = DispatchEffect;
    cEffect.process = ProcessEffect;
    cEffect.setParameter = SetParameterEffect;
    cEffect.getParameter = GetParameterEffect;
    cEffect.processReplacing = ProcessReplacingEffect;
    cEffect.numPrograms = numPrograms;
    cEffect.numParams = numParams;
    cEffect.numInputs = 1;
    cEffect.numOutputs = 2;
    cEffect.ioRatio = 1.0f;
    // The static functions receive only the record, so this pointer is their way back. It is
    // stored as AudioEffect*, the exact type FromEffect casts to.
    cEffect.object = this;
    cEffect.uniqueID = FourCharCode('N', 'o', 'E', 'f');
    cEffect.version = 1;
}

AudioEffect::~AudioEffect() = default;

// Neither this call nor the destructor deletes an editor. Passing null removes it and clears the
// flag the host sees.
void AudioEffect::setEditor(AEffEditor* e)
{
    installedEditor = e;
    setFlag(effFlagsHasEditor, e != nullptr);
}

void AudioEffect::setFlag(int32 flag, bool on)
{
    // Other bits stay as they are: flags 272 (256 for synth, 16 for replacing) become 256 when
    // replacing is switched off.
    if (on)
        cEffect.flags |= flag;
    else
        cEffect.flags &= ~flag;
}

intptr AudioEffect::callHost(int32 opcode, int32 index, intptr value, void* ptr, float opt)
{
    return audioMaster ? audioMaster(&cEffect, opcode, index, value, ptr, opt) : 0;
}

void AudioEffect::setParameterAutomated(int32 index, float value)
{
    // The value is set first, so a host that reads the parameter back during the automate call
    // finds the new one.
    setParameter(index, value);
    callHost(audioMasterAutomate, index, 0, nullptr, value);
}

// Audio passes through unchanged unless a derived class does more.
void AudioEffect::process(float**, float**, int32) {}
void AudioEffect::processReplacing(float**, float**, int32) {}

int32 AudioEffect::getChunk(void** data, bool)
{
    if (data) *data = nullptr;
    return 0;
}

int32 AudioEffect::setChunk(void*, int32, bool)
{
    return 0;
}

intptr AudioEffect::dispatcher(int32 opcode, int32 index, intptr value, void* ptr, float opt)
{
    switch (opcode) {
    case effOpen:
        open();
        return 0;
    case effClose:
        close();
        // The object must come from new. close() runs before this, while the derived part still
        // exists, and the answer is a constant because no member can be read any more.
        delete this;
        return 1;
    case effSetProgram:
        setProgram(static_cast<int32>(value));
        return 0;
    case effGetProgram:
        return getProgram();
    case effSetProgramName: {
        if (!ptr) return 0;
        char text[kTextStageSize] = {};
        // Bounds the host's text: at most 255 characters and the end mark reach setProgramName.
        CopyHostText(text, static_cast<const char*>(ptr), sizeof text);
        setProgramName(text);
        return 0;
    }
    case effGetProgramName: {
        if (!ptr) return 0;
        char text[kTextStageSize] = {};
        getProgramName(text);
        CopyHostText(static_cast<char*>(ptr), text, kProgramNameSize);
        return 0;
    }
    case effGetParamLabel:
    case effGetParamDisplay:
    case effGetParamName: {
        if (!ptr) return 0;
        char text[kTextStageSize] = {};
        if (opcode == effGetParamLabel)
            getParameterLabel(index, text);
        else if (opcode == effGetParamDisplay)
            getParameterDisplay(index, text);
        else
            getParameterName(index, text);
        // Labels and displays keep 7 characters, so "1234.56 Hz" arrives as "1234.56"; names keep
        // 31.
        CopyHostText(static_cast<char*>(ptr), text,
                     opcode == effGetParamName ? kParamNameSize : kParamTextSize);
        return 0;
    }
    case effSetSampleRate:
        setSampleRate(opt);
        return 0;
    case effSetBlockSize:
        setBlockSize(static_cast<int32>(value));
        return 0;
    case effMainsChanged:
        if (value)
            resume();
        else
            suspend();
        return 0;
    case effEditGetRect:
        if (!ptr || !installedEditor) return 0;
        return installedEditor->getRect(static_cast<ERect**>(ptr)) ? 1 : 0;
    case effEditOpen:
        if (!ptr || !installedEditor) return 0;
        return installedEditor->open(ptr) ? 1 : 0;
    case effEditClose:
        if (installedEditor) installedEditor->close();
        return 0;
    case effEditIdle:
        if (installedEditor) installedEditor->idle();
        return 0;
    case effIdentify:
        return FourCharCode('N', 'v', 'E', 'f');
    case effGetChunk:
        if (!ptr) return 0;
        // A nonzero index asks for a single preset. The answer is the byte size, and the address
        // goes out through ptr.
        return getChunk(static_cast<void**>(ptr), index != 0);
    case effSetChunk:
        if (!ptr) return 0;
        return setChunk(ptr, static_cast<int32>(value), index != 0);
    default:
        return 0;
    }
}

intptr AudioEffect::DispatchEffect(AEffect* e, int32 opcode, int32 index, intptr value, void* ptr,
                                   float opt)
{
    AudioEffect* self = FromEffect(e);
    return self ? self->dispatcher(opcode, index, value, ptr, opt) : 0;
}

void AudioEffect::ProcessEffect(AEffect* e, float** inputs, float** outputs, int32 frames)
{
    if (AudioEffect* self = FromEffect(e)) self->process(inputs, outputs, frames);
}

void AudioEffect::ProcessReplacingEffect(AEffect* e, float** inputs, float** outputs, int32 frames)
{
    if (AudioEffect* self = FromEffect(e)) self->processReplacing(inputs, outputs, frames);
}

void AudioEffect::SetParameterEffect(AEffect* e, int32 index, float value)
{
    if (AudioEffect* self = FromEffect(e)) self->setParameter(index, value);
}

float AudioEffect::GetParameterEffect(AEffect* e, int32 index)
{
    AudioEffect* self = FromEffect(e);
    return self ? self->getParameter(index) : 0.0f;
}
