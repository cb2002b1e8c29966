// A shared object without a VST entry point.
extern "C" __attribute__((visibility("default"))) int pw_not_a_plugin()
{
    return 1;
}
