// The plug-in's editor as the host sees it: host recognition and the refresh marks the engine posts.
#pragma once

#include <X11/Xlib.h>

#include "plugin/Identity.h"
#include "vst/AEffEditor.h"

class SGlobals;
class SPlugin;
class SPluginPanel;

namespace vrel::gui {
class SControl;
class SCursor;
} // namespace vrel::gui

class SPluginEditor : public AEffEditor {
public:
    static constexpr int kPendingCount = 256;

    // error: set to 3 when the host is refused; never cleared.
    SPluginEditor(AudioEffect* effect, SGlobals* globals, int& error);
    ~SPluginEditor() override = default;

    void postUpdate() override;
    void postUpdateIndexed(long index) override;

    // Sets hostKind from the host's product string (and version for "Cubase").
    void GetHostApp(int& error);

    // Idle-thread side of the marks: each reads and clears one flag.
    bool TakeFullRefresh();
    bool TakeIndexedPending();
    bool TakePendingIndex(int index);

    static void idlestatic(void* editor);

    void (*idleCallback)(void*) = idlestatic;
    SGlobals* globals;
    SPluginPanel* panel = nullptr;
    // The same object as `effect`. Typed as the adapter: the editor is built
    // inside the adapter's constructor, before the sequencer part exists.
    SPlugin* plugin;
    int hostKind = HostKind::Unknown;
    int indexedPending = 0;
    bool opened = false;
    vrel::gui::SCursor* cursor = nullptr;
    Window parentWindow = 0;
    vrel::gui::SControl* parkingControl = nullptr;
    Window parkingWindow = 0;
    unsigned char pendingIndices[kPendingCount] = {};
};
