/*
 * Loads a VST 2 plug-in from a shared library, keeps one instance of it open at a time and answers
 * what it asks of its host. Load finds the entry point, Instantiate calls it, and requests then go
 * through Dispatch until Close. Calls from the plug-in reach the static Callback, which finds its
 * PluginHost through the effect's `user` field, or through `constructing` while the entry point
 * runs, and passes them to Answer. MIDI the plug-in sends gathers in `sent` until ClearSent.
 */
#include "pwhost/PluginHost.h"

#include <cstring>
#include <dlfcn.h>

#include "plugin/Identity.h"

namespace pwhost {

namespace {

// The callback carries no host pointer until the entry point has returned
// the effect; until then the instance being made answers.
thread_local PluginHost* constructing = nullptr;

// The plug-in's queues hold 256 events a block: room for one full block
// keeps the callback from allocating while the audio runs.
constexpr std::size_t SentReserve = 1024;

const char* const CanDo[] = {"sendVstEvents", "sendVstMidiEvent", "receiveVstEvents",
                             "receiveVstMidiEvent", "sizeWindow"};

} // namespace

PluginHost::PluginHost()
{
    sent.reserve(SentReserve);
}

PluginHost::~PluginHost()
{
    // Must come before dlclose: effClose runs code that lives in the library.
    Close(open);
    if (library) dlclose(library);
}

bool PluginHost::Load(const std::string& path)
{
    // RTLD_NOW makes an unresolved symbol fail here, where it can be reported, and not at some
    // later call.
    library = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!library) {
        const char* why = dlerror();
        error = why ? why : "dlopen failed";
        failure = LoadFailure::NotLoadable;
        return false;
    }
    void* symbol = dlsym(library, "VSTPluginMain");
    if (!symbol) symbol = dlsym(library, "main");
    if (!symbol) {
        failure = LoadFailure::NoEntryPoint;
        dlclose(library);
        // Keeps the destructor from closing the same handle again.
        library = nullptr;
        return false;
    }
    entry = reinterpret_cast<AEffect* (*)(audioMasterCallback)>(symbol);
    return true;
}

AEffect* PluginHost::Instantiate()
{
    // A second instance is refused until Close has cleared `open`.
    if (!entry || open) return nullptr;
    constructing = this;
    AEffect* effect = entry(&PluginHost::Callback);
    constructing = nullptr;
    // `user` belongs to the host: it leads the callback back here.
    if (effect && effect->magic == kEffectMagic) effect->user = this;
    open = effect;
    return effect;
}

void PluginHost::Close(AEffect* effect)
{
    // The comparison comes before any read through the pointer, so closing an instance twice does
    // nothing the second time, though its memory is gone by then.
    if (!effect || effect != open) return;
    open = nullptr;
    if (effect->magic == kEffectMagic) effect->dispatcher(effect, effClose, 0, 0, nullptr, 0.0f);
}

intptr PluginHost::Dispatch(AEffect* effect, int32 opcode, int32 index, intptr value, void* ptr,
                            float opt)
{
    // Sent through Close so that `open` is cleared; otherwise the destructor would call into a
    // deleted effect.
    if (opcode == effClose) {
        Close(effect);
        return 0;
    }
    return effect->dispatcher(effect, opcode, index, value, ptr, opt);
}

std::string PluginHost::Text(AEffect* effect, int32 opcode, int32 index, intptr value)
{
    // Starts zeroed, so a request the plug-in ignores gives an empty string.
    char buffer[256] = {};
    Dispatch(effect, opcode, index, value, buffer);
    buffer[sizeof buffer - 1] = 0;
    return buffer;
}

intptr PluginHost::Callback(AEffect* effect, int32 opcode, int32, intptr value, void* ptr, float)
{
    PluginHost* host = constructing ? constructing
                       : effect     ? static_cast<PluginHost*>(effect->user)
                                    : nullptr;
    return host ? host->Answer(opcode, value, ptr) : 0;
}

intptr PluginHost::Answer(int32 opcode, intptr, void* ptr)
{
    switch (opcode) {
    case audioMasterVersion:
        return 2400;
    case audioMasterWantMidi:
    case audioMasterSizeWindow:
        return 1;
    case audioMasterProcessEvents:
        if (auto* events = static_cast<VstEvents*>(ptr)) {
            for (int32 i = 0; i < events->numEvents; ++i) {
                const VstEvent* e = events->events[i];
                // Other event types are dropped. The rest are copied whole, so Sent does not
                // depend on the plug-in's list after this call.
                if (!e || e->type != kVstMidiType) continue;
                VstMidiEvent copy;
                std::memcpy(&copy, e, sizeof copy);
                sent.push_back(copy);
            }
        }
        return 1;
    case audioMasterGetVendorString:
        if (!ptr) return 0;
        CopyHostText(static_cast<char*>(ptr),
                     (std::string(Identity::ProductName) + " developers").c_str(), kVendorTextSize);
        return 1;
    case audioMasterGetProductString:
        if (!ptr) return 0;
        CopyHostText(static_cast<char*>(ptr), "pwhost", kProductTextSize);
        return 1;
    case audioMasterGetVendorVersion:
        return 1;
    case audioMasterCanDo:
        if (!ptr) return 0;
        for (const char* what : CanDo)
            if (std::strcmp(static_cast<const char*>(ptr), what) == 0) return 1;
        return 0;
    default:
        return 0;
    }
}

} // namespace pwhost
