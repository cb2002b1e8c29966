// What the entry point does: check host and machine, build one plug-in, or refuse with a message.
#pragma once

#include "vst/aeffect.h"

namespace vrel::system {
class SSystemData;
}

// Construction error codes passed by reference to the plug-in's constructor.
enum : int {
    kLoadOk = 0,
    kLoadSystemNotSupported = 2,
    kLoadHostNotSupported = 3,
    kLoadRefuseQuietly = 4,
};

// The contact line of the internal-error message.
constexpr const char* kSupportContact = "support@pulsewalk.example";

// The effect record of a new plug-in, or null after at most one message.
AEffect* PluginMain(audioMasterCallback audioMaster, const vrel::system::SSystemData& system);
