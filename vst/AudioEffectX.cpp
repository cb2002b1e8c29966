/*
 * Extends the opcode switch with events, names, capabilities and editor keys, and wraps requests
 * to the host in typed methods. An opcode is looked up here first; what this switch does not list
 * falls through to the base dispatcher, which handles opening, closing, programs, parameters and
 * chunks. Host requests all go through callHost, so without a host callback they come back as 0,
 * false or empty text.
 */
#include "vst/AudioEffectX.h"

#include "vst/AEffEditor.h"

AudioEffectX::AudioEffectX(audioMasterCallback audioMaster, int32 numPrograms, int32 numParams)
    : AudioEffect(audioMaster, numPrograms, numParams)
{
}

bool AudioEffectX::getProgramNameIndexed(int32, int32, char* text)
{
    // The text is ended even on failure, because a direct caller may pass a buffer that was not
    // zeroed.
    text[0] = 0;
    return false;
}

int32 AudioEffectX::getPlugCategory()
{
    // Reads the flag at the time of the call, so isSynth() in a derived constructor is enough to
    // be listed as a synth. A plain effect is reported as unknown unless this is overridden.
    return (cEffect.flags & effFlagsIsSynth) ? kPlugCategSynth : kPlugCategUnknown;
}

bool AudioEffectX::sendVstEventsToHost(VstEvents* events)
{
    // Only an answer of exactly 1 counts as accepted, unlike the requests below that take any
    // nonzero value.
    return callHost(audioMasterProcessEvents, 0, 0, events) == 1;
}

bool AudioEffectX::sizeWindow(int32 width, int32 height)
{
    // Width travels in the index argument and height in value.
    return callHost(audioMasterSizeWindow, width, height) != 0;
}

int32 AudioEffectX::canHostDo(char* text)
{
    return static_cast<int32>(callHost(audioMasterCanDo, 0, 0, text));
}

bool AudioEffectX::getHostVendorString(char* text)
{
    // Ends the text first, so the caller reads an empty string if the host is absent or writes
    // nothing.
    text[0] = 0;
    return callHost(audioMasterGetVendorString, 0, 0, text) != 0;
}

bool AudioEffectX::getHostProductString(char* text)
{
    text[0] = 0;
    return callHost(audioMasterGetProductString, 0, 0, text) != 0;
}

int32 AudioEffectX::getHostVendorVersion()
{
    return static_cast<int32>(callHost(audioMasterGetVendorVersion));
}

void AudioEffectX::wantEvents(int32 filter)
{
    callHost(audioMasterWantMidi, 0, filter);
}

intptr AudioEffectX::dispatcher(int32 opcode, int32 index, intptr value, void* ptr, float opt)
{
    switch (opcode) {
    case effProcessEvents:
        if (!ptr) return 0;
        // The result goes back to the host as it is, without being reduced to 0 or 1.
        return processEvents(static_cast<VstEvents*>(ptr));
    case effCanBeAutomated:
        return canParameterBeAutomated(index) ? 1 : 0;
    case effString2Parameter:
        if (!ptr) return 0;
        return string2parameter(index, static_cast<char*>(ptr)) ? 1 : 0;
    case effGetProgramNameIndexed: {
        if (!ptr) return 0;
        char text[kTextStageSize] = {};
        // The order is swapped here: value carries the category and index the program within it.
        bool ok = getProgramNameIndexed(static_cast<int32>(value), index, text);
        CopyHostText(static_cast<char*>(ptr), text, kProgramNameSize);
        return ok ? 1 : 0;
    }
    case effGetInputProperties:
        if (!ptr) return 0;
        return getInputProperties(index, static_cast<VstPinProperties*>(ptr)) ? 1 : 0;
    case effGetOutputProperties:
        if (!ptr) return 0;
        return getOutputProperties(index, static_cast<VstPinProperties*>(ptr)) ? 1 : 0;
    case effGetPlugCategory:
        return getPlugCategory();
    case effSetBypass:
        return setBypass(value != 0) ? 1 : 0;
    case effGetEffectName:
    case effGetVendorString:
    case effGetProductString: {
        if (!ptr) return 0;
        char text[kTextStageSize] = {};
        bool ok;
        std::size_t size;
        if (opcode == effGetEffectName) {
            ok = getEffectName(text);
            size = kEffectNameSize;
        } else if (opcode == effGetVendorString) {
            ok = getVendorString(text);
            size = kVendorTextSize;
        } else {
            ok = getProductString(text);
            size = kProductTextSize;
        }
        // Copied even when ok is false. The buffer started zeroed, so a method that wrote nothing
        // gives the host an empty string rather than leaving its buffer untouched.
        CopyHostText(static_cast<char*>(ptr), text, size);
        return ok ? 1 : 0;
    }
    case effGetVendorVersion:
        return getVendorVersion();
    case effVendorSpecific:
        return vendorSpecific(index, value, ptr, opt);
    case effCanDo:
        if (!ptr) return 0;
        return canDo(static_cast<char*>(ptr));
    case effGetTailSize:
        return getGetTailSize();
    case effGetParameterProperties:
        return 0;
    case effGetVstVersion:
        return getVstVersion();
    case effEditKeyDown:
    case effEditKeyUp: {
        if (!installedEditor) return 0;
        // The key is packed into three arguments: index is the character, value the virtual key
        // and opt, a float, the modifier bits. A modifier sent as 2.0f becomes 2.
        VstKeyCode key{index, static_cast<unsigned char>(value), static_cast<unsigned char>(opt)};
        int32 r = opcode == effEditKeyDown ? installedEditor->onKeyDown(key)
                                           : installedEditor->onKeyUp(key);
        // Any editor answer other than 1 is reported as 0, meaning the key was not used.
        return r == 1 ? 1 : 0;
    }
    case effSetEditKnobMode:
        return installedEditor ? installedEditor->setKnobMode(static_cast<int>(value)) : 0;
    case effBeginSetProgram:
    case effEndSetProgram:
    case effStartProcess:
    case effStopProcess:
    case effSetProcessPrecision:
        // These end here with no virtual call, so a derived class that wants to react to them must
        // override dispatcher.
        return 0;
    case effGetNumMidiInputChannels:
        return getNumMidiInputChannels();
    case effGetNumMidiOutputChannels:
        return getNumMidiOutputChannels();
    default:
        // Without this call the base opcodes, effClose among them, would go unanswered.
        return AudioEffect::dispatcher(opcode, index, value, ptr, opt);
    }
}
