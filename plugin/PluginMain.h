// What the entry point does: check host and machine, build one plug-in, or refuse with a message.
#pragma once

#include "plugin/Identity.h"
#include "vst/aeffect.h"

namespace vrel::system {
class SSystemData;
}

// The contact line of the internal-error message.
constexpr const char* SupportContact = "support@pulsewalk.example";

// The effect record of a new plug-in, or null after at most one message.
AEffect* PluginMain(audioMasterCallback audioMaster, const vrel::system::SSystemData& system);
