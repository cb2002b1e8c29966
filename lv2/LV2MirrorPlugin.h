// The LV2 UI's copy of the engine: the panel shows and edits it, and each edit goes out as a port write or message.
#pragma once

#include <functional>

#include "plugin/VSTPlugin.h"

class LV2MirrorPlugin : public VSTPlugin {
public:
    // What the panel asked of the engine, for the UI to hand on.
    struct Edit {
        enum class Kind { Control, Step, Copy, Paste } kind;
        int index;
        int value;
    };

    // `send` is called on whichever thread the panel runs on.
    LV2MirrorPlugin(audioMasterCallback audioMaster, int& error, std::function<void(Edit)> send);

    // The panel's edits: applied here to show them at once, and sent.
    void setParameter(int32 index, float value) override;
    void copySelProgram() override;
    void pasteSelProgram() override;

    // What the engine reported: applied here only, never sent back.
    void Follow(int index, float value);
    void FollowProgram(int index, const VSTPluginProgram& record);

private:
    std::function<void(Edit)> send;
    // Set on the thread that applies a report, while it does.
    static thread_local bool following;
};
