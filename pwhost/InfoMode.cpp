// pwhost --info: what a host learns about the plug-in when it scans it.
#include <cstdio>
#include <string>

#include "pwhost/Modes.h"

namespace pwhost {

namespace {

std::string FourChars(int32 id)
{
    std::string s;
    for (int shift = 24; shift >= 0; shift -= 8) {
        // A byte of 0x80 or more fails the test below whether char is signed (it is negative) or
        // unsigned (it is above 126).
        char c = static_cast<char>((static_cast<std::uint32_t>(id) >> shift) & 0xff);
        s += (c >= 32 && c < 127) ? c : '?';
    }
    return s;
}

// Joins the names of the set bits in table order, whatever their numeric order. A bit without a
// row here adds nothing, but RunInfo prints the raw value beside the names, so it still shows
// there.
std::string FlagNames(int32 flags)
{
    struct Name {
        int32 flag;
        const char* name;
    } names[] = {
        {effFlagsHasEditor, "editor"},
        {effFlagsHasClip, "clip"},
        {effFlagsHasVu, "vu"},
        {effFlagsCanMono, "mono"},
        {effFlagsCanReplacing, "replacing"},
        {effFlagsProgramChunks, "chunks"},
        {effFlagsIsSynth, "synth"},
        {effFlagsNoSoundInStop, "no-sound-in-stop"},
        {effFlagsCanDoubleReplacing, "double-replacing"},
    };
    std::string s;
    for (const Name& n : names)
        if (flags & n.flag) s += (s.empty() ? "" : ", ") + std::string(n.name);
    return s;
}

} // namespace

// Only asks: no Resume and no set call is made, and programs are named by index, so none has to be
// selected for the listing.
int RunInfo(PluginHost& host, AEffect* e)
{
    std::printf("Name:        %s\n", host.Text(e, effGetEffectName).c_str());
    std::printf("Vendor:      %s\n", host.Text(e, effGetVendorString).c_str());
    std::printf("Product:     %s\n", host.Text(e, effGetProductString).c_str());
    std::printf("Unique ID:   %s (0x%08x)\n", FourChars(e->uniqueID).c_str(),
                static_cast<unsigned>(e->uniqueID));
    // The release as the package and the changelog name it: the vendor
    // version is major * 100 + minor * 10 + patch (102 is 1.0.2).
    const long vendor = static_cast<long>(host.Dispatch(e, effGetVendorVersion));
    // Only the major part may pass 9: 1234 gives 1234 / 100 = 12, 1234 / 10 % 10 = 3 and 1234 % 10
    // = 4, so 12.3.4.
    std::printf(
        "Version:     %ld.%ld.%ld (vendor version %ld, effect version %d, VST version %ld)\n",
        vendor / 100, vendor / 10 % 10, vendor % 10, vendor, e->version,
        static_cast<long>(host.Dispatch(e, effGetVstVersion)));
    std::printf("Category:    %ld\n", static_cast<long>(host.Dispatch(e, effGetPlugCategory)));
    std::printf("Flags:       0x%x (%s)\n", static_cast<unsigned>(e->flags),
                FlagNames(e->flags).c_str());
    std::printf("Audio:       %d in / %d out\n", e->numInputs, e->numOutputs);
    ERect* rect = nullptr;
    // Needs both a nonzero answer and a rectangle; otherwise the Editor line is left out and the
    // listing goes on.
    if (host.Dispatch(e, effEditGetRect, 0, 0, &rect) && rect)
        std::printf("Editor:      %d x %d\n", rect->right - rect->left, rect->bottom - rect->top);

    std::printf("Can do:\n");
    for (const char* what :
         {"sendVstEvents", "sendVstMidiEvent", "receiveVstEvents", "receiveVstMidiEvent",
          "receiveVstTimeInfo", "sendVstTimeInfo", "offline", "bypass", "midiProgramNames"}) {
        // The request takes a writable pointer, so each question is asked from its own copy and
        // not from the literal.
        std::string text = what;
        intptr answer = host.Dispatch(e, effCanDo, 0, 0, text.data());
        // The answer has three states: zero means the plug-in does not know the question, which is
        // not a refusal.
        std::printf("  %-20s %s\n", what, answer > 0 ? "yes" : answer < 0 ? "no" : "don't know");
    }

    std::printf("Programs:    %d\n", e->numPrograms);
    for (int32 i = 0; i < e->numPrograms; ++i)
        std::printf("  %3d  %s\n", i, host.Text(e, effGetProgramNameIndexed, i, 0).c_str());

    std::printf("Parameters:  %d\n", e->numParams);
    for (int32 i = 0; i < e->numParams; ++i) {
        std::string name = host.Text(e, effGetParamName, i);
        std::string display = host.Text(e, effGetParamDisplay, i);
        std::string label = host.Text(e, effGetParamLabel, i);
        // Shows the plug-in's own text for the value, then the raw number the host would pass to
        // SetParameter.
        std::printf("  %3d  %-26s %-8s %s(%.4f)\n", i, name.c_str(), display.c_str(), label.c_str(),
                    static_cast<double>(host.GetParameter(e, i)));
    }
    return 0;
}

} // namespace pwhost
