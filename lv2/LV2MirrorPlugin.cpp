// The UI's copy of the engine: edits out, reports in.
#include "lv2/LV2MirrorPlugin.h"

#include "lv2/LV2Ports.h"

thread_local bool LV2MirrorPlugin::following = false;

LV2MirrorPlugin::LV2MirrorPlugin(audioMasterCallback audioMaster, int& error,
                                 std::function<void(Edit)> sendEdit)
    : VSTPlugin(audioMaster, error), send(std::move(sendEdit))
{
}

void LV2MirrorPlugin::setParameter(int32 index, float value)
{
    VSTPlugin::setParameter(index, value);
    if (following || !(value >= 0.0f && value <= 1.0f)) return;
    if (index >= 0 && index < Param::HostCount) {
        const auto port = lv2port::PortValue(lv2port::Controls[index], value);
        send({Edit::Kind::Control, index, static_cast<int>(port)});
    } else if (Param::IsStep(index)) {
        send({Edit::Kind::Step, index - Param::Step0, Param::Quantise(value, Param::StepScale)});
    }
}

void LV2MirrorPlugin::copySelProgram()
{
    VSTPlugin::copySelProgram();
    send({Edit::Kind::Copy, 0, 0});
}

void LV2MirrorPlugin::pasteSelProgram()
{
    // The engine pastes from its own clipboard and reports the result.
    send({Edit::Kind::Paste, 0, 0});
}

void LV2MirrorPlugin::Follow(int index, float value)
{
    following = true;
    VSTPlugin::setParameter(index, value);
    following = false;
}

void LV2MirrorPlugin::FollowProgram(int index, const VSTPluginProgram& record)
{
    if (index < 0 || index >= VSTPluginProgramBank::ProgramCount) return;
    // The record came through the host: kept within range like a chunk.
    VSTPluginProgram checked = record;
    checked.Clamp();
    following = true;
    if (index != CurrentIndex()) VSTPlugin::setProgram(index);
    programs.programs[index].StoreFrom(checked);
    enabledSteps.Rebuild(programs.programs[index]);
    following = false;
    PostUpdate();
}
