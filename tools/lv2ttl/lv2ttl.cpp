// Writes the bundle's manifest.ttl, pulsewalk.ttl and presets.ttl from the port table and the engine's own texts and programs.
//   lv2ttl OUTDIR PLUGIN_BINARY UI_BINARY VST_PLUGIN [PROGRAM.fxp...]
// VST_PLUGIN is the built VST 2 plug-in, which makes the presets: the demo's
// and one for each program file given.
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "lv2/LV2Ports.h"
#include "plugin/Identity.h"
#include "plugin/VSTPlugin.h"
#include "pwhost/Modes.h"
#include "pwhost/PluginHost.h"

namespace {

// The host side of the engine that main builds in this process: the version request gets 2400,
// every other opcode 0. The presets do not use it, because their instances run under PluginHost.
intptr Callback(AEffect*, int32 opcode, int32, intptr, void*, float)
{
    return opcode == audioMasterVersion ? 2400 : 0;
}

// Turtle string contents: the texts hold no quote or backslash, but say so.
std::string Quoted(const std::string& text)
{
    std::string out = "\"";
    for (char c : text) {
        // A quote or backslash gets a backslash in front, so a"b becomes "a\"b" with the outer
        // quotes added.
        if (c == '"' || c == '\\') out += '\\';
        out += c;
    }
    return out + "\"";
}

// Put at the head of all three files, since each is parsed on its own. A prefix used in any of the
// pieces below has to be declared here.
constexpr const char* Prefixes = "@prefix atom: <http://lv2plug.in/ns/ext/atom#> .\n"
                                 "@prefix doap: <http://usefulinc.com/ns/doap#> .\n"
                                 "@prefix foaf: <http://xmlns.com/foaf/0.1/> .\n"
                                 "@prefix lv2: <http://lv2plug.in/ns/lv2core#> .\n"
                                 "@prefix midi: <http://lv2plug.in/ns/ext/midi#> .\n"
                                 "@prefix patch: <http://lv2plug.in/ns/ext/patch#> .\n"
                                 "@prefix pset: <http://lv2plug.in/ns/ext/presets#> .\n"
                                 "@prefix rdf: <http://www.w3.org/1999/02/22-rdf-syntax-ns#> .\n"
                                 "@prefix rdfs: <http://www.w3.org/2000/01/rdf-schema#> .\n"
                                 "@prefix rsz: <http://lv2plug.in/ns/ext/resize-port#> .\n"
                                 "@prefix state: <http://lv2plug.in/ns/ext/state#> .\n"
                                 "@prefix ui: <http://lv2plug.in/ns/extensions/ui#> .\n"
                                 "@prefix urid: <http://lv2plug.in/ns/ext/urid#> .\n"
                                 "@prefix xsd: <http://www.w3.org/2001/XMLSchema#> .\n\n";

// The scale points of an enumeration: the texts the engine shows for each value.
std::string ScalePoints(VSTPlugin& engine, const lv2port::Control& c)
{
    std::string out;
    // The maximum is included, so a maximum of 2 gives three points. Each value is set on the
    // engine to get its text, which leaves the parameter at the maximum afterwards.
    for (int v = 0; v <= c.maximum; ++v) {
        engine.setParameter(c.param, lv2port::EngineValue(c, static_cast<float>(v)));
        char text[64] = {};
        engine.getParameterDisplay(c.param, text);
        // The first point opens the predicate with a semicolon, because the text is appended
        // straight after lv2:enumeration; the later ones continue the list with commas.
        out += std::string(v == 0 ? " ;\n        lv2:scalePoint " : " ,\n            ")
               + "[ rdfs:label " + Quoted(text) + " ; rdf:value " + std::to_string(v) + " ]";
    }
    return out;
}

// Returns one port block without a separator after it; the caller adds a comma or the closing full
// stop. The minimum is fixed at 0, and the default is cut to a whole number.
std::string ControlPort(VSTPlugin& engine, const lv2port::Control& c, bool input,
                        std::uint32_t index, const std::string& symbol, const std::string& name,
                        float initial)
{
    std::string out = std::string("    [\n        a lv2:") + (input ? "InputPort" : "OutputPort")
                      + ", lv2:ControlPort ;\n        lv2:index " + std::to_string(index)
                      + " ;\n        lv2:symbol " + Quoted(symbol) + " ;\n        lv2:name "
                      + Quoted(name) + " ;\n        lv2:default "
                      + std::to_string(static_cast<int>(initial)) + " ;\n        lv2:minimum 0 ;\n"
                      + "        lv2:maximum " + std::to_string(c.maximum) + " ;\n"
                      + "        lv2:portProperty ";
    // Each kind finishes the lv2:portProperty line begun above. Only an enumeration goes on to
    // further predicates, and only it moves the engine.
    switch (c.kind) {
    case lv2port::Kind::Toggle:
        out += "lv2:toggled";
        break;
    case lv2port::Kind::Integer:
        out += "lv2:integer";
        break;
    case lv2port::Kind::Enumeration:
        out += "lv2:integer, lv2:enumeration" + ScalePoints(engine, c);
        break;
    }
    return out + "\n    ]";
}

std::string AtomPort(bool input, std::uint32_t index, const char* symbol, const char* name)
{
    // Both atom ports use this text, so input and output carry the same control designation,
    // message types and minimum buffer size, which is in bytes.
    return std::string("    [\n        a lv2:") + (input ? "InputPort" : "OutputPort")
           + ", atom:AtomPort ;\n        atom:bufferType atom:Sequence ;\n"
           + "        atom:supports midi:MidiEvent, patch:Message ;\n"
           + "        lv2:designation lv2:control ;\n        rsz:minimumSize 16384 ;\n"
           + "        lv2:index " + std::to_string(index) + " ;\n        lv2:symbol "
           + Quoted(symbol) + " ;\n        lv2:name " + Quoted(name) + "\n    ]";
}

std::string AudioPort(bool input, std::uint32_t index, const char* symbol, const char* name)
{
    return std::string("    [\n        a lv2:AudioPort, lv2:")
           + (input ? "InputPort" : "OutputPort") + " ;\n        lv2:index " + std::to_string(index)
           + " ;\n        lv2:symbol " + Quoted(symbol) + " ;\n        lv2:name " + Quoted(name)
           + "\n    ]";
}

std::string Base64(const unsigned char* data, std::size_t size)
{
    static constexpr char Digits[]
        = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    for (std::size_t i = 0; i < size; i += 3) {
        // Packs up to three bytes into 24 bits, with zeros for those past the end. The single byte
        // 0x4D gives 0x4D0000, whose first two groups are 19 and 16, so the result is "TQ==".
        const unsigned v = (data[i] << 16) | (i + 1 < size ? data[i + 1] << 8 : 0)
                           | (i + 2 < size ? data[i + 2] : 0);
        out += Digits[(v >> 18) & 63];
        out += Digits[(v >> 12) & 63];
        // The padding depends on the bytes left: with one, both last places are '='; with two,
        // only the last is.
        out += i + 1 < size ? Digits[(v >> 6) & 63] : '=';
        out += i + 2 < size ? Digits[v & 63] : '=';
    }
    return out;
}

// An instance's current state as an LV2 preset: its bank and program as the
// state holds them, and the port values of that program.
std::string Preset(pwhost::PluginHost& host, AEffect* fx, const std::string& plugin,
                   const std::string& preset, const std::string& label)
{
    void* bank = nullptr;
    // Index 0 asks for the whole bank. The plug-in hands out a pointer to its own memory, so the
    // instance has to stay open until the text is built.
    const intptr size = host.Dispatch(fx, effGetChunk, 0, 0, &bank);
    std::string out = preset + "\n    a pset:Preset ;\n    lv2:appliesTo " + plugin
                      + " ;\n    rdfs:label " + Quoted(label) + " ;\n    lv2:port";
    for (int k = 0; k < Param::HostCount; ++k) {
        const lv2port::Control& c = lv2port::Controls[k];
        // The host's parameter value is turned into the port's scale and cut to a whole number;
        // the ".0" then makes it a decimal, so 3 is written as 3.0.
        out += std::string(k ? " ,\n" : "\n") + "        [ lv2:symbol " + Quoted(c.symbol)
               + " ; pset:value "
               + std::to_string(static_cast<int>(lv2port::PortValue(c, host.GetParameter(fx, k))))
               + ".0 ]";
    }
    // The chunk is binary and goes in as base64, while the program number is a plain integer; the
    // datatype after each literal tells a reader which it is.
    return out + " ;\n    state:state [\n        <" + std::string(lv2port::BankKey) + "> \""
           + Base64(static_cast<const unsigned char*>(bank), static_cast<std::size_t>(size))
           + "\"^^xsd:base64Binary ;\n        <" + lv2port::ProgramKey + "> \""
           + std::to_string(host.Dispatch(fx, effGetProgram)) + "\"^^xsd:int\n    ] .\n";
}

// A fresh instance of the built VST 2 plug-in, or none with a message.
AEffect* Instance(pwhost::PluginHost& host, const std::string& vstPlugin)
{
    // Instantiate is tried only after a successful Load. The callers close the instance themselves
    // while the host still exists, and return an empty string when they get null.
    AEffect* fx = host.Load(vstPlugin) ? host.Instantiate() : nullptr;
    if (!fx) std::fprintf(stderr, "lv2ttl: cannot load %s\n", vstPlugin.c_str());
    return fx;
}

// The demo's program (pwhost --demo) as an LV2 preset.
std::string DemoPreset(const std::string& vstPlugin, const std::string& plugin,
                       const std::string& preset)
{
    // Each preset gets a host and an instance of its own, so no setting of one carries over to the
    // next. An empty result means failure, and main then exits with 1.
    pwhost::PluginHost host;
    AEffect* fx = Instance(host, vstPlugin);
    if (!fx) return "";
    host.Resume(fx);
    pwhost::SetUpDemoProgram(host, fx);
    std::string out = Preset(host, fx, plugin, preset, "Demo");
    host.Close(fx);
    return out;
}

// An example program file as an LV2 preset: loaded as `pwhost --load` does,
// named as the plug-in names the program.
std::string ExamplePreset(const std::string& vstPlugin, const std::string& plugin,
                          const std::string& preset, const std::string& fxp)
{
    pwhost::PluginHost host;
    AEffect* fx = Instance(host, vstPlugin);
    if (!fx) return "";
    pwhost::Session session{host, fx};
    std::string out;
    // Zero means that the file was loaded. Otherwise out stays empty, and the instance is still
    // closed on the way out.
    if (pwhost::RunLoad(session, {fxp}) == 0)
        out = Preset(host, fx, plugin, preset, host.Text(fx, effGetProgramName));
    host.Close(fx);
    return out;
}

// The preset's name in its URI: the file's, without folder and extension.
std::string Stem(const std::string& path)
{
    // Only the last extension is dropped: "a/b/filter-sweep.fxp" gives "filter-sweep", and
    // "x.y.fxp" gives "x.y". A path without a slash is taken whole.
    const std::size_t slash = path.find_last_of('/');
    std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    const std::size_t dot = name.find_last_of('.');
    return dot == std::string::npos ? name : name.substr(0, dot);
}

bool Write(const std::string& path, const std::string& text)
{
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file << text;
    // Closing flushes the buffered text, so the check has to come after it. A failed open or write
    // also leaves the stream in a failed state, so this one check covers them all.
    file.close();
    if (!file) std::fprintf(stderr, "lv2ttl: cannot write %s\n", path.c_str());
    return static_cast<bool>(file);
}

} // namespace

int main(int argc, char** argv)
{
    // Four arguments are required besides the program's own name. Wrong usage exits with 2, later
    // failures with 1.
    if (argc < 5) {
        std::fputs("usage: lv2ttl OUTDIR PLUGIN_BINARY UI_BINARY VST_PLUGIN [PROGRAM.fxp...]\n",
                   stderr);
        return 2;
    }
    const std::string dir = argv[1];
    const std::string plugin = std::string("<") + lv2port::PluginUri + ">";
    const std::string ui = std::string("<") + lv2port::UiUri + ">";

    // The name becomes a fragment of the plug-in's URI, as in "#preset-demo".
    const auto presetUri = [](const std::string& name) {
        return std::string("<") + lv2port::PluginUri + "#preset-" + name + ">";
    };
    // With exactly four arguments this range is empty, and the demo is the only preset.
    std::vector<std::string> examples(argv + 5, argv + argc);
    int error = LoadError::Ok;
    // This engine supplies names, value texts and defaults only. The presets come from separate
    // instances of the built plug-in, so moving its parameters cannot change them.
    VSTPlugin engine(Callback, error);

    // The binary names are written as relative URIs, which resolve against the manifest itself, so
    // they must be given as seen from the bundle.
    std::string manifest = Prefixes;
    manifest += plugin + "\n    a lv2:Plugin ;\n    lv2:binary <" + argv[2]
                + "> ;\n    rdfs:seeAlso <pulsewalk.ttl> .\n\n";
    // The UI asks to be told of two output ports. The symbols named here must match those given to
    // the same ports in pulsewalk.ttl below.
    manifest += ui + "\n    a ui:X11UI ;\n    ui:binary <" + argv[3]
                + "> ;\n    lv2:requiredFeature urid:map, ui:parent ;\n"
                  "    lv2:optionalFeature ui:resize, ui:idleInterface ;\n"
                  "    lv2:extensionData ui:idleInterface ;\n"
                  "    ui:portNotification [\n        ui:plugin "
                + plugin + " ;\n        lv2:symbol \"next_step_out\" ;\n"
                + "        ui:protocol ui:floatProtocol\n    ] , [\n        ui:plugin " + plugin
                + " ;\n        lv2:symbol \"midi_out\" ;\n"
                + "        ui:protocol atom:eventTransfer\n    ] .\n\n";
    // The demo has place 0 and example i place i + 1; the loop that builds the presets relies on
    // that shift. Stems must differ from each other and from "demo", or two presets would share a
    // URI.
    std::vector<std::string> presetUris{presetUri("demo")};
    for (const std::string& fxp : examples) presetUris.push_back(presetUri(Stem(fxp)));
    for (std::size_t i = 0; i < presetUris.size(); ++i)
        manifest += std::string(i ? "\n" : "") + presetUris[i]
                    + "\n    a pset:Preset ;\n    lv2:appliesTo " + plugin
                    + " ;\n    rdfs:seeAlso <presets.ttl> .\n";

    // The defaults are the initial program's, read before the scale points move the engine.
    float initial[Param::HostCount];
    for (int k = 0; k < Param::HostCount; ++k)
        initial[k] = lv2port::PortValue(lv2port::Controls[k], engine.getParameter(k));

    std::string ttl = Prefixes;
    // The version number is split into hundreds and remainder: 1203 would give minor version 12
    // and micro version 3.
    ttl += plugin + "\n    a lv2:Plugin, lv2:MIDIPlugin ;\n    doap:name "
           + Quoted(Identity::ProductName) + " ;\n    doap:maintainer [ foaf:name "
           + Quoted(Identity::VendorName) + " ] ;\n    lv2:minorVersion "
           + std::to_string(Identity::VendorVersion / 100) + " ;\n    lv2:microVersion "
           + std::to_string(Identity::VendorVersion % 100)
           + " ;\n    lv2:requiredFeature urid:map ;\n"
             "    lv2:extensionData state:interface ;\n    ui:ui "
           + ui + " ;\n    lv2:port\n";
    // All ports form one comma-separated list. Their numbers come from lv2port and not from their
    // place in the list, but the port written last must be the one that ends in a full stop.
    ttl += AudioPort(true, lv2port::AudioInL, "in_l", "In L") + " ,\n";
    ttl += AudioPort(true, lv2port::AudioInR, "in_r", "In R") + " ,\n";
    ttl += AudioPort(false, lv2port::AudioOutL, "out_l", "Out L") + " ,\n";
    ttl += AudioPort(false, lv2port::AudioOutR, "out_r", "Out R") + " ,\n";
    ttl += AtomPort(true, lv2port::MidiIn, "midi_in", "MIDI In") + " ,\n";
    ttl += AtomPort(false, lv2port::MidiOut, "midi_out", "MIDI Out") + " ,\n";
    for (int k = 0; k < Param::HostCount; ++k) {
        const lv2port::Control& c = lv2port::Controls[k];
        char name[64] = {};
        engine.getParameterName(k, name);
        // k serves both as parameter index and as offset from FirstControl, so the control inputs
        // are numbered in parameter order without gaps. The name is the engine's, the symbol the
        // table's.
        ttl += ControlPort(engine, c, true, lv2port::FirstControl + k, c.symbol, name, initial[k])
               + " ,\n";
    }
    // NextStep appears a second time, as an output, with its own symbol because symbols must be
    // unique within a plug-in. It ends the list and with it the whole plug-in statement.
    ttl += ControlPort(engine, lv2port::Controls[Param::NextStep], false, lv2port::NextStepOut,
                       "next_step_out", "Next Step", initial[Param::NextStep])
           + " .\n";
    // The presets are built before any file is written, so a plug-in or program that fails to load
    // leaves the existing files untouched.
    const std::string demo = DemoPreset(argv[4], plugin, presetUris[0]);
    if (demo.empty()) return 1;
    std::string presets = Prefixes + demo;
    for (std::size_t i = 0; i < examples.size(); ++i) {
        const std::string example = ExamplePreset(argv[4], plugin, presetUris[i + 1], examples[i]);
        if (example.empty()) return 1;
        presets += "\n" + example;
    }
    // Writing stops at the first file that fails; those already written stay. The exit code is 0
    // only when all three succeeded.
    return Write(dir + "/manifest.ttl", manifest) && Write(dir + "/pulsewalk.ttl", ttl)
                   && Write(dir + "/presets.ttl", presets)
               ? 0
               : 1;
}
