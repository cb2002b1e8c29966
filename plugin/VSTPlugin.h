// The step sequencer plug-in (placeholder until the engine lands: forwards its constructor).
#pragma once

#include "plugin/SPlugin.h"

class VSTPlugin : public SPlugin {
public:
    VSTPlugin(audioMasterCallback audioMaster, int& error) : SPlugin(audioMaster, error) {}

    // A rate change while running goes through a suspend and a resume.
    void setSampleRate(float rate) override
    {
        if (IsSuspended()) {
            SPlugin::setSampleRate(rate);
            return;
        }
        suspend();
        SPlugin::setSampleRate(rate);
        resume();
    }
};
