// The LV2 plug-in's entry point: the only symbol its shared object shows.
#include <lv2/core/lv2.h>
#include <lv2/state/state.h>

#include <cstring>

#include "lv2/LV2Plugin.h"

namespace {

// Turns the LV2 C interface into calls on an LV2Plugin, whose pointer is the handle the host
// passes back. The host gets the descriptor by index, creates an instance, connects ports, then
// activates, runs and deactivates it until Cleanup deletes it. Saving and restoring go through
// ExtensionData. A null instance tells the host that creation failed.
LV2_Handle Instantiate(const LV2_Descriptor*, double rate, const char*,
                       const LV2_Feature* const* features)
{
    LV2Plugin* plugin = LV2Plugin::Create(features);
    if (plugin) plugin->Engine().setSampleRate(static_cast<float>(rate));
    return plugin;
}

LV2Plugin* Of(LV2_Handle h)
{
    return static_cast<LV2Plugin*>(h);
}

void ConnectPort(LV2_Handle h, uint32_t port, void* data)
{
    Of(h)->Connect(port, data);
}

void Activate(LV2_Handle h)
{
    Of(h)->Activate();
}

void Run(LV2_Handle h, uint32_t frames)
{
    Of(h)->Run(frames);
}

void Deactivate(LV2_Handle h)
{
    Of(h)->Deactivate();
}

// Ends the ownership that Instantiate gave the host; the handle is dead afterwards.
void Cleanup(LV2_Handle h)
{
    delete Of(h);
}

LV2_State_Status Save(LV2_Handle h, LV2_State_Store_Function store, LV2_State_Handle handle,
                      uint32_t, const LV2_Feature* const*)
{
    return Of(h)->Save(store, handle);
}

LV2_State_Status Restore(LV2_Handle h, LV2_State_Retrieve_Function retrieve,
                         LV2_State_Handle handle, uint32_t, const LV2_Feature* const*)
{
    return Of(h)->Restore(retrieve, handle);
}

const LV2_State_Interface StateInterface = {Save, Restore};

const void* ExtensionData(const char* uri)
{
    if (std::strcmp(uri, LV2_STATE__interface) == 0) return &StateInterface;
    return nullptr;
}

// The initialisers go by position and must follow the field order of LV2_Descriptor.
const LV2_Descriptor Descriptor = {lv2port::PluginUri, Instantiate, ConnectPort,  Activate, Run,
                                   Deactivate,         Cleanup,     ExtensionData};

} // namespace

extern "C" __attribute__((visibility("default"))) const LV2_Descriptor*
lv2_descriptor(uint32_t index)
{
    // Hosts count up from 0 until they get null, so null at 1 ends the list.
    return index == 0 ? &Descriptor : nullptr;
}
