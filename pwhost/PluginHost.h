// pwhost's plug-in loader: one VST 2 instance, the host callback it talks to, the MIDI it sends.
#pragma once

#include <string>
#include <vector>

#include "vst/aeffect.h"

namespace pwhost {

class PluginHost {
public:
    enum class LoadFailure { NoFailure, NotLoadable, NoEntryPoint };

    PluginHost();
    // Closes the instance still open, then unloads the plug-in.
    ~PluginHost();
    PluginHost(const PluginHost&) = delete;
    PluginHost& operator=(const PluginHost&) = delete;

    // dlopen and entry lookup (VSTPluginMain, then main); false with Error() set.
    bool Load(const std::string& path);
    const std::string& Error() const { return error; }
    LoadFailure Failure() const { return failure; }
    // Calls the entry point; null when the plug-in refuses (or none is loaded).
    AEffect* Instantiate();
    // effClose: the plug-in deletes itself.
    void Close(AEffect* effect);

    intptr Dispatch(AEffect* effect, int32 opcode, int32 index = 0, intptr value = 0,
                    void* ptr = nullptr, float opt = 0.0f);
    // A text request answered into a 256-byte buffer; the text up to its NUL.
    std::string Text(AEffect* effect, int32 opcode, int32 index = 0, intptr value = 0);
    void Resume(AEffect* effect) { Dispatch(effect, effMainsChanged, 0, 1); }
    void Suspend(AEffect* effect) { Dispatch(effect, effMainsChanged, 0, 0); }
    void ProcessReplacing(AEffect* effect, float** inputs, float** outputs, int32 frames)
    {
        effect->processReplacing(effect, inputs, outputs, frames);
    }
    void SetParameter(AEffect* effect, int32 index, float value)
    {
        effect->setParameter(effect, index, value);
    }
    float GetParameter(AEffect* effect, int32 index) { return effect->getParameter(effect, index); }

    // The MIDI events the plug-in sent since the last ClearSent, in the order
    // sent. Only the thread that processes may read or clear them.
    const std::vector<VstMidiEvent>& Sent() const { return sent; }
    void ClearSent() { sent.clear(); }

private:
    static intptr Callback(AEffect* effect, int32 opcode, int32 index, intptr value, void* ptr,
                           float opt);
    intptr Answer(int32 opcode, intptr value, void* ptr);

    void* library = nullptr;
    AEffect* (*entry)(audioMasterCallback) = nullptr;
    AEffect* open = nullptr;
    std::string error;
    LoadFailure failure = LoadFailure::NoFailure;
    std::vector<VstMidiEvent> sent;
};

} // namespace pwhost
