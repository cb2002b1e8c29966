#include "plugin/SPlugin.h"

#include <cstring>

#include "editor/SGlobals.h"
#include "editor/SPluginEditor.h"
#include "plugin/Param.h"
#include "plugin/VSTPluginProgramBank.h"

using vrel::threading::relaxedLoad;
using vrel::threading::relaxedStore;

namespace {

constexpr const char* CanDo[] = {
    "sendVstMidiEvent",    "sendVstEvents",      "receiveVstEvents",
    "receiveVstMidiEvent", "receiveVstTimeInfo",
};

} // namespace

SPlugin::SPlugin(audioMasterCallback audioMaster, int& error)
    : AudioEffectX(audioMaster, VSTPluginProgramBank::ProgramCount, Param::HostCount),
      editorRect{0, 0, SPluginEditor::Height, SPluginEditor::Width}
{
    globals = new SGlobals;
    editor = new SPluginEditor(this, globals, error);
    setEditor(editor);
    setUniqueID(Identity::UniqueId);
    setNumInputs(2);
    setNumOutputs(2);
    canMono();
    canProcessReplacing();
    programsAreChunks();
    isSynth();
}

SPlugin::~SPlugin()
{
    // The editor and its controls use the record until they are gone.
    delete editor;
    editor = nullptr;
    setEditor(nullptr);
    delete globals;
    globals = nullptr;
}

intptr SPlugin::dispatcher(int32 opcode, int32 index, intptr value, void* ptr, float opt)
{
    switch (opcode) {
    case effEditGetRect:
        if (!ptr) return 0;
        *static_cast<ERect**>(ptr) = &editorRect;
        return reinterpret_cast<intptr>(&editorRect);
    case effEditOpen: {
        if (!ptr || !editor) return 0;
        // The host's connection (value) is not used for requests: some hosts
        // close it after each close, and the server would destroy what was
        // made on it. The editor lives on the plug-in's own connection and
        // reads its events itself.
        return editor->open(ptr) ? 1 : 0;
    }
    case effEditClose:
        if (editor) editor->close();
        return 1;
    case effEditIdle:
        // The editor refreshes itself on the toolkit's idle thread; here the
        // host's thread makes the calls the panel recorded for it.
        if (editor) editor->HostIdle();
        return 0;
    default:
        return AudioEffectX::dispatcher(opcode, index, value, ptr, opt);
    }
}

void SPlugin::setSampleRate(float rate)
{
    sampleRate = rate;
}

void SPlugin::setBlockSize(int32 size)
{
    blockSize = size;
}

void SPlugin::suspend()
{
    relaxedStore(suspended, true);
}

void SPlugin::resume()
{
    wantEvents(1);
    relaxedStore(suspended, false);
}

bool SPlugin::getEffectName(char* text)
{
    CopyHostText(text, Identity::ProductName, kEffectNameSize);
    return true;
}

bool SPlugin::getVendorString(char* text)
{
    CopyHostText(text, Identity::VendorName, kVendorTextSize);
    return true;
}

bool SPlugin::getProductString(char* text)
{
    CopyHostText(text, Identity::ProductName, kProductTextSize);
    return true;
}

int32 SPlugin::canDo(char* text)
{
    if (!text) return -1;
    for (const char* name : CanDo)
        if (std::strcmp(text, name) == 0) return 1;
    return -1;
}

bool SPlugin::EditorOpen() const
{
    return editor && !relaxedLoad(editorClosed);
}

void SPlugin::SetEditorClosed(bool closed)
{
    vrel::threading::SLockGuard guard(pluginLock);
    relaxedStore(editorClosed, closed);
}

void SPlugin::PostUpdateIndexed(int index)
{
    if (EditorOpen()) editor->postUpdateIndexed(index);
}

void SPlugin::PostUpdate()
{
    if (EditorOpen()) editor->postUpdate();
}

const char* SPlugin::HostName(int hostKind)
{
    return HostKind::Name(hostKind);
}

const char* SPlugin::PluginHostName() const
{
    return editor ? HostName(editor->hostKind) : "";
}
