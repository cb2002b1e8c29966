// A shared object with a VST entry point that always refuses: pwhost must say so.
struct AEffect;
using Callback = void* (*)();

extern "C" __attribute__((visibility("default"))) AEffect* VSTPluginMain(Callback)
{
    return nullptr;
}
