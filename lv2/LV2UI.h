// The LV2 UI: the editor's panel over a copy of the engine, in the host's window, talking only through ports and messages.
#pragma once

#include <lv2/atom/forge.h>
#include <lv2/ui/ui.h>
#include <lv2/urid/urid.h>

#include <X11/Xlib.h>

#include <memory>
#include <mutex>
#include <vector>

#include "lv2/LV2MirrorPlugin.h"
#include "lv2/LV2Plugin.h"

class LV2UI {
public:
    // Null without the host window (ui:parent) or the URID map.
    static LV2UI* Create(LV2UI_Write_Function write, LV2UI_Controller controller,
                         const LV2_Feature* const* features);
    ~LV2UI();
    LV2UI(const LV2UI&) = delete;
    LV2UI& operator=(const LV2UI&) = delete;

    // The panel's window, for the host.
    Window Widget() const;
    // A value or notification from the host (its UI thread).
    void PortEvent(std::uint32_t port, std::uint32_t size, std::uint32_t format, const void* data);
    // The host's idle call: hands the panel's edits on; 0 while open.
    int Idle();

    LV2MirrorPlugin& Mirror() { return *mirror; }

private:
    LV2UI(LV2UI_Write_Function write, LV2UI_Controller controller, LV2_URID_Map* map,
          const LV2UI_Resize* resize);
    bool Open(Window parent);
    static intptr HostCallback(AEffect* effect, int32 opcode, int32 index, intptr value, void* ptr,
                               float opt);
    void Queue(LV2MirrorPlugin::Edit edit);
    void WriteMessage(LV2_URID type, int step = -1, int value = 0);

    LV2UI_Write_Function write;
    LV2UI_Controller controller;
    const LV2UI_Resize* resize;
    LV2Plugin::Urids urids{};
    LV2_Atom_Forge forge{};
    std::unique_ptr<LV2MirrorPlugin> mirror;
    bool open = false;
    // The panel's edits, made on the toolkit's thread, written on the host's.
    std::mutex editsLock;
    std::vector<LV2MirrorPlugin::Edit> edits;
};
