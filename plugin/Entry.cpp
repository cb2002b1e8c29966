// The plug-in's exported entry points: the only symbols the shared object shows.
#include "plugin/PluginMain.h"
#include "plugin/Startup.h"

extern "C" __attribute__((visibility("default"))) AEffect*
VSTPluginMain(audioMasterCallback audioMaster)
{
    return PluginMain(audioMaster, ProbedSystem());
}

// Older hosts look up `main`; C++ reserves that name, so give it at assembly level.
extern "C" __attribute__((visibility("default"))) AEffect*
PluginEntryMain(audioMasterCallback audioMaster) asm("main");
AEffect* PluginEntryMain(audioMasterCallback audioMaster)
{
    return PluginMain(audioMaster, ProbedSystem());
}
