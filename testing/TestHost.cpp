/*
 * Plays the host for a VST 2 plug-in: it loads the library, calls the entry point, forwards calls
 * to the effect and records what the plug-in asks for. Requests arrive at the static Callback,
 * which finds the owning host through a process-wide registry and passes them to Answer.
 * registryMutex guards that lookup, while each host's own mutex guards its records. Effects have
 * to be closed before their library is unloaded, as their code lives in it.
 */
#include "testing/TestHost.h"

#include <algorithm>
#include <cstring>
#include <dlfcn.h>

namespace pwtest {

namespace {

// The callback has no user pointer: instances find their host through this
// table; during the entry call (effect still unknown) `constructing` answers.
std::mutex registryMutex;
std::map<AEffect*, TestHost*> registry;
// One slot for the whole process, so the entry calls of two hosts must not overlap.
TestHost* constructing = nullptr;

// An effect not yet registered, or a null one, falls back to the host inside its entry call;
// outside such a call the result is null. The lock is released before the host is used.
TestHost* HostOf(AEffect* effect)
{
    std::lock_guard lock(registryMutex);
    if (effect) {
        auto it = registry.find(effect);
        if (it != registry.end()) return it->second;
    }
    return constructing;
}

} // namespace

TestHost::TestHost(HostConfig config) : config(std::move(config)) {}

TestHost::~TestHost()
{
    while (!open.empty()) Close(open.back());
    // Comes after the loop because closing runs plug-in code. Each Close takes its effect out of
    // `open`, which ends the loop.
    Unload();
}

bool TestHost::Load(const std::string& path)
{
    // Drops the previous library first, so effects made from it must be closed before another
    // Load.
    Unload();
    // RTLD_NOW makes unresolved symbols fail here and not in the middle of a later call;
    // RTLD_LOCAL keeps the plug-in's symbols from resolving those of other libraries.
    library = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!library) {
        const char* why = dlerror();
        // dlerror may return null, from which a std::string must not be built.
        error = why ? why : "dlopen failed";
        failure = LoadFailure::NotLoadable;
        return false;
    }
    void* symbol = dlsym(library, "VSTPluginMain");
    if (!symbol) symbol = dlsym(library, "main");
    if (!symbol) {
        error = "no entry point (VSTPluginMain or main) in " + path;
        failure = LoadFailure::NoEntryPoint;
        dlclose(library);
        library = nullptr;
        return false;
    }
    entry = reinterpret_cast<EntryFunction>(symbol);
    error.clear();
    failure = LoadFailure::NoFailure;
    return true;
}

void TestHost::Unload()
{
    if (library) dlclose(library);
    library = nullptr;
    entry = nullptr;
}

AEffect* TestHost::Instantiate()
{
    return Instantiate(entry);
}

// Takes the entry function directly, so an effect can also be made without Load. The parameter
// hides the member of the same name.
AEffect* TestHost::Instantiate(EntryFunction entry)
{
    if (!entry) return nullptr;
    {
        // The lock covers only the assignment. Plug-ins call back during the entry call, and
        // HostOf takes this same non-recursive mutex, so holding it would deadlock.
        std::lock_guard lock(registryMutex);
        constructing = this;
    }
    AEffect* effect = entry(&TestHost::Callback);
    std::lock_guard lock(registryMutex);
    constructing = nullptr;
    if (effect) {
        registry[effect] = this;
        open.push_back(effect);
    }
    return effect;
}

intptr TestHost::Close(AEffect* effect)
{
    if (!effect) return 0;
    // Sent without the lock and while the effect is still registered, so requests made during
    // closing find their host.
    intptr answer = effect->dispatcher(effect, effClose, 0, 0, nullptr, 0.0f);
    std::lock_guard lock(registryMutex);
    registry.erase(effect);
    open.erase(std::remove(open.begin(), open.end(), effect), open.end());
    return answer;
}

intptr TestHost::Dispatch(AEffect* effect, int32 opcode, int32 index, intptr value, void* ptr,
                          float opt)
{
    // Goes through Close so that the registry and `open` do not keep a pointer to a closed effect.
    if (opcode == effClose) return Close(effect);
    return effect->dispatcher(effect, opcode, index, value, ptr, opt);
}

std::string TestHost::Text(AEffect* effect, int32 opcode, int32 index, intptr value)
{
    char buffer[256] = {};
    Dispatch(effect, opcode, index, value, buffer);
    // Text that fills the buffer without a terminator is cut to 255 characters; a plug-in that
    // writes nothing yields an empty string.
    buffer[sizeof buffer - 1] = 0;
    return buffer;
}

void TestHost::ProcessReplacing(AEffect* effect, float** inputs, float** outputs, int32 frames)
{
    effect->processReplacing(effect, inputs, outputs, frames);
}

void TestHost::Process(AEffect* effect, float** inputs, float** outputs, int32 frames)
{
    effect->process(effect, inputs, outputs, frames);
}

void TestHost::SetParameter(AEffect* effect, int32 index, float value)
{
    effect->setParameter(effect, index, value);
}

float TestHost::GetParameter(AEffect* effect, int32 index)
{
    return effect->getParameter(effect, index);
}

intptr TestHost::Callback(AEffect* effect, int32 opcode, int32 index, intptr value, void* ptr,
                          float opt)
{
    TestHost* host = HostOf(effect);
    // Runs before Answer takes the mutex, so the handler may call the record getters. The current
    // request is not in them yet.
    if (host && host->onRequest) host->onRequest(opcode, index, opt);
    return host ? host->Answer(opcode, index, value, ptr, opt) : 0;
}

intptr TestHost::Answer(int32 opcode, int32 index, intptr value, void* ptr, float opt)
{
    std::lock_guard lock(mutex);
    // Recorded before the switch, so opcodes that get the default answer show up too.
    requests.push_back(opcode);
    switch (opcode) {
    case audioMasterVersion:
        return config.version;
    case audioMasterAutomate:
        automations.push_back({index, opt});
        return 0;
    case audioMasterWantMidi:
        ++wantMidi;
        return 1;
    case audioMasterProcessEvents: {
        MidiBlock block;
        if (auto* events = static_cast<VstEvents*>(ptr)) {
            for (int32 i = 0; i < events->numEvents; ++i) {
                VstEvent* e = events->events[i];
                if (!e || e->type != kVstMidiType) continue;
                VstMidiEvent copy;
                // Copied because the events belong to the plug-in, which may reuse them after the
                // call returns.
                std::memcpy(&copy, e, sizeof copy);
                block.push_back(copy);
            }
        }
        // Stored even when empty, so there is one block per call.
        midiBlocks.push_back(std::move(block));
        return 1;
    }
    case audioMasterSizeWindow:
        // For this opcode VST 2 passes the width in `index` and the height in `value`.
        sizeRequests.push_back({index, static_cast<int32>(value)});
        return config.sizeWindowAnswer;
    case audioMasterGetVendorString:
        if (ptr) CopyHostText(static_cast<char*>(ptr), config.vendor.c_str(), kVendorTextSize);
        return ptr ? 1 : 0;
    case audioMasterGetProductString:
        if (ptr) CopyHostText(static_cast<char*>(ptr), config.product.c_str(), kProductTextSize);
        return ptr ? 1 : 0;
    case audioMasterGetVendorVersion:
        return config.vendorVersion;
    case audioMasterCanDo: {
        if (!ptr) return 0;
        std::string text(static_cast<const char*>(ptr));
        canDoQueries.push_back(text);
        auto it = config.canDo.find(text);
        // A capability missing from the configuration answers 0, yet the query has been recorded.
        return it == config.canDo.end() ? 0 : it->second;
    }
    default:
        return 0;
    }
}

// Like the getters below, returns a copy made under the lock, so the caller can go through it
// while callbacks keep adding.
std::vector<int32> TestHost::Requests() const
{
    std::lock_guard lock(mutex);
    return requests;
}

std::vector<Automation> TestHost::Automations() const
{
    std::lock_guard lock(mutex);
    return automations;
}

std::vector<MidiBlock> TestHost::MidiBlocks() const
{
    std::lock_guard lock(mutex);
    return midiBlocks;
}

std::vector<SizeRequest> TestHost::SizeRequests() const
{
    std::lock_guard lock(mutex);
    return sizeRequests;
}

std::vector<std::string> TestHost::CanDoQueries() const
{
    std::lock_guard lock(mutex);
    return canDoQueries;
}

int TestHost::WantMidiCount() const
{
    std::lock_guard lock(mutex);
    return wantMidi;
}

// Empties all records under one lock, so no callback lands between two of them. Open effects and
// the configuration stay.
void TestHost::ClearRecords()
{
    std::lock_guard lock(mutex);
    requests.clear();
    automations.clear();
    midiBlocks.clear();
    sizeRequests.clear();
    canDoQueries.clear();
    wantMidi = 0;
}

} // namespace pwtest
