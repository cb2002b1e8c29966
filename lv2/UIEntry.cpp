// The LV2 UI's entry point: the only symbol its shared object shows.
#include <lv2/ui/ui.h>

#include <cstdint>
#include <cstring>

#include "lv2/LV2UI.h"
#include "plugin/Startup.h"
#include "vrel/system/SSystemData.h"

namespace {

LV2UI_Handle Instantiate(const LV2UI_Descriptor*, const char*, const char*,
                         LV2UI_Write_Function write, LV2UI_Controller controller,
                         LV2UI_Widget* widget, const LV2_Feature* const* features)
{
    // The machine check of the VST 2 entry point; it also links the start-up
    // (the editor's own connection and the shared GUI data).
    if (!ProbedSystem().Qualifies(false, false)) return nullptr;
    LV2UI* ui = LV2UI::Create(write, controller, features);
    if (ui && widget)
        *widget = reinterpret_cast<LV2UI_Widget>(static_cast<std::uintptr_t>(ui->Widget()));
    return ui;
}

void Cleanup(LV2UI_Handle h)
{
    delete static_cast<LV2UI*>(h);
}

void PortEvent(LV2UI_Handle h, uint32_t port, uint32_t size, uint32_t format, const void* data)
{
    static_cast<LV2UI*>(h)->PortEvent(port, size, format, data);
}

int Idle(LV2UI_Handle h)
{
    return static_cast<LV2UI*>(h)->Idle();
}

const LV2UI_Idle_Interface IdleInterface = {Idle};

const void* ExtensionData(const char* uri)
{
    if (std::strcmp(uri, LV2_UI__idleInterface) == 0) return &IdleInterface;
    return nullptr;
}

const LV2UI_Descriptor Descriptor = {lv2port::UiUri, Instantiate, Cleanup, PortEvent,
                                     ExtensionData};

} // namespace

extern "C" __attribute__((visibility("default"))) const LV2UI_Descriptor*
lv2ui_descriptor(uint32_t index)
{
    return index == 0 ? &Descriptor : nullptr;
}
