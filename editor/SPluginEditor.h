// The plug-in's editor as the host sees it: opens the panel in the host's window, parks it on close, refreshes it from posted marks.
#pragma once

#include <memory>

#include <X11/Xlib.h>

#include "editor/SHostCalls.h"
#include "plugin/Identity.h"
#include "vrel/gui/SControl.h"
#include "vst/AEffEditor.h"

class SGlobals;
class SPlugin;
class SPluginPanel;

namespace vrel::gui {
class SCursor;
}

class SPluginEditor : public AEffEditor {
public:
    static constexpr int PendingCount = 256;
    // The editor window's size; the adapter reports it from construction on.
    static constexpr int Width = 450;
    static constexpr int Height = 192;
    static constexpr int IdlePeriodMs = 22;
    // The panel draws the 10-pixel frame.
    static constexpr int PanelStyle = vrel::gui::styleFrame | vrel::gui::styleCarried;

    // error: set to 3 when the host is refused; never cleared.
    SPluginEditor(AudioEffect* effect, SGlobals* globals, int& error);
    ~SPluginEditor() override;

    bool open(void* ptr) override;
    void close() override;
    void idle() override;
    void update() override;
    void postUpdate() override;
    void updateIndexed() override;
    void postUpdateIndexed(long index) override;
    void updateAtIndex(long index) override;
    // Asks the panel's timer procedure with 0; nothing calls it.
    virtual void idleslow();

    // Sets hostKind from the host's product string (and version for "Cubase").
    void GetHostApp(int& error);
    // Writes the editor rectangle, resizes the host's window itself unless the
    // host says it does ("sizeWindow"), asks the host, sizes the panel.
    void SetSize(int width, int height);
    // SetSize's part with the host, made without the GUI lock.
    void AskHostForSize(Window host, int width, int height);

    // Idle-thread side of the marks: each reads and clears one flag.
    bool TakeFullRefresh();
    bool TakeIndexedPending();
    bool TakePendingIndex(int index);
    bool IsOpen() const;

    static void idlestatic(void* editor);

    // effEditIdle, on the host's thread: from now on the host's calls are
    // made there, and the ones recorded so far are made now.
    void HostIdle();
    // Records a parameter change of the panel for the host; the plug-in's
    // own state is changed by the caller at once.
    void Automate(int index, float value);

    void (*idleCallback)(void*) = idlestatic;
    // Shared with the loop thread's delivery, which may outlive the editor.
    std::shared_ptr<SHostCalls> hostCalls;
    SGlobals* globals;
    std::unique_ptr<SPluginPanel> panel;
    // The same object as `effect`. Typed as the adapter: the editor is built
    // inside the adapter's constructor, before the sequencer part exists.
    SPlugin* plugin;
    int hostKind = HostKind::Unknown;
    int indexedPending = 0;
    bool opened = false;
    vrel::gui::SCursor* cursor = nullptr;
    Window parentWindow = 0;
    std::unique_ptr<vrel::gui::SControl> parkingControl;
    Window parkingWindow = 0;
    unsigned char pendingIndices[PendingCount] = {};
    // The host destroyed its window, and the server the panel's windows with
    // it, while the editor was open: the panel is rebuilt at the next open.
    bool panelLost = false;
    // The panel's window as created; the toolkit sets the control's to 0
    // when the server destroys it.
    Window panelWindow = 0;
    // The toolkit's connection count when the panel was built (see
    // SEventLoop::Generation).
    unsigned generation = 0;

private:
    void SetEditorClosed(bool closed);
    // Sees whether the server destroyed the panel's window; if so, detaches
    // the panel's controls from their dead windows.
    void CheckPanel();
    // Makes the hidden window the panel waits in while closed, again when
    // the server destroyed it.
    void MakeParking();
    void CreatePanel();
    // After a lost server: drops what was made on it and asks the toolkit
    // for a new connection. False while no server answers.
    bool Reconnect();
    // Drops the panel, the parking window and the cursor when they were made
    // on an earlier connection; with the lock held.
    void DropStale();
};
