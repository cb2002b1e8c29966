// Host adapter between the VST layer and the sequencer: identity, editor requests, suspension.
#pragma once

#include <atomic>

#include "plugin/Identity.h"
#include "vrel/threading/Relaxed.h"
#include "vrel/threading/SMutex.h"
#include "vst/AudioEffectX.h"

class SGlobals;
class SPluginEditor;

class SPlugin : public AudioEffectX {
public:
    // error: set to 3 when the editor refuses the host; otherwise untouched.
    SPlugin(audioMasterCallback audioMaster, int& error);
    ~SPlugin() override;

    intptr dispatcher(int32 opcode, int32 index, intptr value, void* ptr, float opt) override;

    void open() override {}
    void close() override {}
    void setSampleRate(float rate) override;
    void setBlockSize(int32 size) override;
    void suspend() override;
    void resume() override;
    bool getInputProperties(int32, VstPinProperties*) override { return false; }
    bool getOutputProperties(int32, VstPinProperties*) override { return false; }
    bool getEffectName(char* text) override;
    bool getVendorString(char* text) override;
    bool getProductString(char* text) override;
    int32 getVendorVersion() override { return Identity::VendorVersion; }
    int32 canDo(char* text) override;

    // The display name of the host kind the editor recognised; "" without an editor.
    const char* PluginHostName() const;
    static const char* HostName(int hostKind);

    bool IsSuspended() const { return vrel::threading::relaxedLoad(suspended); }

    // True while an editor window is open. Read without pluginLock: the audio
    // thread calls this and must never wait for a lock; the flag is written
    // atomically under the lock. Relaxed is enough: a post only sets flags
    // of the editor, which exist from its construction.
    bool EditorOpen() const;
    // The editor's open and close: under pluginLock, stored atomically for
    // the lock-free reader above.
    void SetEditorClosed(bool closed);
    // The engine's posts to the editor: each only marks, and only while the
    // editor is open; the editor's idle pass turns the marks into refreshes.
    void PostUpdateIndexed(int index);
    void PostUpdate();

    bool editorClosed = true;
    bool suspended = true;
    SPluginEditor* editor = nullptr;
    // The editor's size from construction on: hosts ask before the first open.
    ERect editorRect{};
    SGlobals* globals = nullptr;
    vrel::threading::SMutexOS pluginLock;
};
