// The LV2 UI: opens the editor on the mirror, writes its edits, follows the engine's reports.
#include "lv2/LV2UI.h"

#include <lv2/atom/util.h>

#include <cstdint>
#include <cstring>

#include "editor/SPluginEditor.h"

namespace {

// Runs the editor panel on a local mirror plug-in and keeps it in step with the engine through the
// host's ports. Panel edits are queued under a lock and leave from Idle as control values or atom
// messages; port values and program notifications come back through PortEvent into the mirror's
// Follow calls. Create maps the URIDs, builds the mirror and opens the editor, in that order, and
// returns an object only when the editor has opened.
const void* FeatureData(const LV2_Feature* const* features, const char* uri)
{
    for (; features && *features; ++features)
        if (std::strcmp((*features)->URI, uri) == 0) return (*features)->data;
    return nullptr;
}

} // namespace

LV2UI* LV2UI::Create(LV2UI_Write_Function write, LV2UI_Controller controller,
                     const LV2_Feature* const* features)
{
    auto* map = static_cast<LV2_URID_Map*>(const_cast<void*>(FeatureData(features, LV2_URID__map)));
    // The data pointer of this feature is itself the window's ID, not the address of one, so it is
    // cast and not dereferenced.
    const void* parent = FeatureData(features, LV2_UI__parent);
    if (!map || !parent || !write) return nullptr;
    // Optional: without it, size requests are answered with 1 and nothing is resized.
    auto* resize = static_cast<const LV2UI_Resize*>(FeatureData(features, LV2_UI__resize));
    auto* ui = new LV2UI(write, controller, map, resize);
    if (!ui->Open(static_cast<Window>(reinterpret_cast<std::uintptr_t>(parent)))) {
        // The failed open left the flag false, so the destructor sends no effEditClose.
        delete ui;
        return nullptr;
    }
    return ui;
}

LV2UI::LV2UI(LV2UI_Write_Function writeFunction, LV2UI_Controller uiController, LV2_URID_Map* map,
             const LV2UI_Resize* hostResize)
    : write(writeFunction), controller(uiController), resize(hostResize)
{
    urids.Map(map);
    lv2_atom_forge_init(&forge, map);
    int error = LoadError::Ok;
    mirror = std::make_unique<LV2MirrorPlugin>(HostCallback, error,
                                               [this](LV2MirrorPlugin::Edit e) { Queue(e); });
    // HostCallback finds this object through user, so it has to be set before Open sends
    // effEditOpen.
    mirror->getAeffect()->user = this;
}

LV2UI::~LV2UI()
{
    // Closed while the edit queue and its lock still exist: both are declared after mirror and so
    // are destroyed before it.
    if (open) mirror->dispatcher(effEditClose, 0, 0, nullptr, 0.0f);
}

intptr LV2UI::HostCallback(AEffect* effect, int32 opcode, int32 index, intptr value, void* ptr,
                           float)
{
    auto* self = effect ? static_cast<LV2UI*>(effect->user) : nullptr;
    switch (opcode) {
    case audioMasterVersion:
        return 2400;
    case audioMasterCanDo:
        // The host's window is sized through ui:resize, not by the editor.
        return ptr && std::strcmp(static_cast<const char*>(ptr), "sizeWindow") == 0 ? 1 : 0;
    case audioMasterSizeWindow:
        // ui_resize returns 0 on success while the VST call answers 1 for it, so the result is
        // inverted.
        if (self && self->resize)
            // The editor asks with the width as index and the height as value.
            return self->resize->ui_resize(self->resize->handle, static_cast<int>(index),
                                           static_cast<int>(value))
                           == 0
                       ? 1
                       : 0;
        return 1;
    default:
        return 0;
    }
}

bool LV2UI::Open(Window parent)
{
    // The editor's own entry point, as a VST 2 host opens it.
    open = mirror->dispatcher(effEditOpen, 0, 0,
                              reinterpret_cast<void*>(static_cast<std::uintptr_t>(parent)), 0.0f)
           != 0;
    if (!open) return false;
    if (resize) resize->ui_resize(resize->handle, SPluginEditor::Width, SPluginEditor::Height);
    // The engine answers with its current program.
    WriteMessage(urids.patchGet);
    return true;
}

Window LV2UI::Widget() const
{
    // 0 when the mirror has no editor.
    return mirror->editor ? mirror->editor->panelWindow : 0;
}

// Only stores the edit, because the host's write function is to be called on the host's thread,
// which Idle does.
void LV2UI::Queue(LV2MirrorPlugin::Edit edit)
{
    std::lock_guard lock(editsLock);
    edits.push_back(edit);
}

// Builds the object in a stack buffer, which is enough as the largest message, setStep, takes 64
// bytes: 16 for the object's header and 24 for each of two integer properties. Other types carry
// no properties and ignore step and value.
void LV2UI::WriteMessage(LV2_URID type, int step, int value)
{
    alignas(8) std::uint8_t buffer[128];
    lv2_atom_forge_set_buffer(&forge, buffer, sizeof buffer);
    LV2_Atom_Forge_Frame frame;
    auto* atom = reinterpret_cast<LV2_Atom*>(lv2_atom_forge_object(&forge, &frame, 0, type));
    if (type == urids.setStep) {
        lv2_atom_forge_key(&forge, urids.step);
        lv2_atom_forge_int(&forge, step);
        lv2_atom_forge_key(&forge, urids.value);
        lv2_atom_forge_int(&forge, value);
    }
    lv2_atom_forge_pop(&forge, &frame);
    write(controller, lv2port::MidiIn, lv2_atom_total_size(atom), urids.atomEventTransfer, atom);
}

int LV2UI::Idle()
{
    std::vector<LV2MirrorPlugin::Edit> pending;
    {
        std::lock_guard lock(editsLock);
        // Swapping empties the queue at once, so the lock is not held during the host's write
        // calls.
        pending.swap(edits);
    }
    for (std::size_t i = 0; i < pending.size(); ++i) {
        const auto& e = pending[i];
        switch (e.kind) {
        case LV2MirrorPlugin::Edit::Kind::Control: {
            const float v = static_cast<float>(e.value);
            write(controller, lv2port::FirstControl + static_cast<std::uint32_t>(e.index), sizeof v,
                  0, &v);
            // An action's press (on, then off) must reach the engine as two
            // values: the rest waits for the next idle call.
            if ((e.index == Param::Reset || e.index == Param::Trigger) && e.value == 1) {
                // The unsent rest goes ahead of edits queued since the swap, which keeps their
                // order. With Reset 1, Reset 0 and a step pending, this call writes Reset 1 and
                // the next writes Reset 0 and the step.
                std::lock_guard lock(editsLock);
                edits.insert(edits.begin(), pending.begin() + static_cast<long>(i) + 1,
                             pending.end());
                return 0;
            }
            break;
        }
        case LV2MirrorPlugin::Edit::Kind::Step:
            WriteMessage(urids.setStep, e.index, e.value);
            break;
        case LV2MirrorPlugin::Edit::Kind::Copy:
            WriteMessage(urids.copyProgram);
            break;
        case LV2MirrorPlugin::Edit::Kind::Paste:
            WriteMessage(urids.pasteProgram);
            break;
        }
    }
    // Not reached in a call that stops after a press.
    mirror->dispatcher(effEditIdle, 0, 0, nullptr, 0.0f);
    return 0;
}

void LV2UI::PortEvent(std::uint32_t port, std::uint32_t size, std::uint32_t format,
                      const void* data)
{
    if (!data) return;
    if (format == 0 && size == sizeof(float)) {
        const float v = *static_cast<const float*>(data);
        // The engine's reported step is shown through the same parameter as the next_step control.
        if (port == lv2port::NextStepOut)
            mirror->Follow(Param::NextStep,
                           lv2port::EngineValue(lv2port::Controls[Param::NextStep], v));
        else if (port >= lv2port::FirstControl && port <= lv2port::LastControl) {
            const int k = static_cast<int>(port - lv2port::FirstControl);
            mirror->Follow(k, lv2port::EngineValue(lv2port::Controls[k], v));
        }
        return;
    }
    if (format != urids.atomEventTransfer || size < sizeof(LV2_Atom)) return;
    const auto* atom = static_cast<const LV2_Atom*>(data);
    // The atom's own size must fit in the bytes delivered before its body is read.
    if (atom->type != urids.atomObject || lv2_atom_total_size(atom) > size) return;
    const auto* object = reinterpret_cast<const LV2_Atom_Object*>(atom);
    if (object->body.otype != urids.programState) return;
    const LV2_Atom* program = nullptr;
    const LV2_Atom* record = nullptr;
    lv2_atom_object_get(object, urids.program, &program, urids.record, &record, 0);
    // A key that the object lacks leaves its pointer null. The record must match the struct's size
    // exactly, since the copy below reads that many bytes.
    if (!program || program->type != urids.atomInt || program->size != sizeof(std::int32_t)
        || !record || record->type != urids.atomChunk || record->size != sizeof(VSTPluginProgram))
        return;
    VSTPluginProgram copy;
    std::memcpy(&copy, LV2_ATOM_BODY_CONST(record), sizeof copy);
    mirror->FollowProgram(reinterpret_cast<const LV2_Atom_Int*>(program)->body, copy);
}
