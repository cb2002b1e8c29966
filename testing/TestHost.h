// A small VST 2 host for tests: loads a built plug-in, answers its requests and records them.
#pragma once

#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "vst/aeffect.h"

namespace pwtest {

// How the host answers the plug-in's requests.
struct HostConfig {
    intptr version = 2400;
    std::string vendor = "Test Vendor";
    std::string product = "Test Host";
    int32 vendorVersion = 1000;
    // canDo answers by text; anything not listed answers 0 (don't know).
    std::map<std::string, int32> canDo = {};
    // Answer to audioMasterSizeWindow.
    intptr sizeWindowAnswer = 1;
};

struct Automation {
    int32 index;
    float value;
};

struct SizeRequest {
    int32 width;
    int32 height;
};

// One audioMasterProcessEvents call: copies of the MIDI events handed over.
using MidiBlock = std::vector<VstMidiEvent>;

class TestHost {
public:
    enum class LoadFailure { NoFailure, NotLoadable, NoEntryPoint };

    explicit TestHost(HostConfig config = {});
    // Closes the instances still open, then unloads the plug-in.
    ~TestHost();
    TestHost(const TestHost&) = delete;
    TestHost& operator=(const TestHost&) = delete;

    // dlopen and entry lookup (VSTPluginMain, then main); false with Error() set.
    bool Load(const std::string& path);
    const std::string& Error() const { return error; }
    LoadFailure Failure() const { return failure; }
    using EntryFunction = AEffect* (*)(audioMasterCallback);
    // Calls the entry point; null when the plug-in refuses (or no plug-in is loaded).
    AEffect* Instantiate();
    // The same with an entry function of this process (in-process tests).
    AEffect* Instantiate(EntryFunction entry);
    // effClose: the plug-in deletes itself.
    intptr Close(AEffect* effect);
    void Unload();

    intptr Dispatch(AEffect* effect, int32 opcode, int32 index = 0, intptr value = 0,
                    void* ptr = nullptr, float opt = 0.0f);
    // A text request answered into a 256-byte buffer; the text up to its NUL.
    std::string Text(AEffect* effect, int32 opcode, int32 index = 0, intptr value = 0);
    void Resume(AEffect* effect) { Dispatch(effect, effMainsChanged, 0, 1); }
    void Suspend(AEffect* effect) { Dispatch(effect, effMainsChanged, 0, 0); }
    void ProcessReplacing(AEffect* effect, float** inputs, float** outputs, int32 frames);
    void Process(AEffect* effect, float** inputs, float** outputs, int32 frames);
    void SetParameter(AEffect* effect, int32 index, float value);
    float GetParameter(AEffect* effect, int32 index);

    // What the plug-in asked so far (copies, safe from any thread).
    std::vector<int32> Requests() const;
    std::vector<Automation> Automations() const;
    std::vector<MidiBlock> MidiBlocks() const;
    std::vector<SizeRequest> SizeRequests() const;
    std::vector<std::string> CanDoQueries() const;
    int WantMidiCount() const;
    void ClearRecords();

    HostConfig config;
    // Runs first on every request, on the plug-in's calling thread and
    // outside the host's lock: tests that answer the way one host does
    // (blocking, or watching threads). Set it before Instantiate.
    std::function<void(int32 opcode, int32 index, float opt)> onRequest;

private:
    static intptr Callback(AEffect* effect, int32 opcode, int32 index, intptr value, void* ptr,
                           float opt);
    intptr Answer(int32 opcode, int32 index, intptr value, void* ptr, float opt);

    void* library = nullptr;
    EntryFunction entry = nullptr;
    std::string error;
    LoadFailure failure = LoadFailure::NoFailure;
    std::vector<AEffect*> open;

    mutable std::mutex mutex;
    std::vector<int32> requests;
    std::vector<Automation> automations;
    std::vector<MidiBlock> midiBlocks;
    std::vector<SizeRequest> sizeRequests;
    std::vector<std::string> canDoQueries;
    int wantMidi = 0;
};

} // namespace pwtest
