// The bundle as lilv and lv2info read it: every port's metadata against the engine, and blocks run through lilv.
#include <gtest/gtest.h>

#include <lilv/lilv.h>
#include <lv2/atom/atom.h>
#include <lv2/atom/forge.h>
#include <lv2/atom/util.h>
#include <lv2/midi/midi.h>
#include <lv2/presets/presets.h>
#include <lv2/state/state.h>

#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "lv2/LV2Ports.h"
#include "tests/lv2/BothFormats.h"
#include "pwhost/Modes.h"
#include "pwhost/PluginHost.h"

namespace {

// Reads the built bundle through lilv and the lv2info tool and holds it against the VST 2 plug-in
// loaded beside it. The Bundle fixture opens both sides for each of its tests: the lilv world and
// plug-in data, and a VST effect that supplies parameter texts and values. Some tests only read
// metadata, while others instantiate the plug-in, run blocks or restore presets and compare MIDI,
// audio or bank bytes. Nodes, states and instances have to be freed before the world they came
// from, which TearDown frees last. The lv2info test stands apart and runs the tool as a child
// process.
struct NodeFree {
    void operator()(LilvNode* n) const { lilv_node_free(n); }
};
using Node = std::unique_ptr<LilvNode, NodeFree>;

class Bundle : public ::testing::Test {
protected:
    // The world owns the plug-in data and its ports, so `plugin` is never freed by itself and is
    // invalid once the world is gone.
    LilvWorld* world = nullptr;
    const LilvPlugin* plugin = nullptr;
    pwtest::TestHost vstHost;
    AEffect* fx = nullptr;

    void SetUp() override
    {
        world = lilv_world_new();
        // lilv takes a bundle URI only with its trailing slash, hence the "/" after the path.
        Node bundle(lilv_new_file_uri(world, nullptr, PW_LV2_BUNDLE "/"));
        // Loading this one bundle instead of everything installed keeps another copy of the
        // plug-in on the machine out of the test.
        lilv_world_load_bundle(world, bundle.get());
        Node uri(lilv_new_uri(world, lv2port::PluginUri));
        plugin = lilv_plugins_get_by_uri(lilv_world_get_all_plugins(world), uri.get());
        ASSERT_NE(plugin, nullptr);
        ASSERT_TRUE(vstHost.Load(PW_PLUGIN_PATH)) << vstHost.Error();
        fx = vstHost.Instantiate();
        ASSERT_NE(fx, nullptr);
    }

    void TearDown() override
    {
        // A failed ASSERT ends SetUp early but TearDown still runs, so `fx` can be null here.
        if (fx) vstHost.Close(fx);
        lilv_world_free(world);
    }

    Node Uri(const char* uri) { return Node(lilv_new_uri(world, uri)); }

    bool Is(const LilvPort* port, const char* classUri)
    {
        // The temporary Node lives until the end of the full expression, so the raw pointer stays
        // valid for the whole call.
        return lilv_port_is_a(plugin, port, Uri(classUri).get());
    }

    bool Has(const LilvPort* port, const char* propertyUri)
    {
        return lilv_port_has_property(plugin, port, Uri(propertyUri).get());
    }

    std::string VstText(int32 opcode, int param) { return vstHost.Text(fx, opcode, param); }
};

std::string Str(const LilvNode* n)
{
    // A missing node becomes an empty string, so a comparison fails with a message instead of
    // building a string from null.
    return n ? lilv_node_as_string(n) : "";
}

} // namespace

TEST_F(Bundle, DescribesThePluginAndEveryPort)
{
    Node name(lilv_plugin_get_name(plugin));
    EXPECT_EQ(Str(name.get()), "Pulsewalk");
    EXPECT_TRUE(lilv_plugin_verify(plugin));
    // This stops the test on a mismatch, because the look-ups by index below rely on the ports
    // being there.
    ASSERT_EQ(lilv_plugin_get_num_ports(plugin), static_cast<std::uint32_t>(lv2port::Count));
    Node state(lilv_new_uri(world, LV2_STATE__interface));
    EXPECT_TRUE(lilv_plugin_has_extension_data(plugin, state.get()));

    const struct {
        std::uint32_t index;
        const char* symbol;
        const char* type;
        bool input;
    } fixed[] = {
        {lv2port::AudioInL, "in_l", LV2_CORE__AudioPort, true},
        {lv2port::AudioInR, "in_r", LV2_CORE__AudioPort, true},
        {lv2port::AudioOutL, "out_l", LV2_CORE__AudioPort, false},
        {lv2port::AudioOutR, "out_r", LV2_CORE__AudioPort, false},
        {lv2port::MidiIn, "midi_in", LV2_ATOM__AtomPort, true},
        {lv2port::MidiOut, "midi_out", LV2_ATOM__AtomPort, false},
    };
    Node midi = Uri(LV2_MIDI__MidiEvent);
    for (const auto& f : fixed) {
        const LilvPort* port = lilv_plugin_get_port_by_index(plugin, f.index);
        EXPECT_EQ(Str(lilv_port_get_symbol(plugin, port)), f.symbol);
        EXPECT_TRUE(Is(port, f.type)) << f.symbol;
        EXPECT_TRUE(Is(port, f.input ? LV2_CORE__InputPort : LV2_CORE__OutputPort)) << f.symbol;
        // The type is a char pointer, so it is turned into a string to compare the text and not
        // the address.
        if (std::string(f.type) == LV2_ATOM__AtomPort) {
            EXPECT_TRUE(lilv_port_supports_event(plugin, port, midi.get())) << f.symbol;
        }
    }
}

// Names, ranges, defaults, properties and scale-point texts as the VST 2
// plug-in shows them.
TEST_F(Bundle, ControlPortsCarryTheVstParametersTexts)
{
    // The loop goes one past the last host parameter: that extra turn checks the output port
    // NextStepOut, which is held against the NextStep parameter's range and texts.
    for (int k = 0; k <= Param::HostCount; ++k) {
        const bool output = k == Param::HostCount;
        const int param = output ? Param::NextStep : k;
        const LilvPort* port = lilv_plugin_get_port_by_index(
            plugin, output ? lv2port::NextStepOut : lv2port::FirstControl + k);
        const std::string symbol = Str(lilv_port_get_symbol(plugin, port));
        EXPECT_TRUE(Is(port, LV2_CORE__ControlPort)) << symbol;
        EXPECT_TRUE(Is(port, output ? LV2_CORE__OutputPort : LV2_CORE__InputPort)) << symbol;
        if (!output) {
            Node name(lilv_port_get_name(plugin, port));
            EXPECT_EQ(Str(name.get()), VstText(effGetParamName, k)) << symbol;
        }
        // lilv hands these three nodes to the caller, who frees them; the maximum is copied into a
        // float first because it is needed further down.
        LilvNode *def = nullptr, *min = nullptr, *max = nullptr;
        lilv_port_get_range(plugin, port, &def, &min, &max);
        ASSERT_TRUE(def && min && max) << symbol;
        EXPECT_EQ(lilv_node_as_float(min), 0.0f) << symbol;
        // The VST side holds its parameters as 0 to 1, so the value is converted to the port's
        // units before the comparison.
        EXPECT_EQ(lilv_node_as_float(def),
                  static_cast<float>(PortOf(param, vstHost.GetParameter(fx, param))))
            << symbol;
        const float maximum = lilv_node_as_float(max);
        lilv_node_free(def);
        lilv_node_free(min);
        lilv_node_free(max);

        // Each port falls into one of three groups: an enumeration with a label per value, a plain
        // integer, or, for all the others, a toggle with maximum 1.
        const bool enumeration = param == Param::NextStep || param == Param::PlayMode
                                 || param == Param::TriggerFormat || param == Param::OutputFormat;
        const bool number = param == Param::TriggerNumber || param == Param::OutputNumber;
        EXPECT_EQ(Has(port, LV2_CORE__toggled), !enumeration && !number) << symbol;
        EXPECT_EQ(Has(port, LV2_CORE__integer), enumeration || number) << symbol;
        EXPECT_EQ(Has(port, LV2_CORE__enumeration), enumeration) << symbol;
        EXPECT_EQ(maximum, enumeration || number ? lv2port::Controls[param].maximum : 1.0f)
            << symbol;
        if (!enumeration) continue;
        LilvScalePoints* points = lilv_port_get_scale_points(plugin, port);
        // Keyed by value, so two scale points with the same value collapse into one entry and the
        // size check below notices.
        std::map<int, std::string> labels;
        LILV_FOREACH(scale_points, i, points)
        {
            const LilvScalePoint* p = lilv_scale_points_get(points, i);
            labels[static_cast<int>(lilv_node_as_float(lilv_scale_point_get_value(p)))] = Str(
                lilv_scale_point_get_label(p));
        }
        lilv_scale_points_free(points);
        // Values count from 0, so a maximum of 3 needs four labels.
        EXPECT_EQ(labels.size(), static_cast<std::size_t>(maximum) + 1) << symbol;
        for (auto& [value, label] : labels) {
            // The effect is set to each value in turn and asked for its display text, which the
            // label must match exactly.
            vstHost.SetParameter(fx, param, VstValue(param, value));
            EXPECT_EQ(label, VstText(effGetParamDisplay, param)) << symbol << " " << value;
        }
    }
}

// lilv instantiates it, and a block passes the audio and plays a step.
TEST_F(Bundle, RunsBlocksThroughLilv)
{
    std::map<std::string, LV2_URID> uris;
    // A C callback cannot carry captures, so the map travels as the handle. Ids start at 1 because
    // the size is read before the insertion, and 0 means "no URID" in LV2.
    LV2_URID_Map map{&uris, [](LV2_URID_Map_Handle h, const char* uri) -> LV2_URID {
                         auto* m = static_cast<std::map<std::string, LV2_URID>*>(h);
                         return m->emplace(uri, static_cast<LV2_URID>(m->size() + 1)).first->second;
                     }};
    LV2_Feature mapFeature{LV2_URID__map, &map};
    const LV2_Feature* features[] = {&mapFeature, nullptr};
    LilvInstance* instance = lilv_plugin_instantiate(plugin, 44100.0, features);
    ASSERT_NE(instance, nullptr);

    constexpr std::uint32_t Frames = 256;
    std::vector<float> audio[4];
    for (auto& a : audio) a.assign(Frames, 0.0f);
    for (std::uint32_t i = 0; i < Frames; ++i) {
        audio[0][i] = static_cast<float>(i) * 0.001f;
        audio[1][i] = -static_cast<float>(i) * 0.002f;
    }
    // One slot per port, indexed by port number, so the audio and atom ports have a slot as well,
    // though theirs goes unused after the reconnections below.
    std::vector<float> controls(lv2port::Count, 0.0f);
    for (std::uint32_t p = 0; p < lv2port::Count; ++p) {
        const LilvPort* port = lilv_plugin_get_port_by_index(plugin, p);
        LilvNode* def = nullptr;
        lilv_port_get_range(plugin, port, &def, nullptr, nullptr);
        // Ports without a default leave `def` null and keep 0; lilv_node_free accepts null.
        if (def) controls[p] = lilv_node_as_float(def);
        lilv_node_free(def);
        lilv_instance_connect_port(instance, p, &controls[p]);
    }
    // The loop above tied every port to a float. The audio ports, and then the atom ports, must
    // get their real buffers before the first run, which would otherwise read and write past a
    // single float.
    for (int c = 0; c < 4; ++c) lilv_instance_connect_port(instance, c, audio[c].data());
    alignas(8) std::uint8_t in[4096];
    alignas(8) std::uint8_t out[4096];
    lilv_instance_connect_port(instance, lv2port::MidiIn, in);
    lilv_instance_connect_port(instance, lv2port::MidiOut, out);
    lilv_instance_activate(instance);

    LV2_Atom_Forge forge;
    lv2_atom_forge_init(&forge, &map);
    // Forges one input sequence, runs a block and returns only the MIDI events of the output. A
    // negative step value leaves the SetStep message out, and an empty `midi` leaves out the
    // event.
    auto block = [&](std::vector<std::uint8_t> midi, int stepValue = -1) {
        LV2_Atom_Forge_Frame frame;
        lv2_atom_forge_set_buffer(&forge, in, sizeof in);
        lv2_atom_forge_sequence_head(&forge, &frame, 0);
        if (stepValue >= 0) {
            LV2_Atom_Forge_Frame object;
            // The message goes in at frame 0, ahead of the MIDI at frame 100: a sequence is in
            // time order, and the step needs its value before the trigger arrives.
            lv2_atom_forge_frame_time(&forge, 0);
            lv2_atom_forge_object(&forge, &object, 0, map.map(&uris, lv2port::SetStepType));
            lv2_atom_forge_key(&forge, map.map(&uris, lv2port::StepKey));
            lv2_atom_forge_int(&forge, 0);
            lv2_atom_forge_key(&forge, map.map(&uris, lv2port::ValueKey));
            lv2_atom_forge_int(&forge, stepValue);
            lv2_atom_forge_pop(&forge, &object);
        }
        if (!midi.empty()) {
            lv2_atom_forge_frame_time(&forge, 100);
            lv2_atom_forge_atom(&forge, static_cast<std::uint32_t>(midi.size()),
                                map.map(&uris, LV2_MIDI__MidiEvent));
            lv2_atom_forge_write(&forge, midi.data(), static_cast<std::uint32_t>(midi.size()));
        }
        lv2_atom_forge_pop(&forge, &frame);
        auto* seq = reinterpret_cast<LV2_Atom_Sequence*>(out);
        // The plug-in reads its room from this size, here 4096 - 8 = 4088 bytes, and replaces it
        // with what it wrote, so each block sets it anew.
        seq->atom.size = sizeof out - sizeof(LV2_Atom);
        lilv_instance_run(instance, Frames);
        std::vector<std::pair<std::int64_t, std::vector<std::uint8_t>>> got;
        LV2_ATOM_SEQUENCE_FOREACH(seq, ev)
        {
            // The output also carries events other than MIDI, such as notifications, which this
            // test does not look at.
            if (ev->body.type != map.map(&uris, LV2_MIDI__MidiEvent)) continue;
            const auto* b = static_cast<const std::uint8_t*>(LV2_ATOM_BODY_CONST(&ev->body));
            // The bytes are copied because the next block overwrites `out`.
            got.push_back({ev->time.frames, {b, b + ev->body.size}});
        }
        return got;
    };
    // Step 1 next, output controller 7; a trigger on channel 2 plays it there ("As Input").
    controls[lv2port::ControlPort(Param::NextStep)] = 0;
    controls[lv2port::ControlPort(Param::OutputNumber)] = 7;
    // Without a value the step is off: a trigger plays nothing.
    EXPECT_TRUE(block({0x91, 0, 100}).empty());
    EXPECT_EQ(controls[lv2port::NextStepOut], 0.0f);
    // Vector equality compares the floats exactly, so each output channel must repeat its input
    // sample for sample.
    EXPECT_EQ(audio[2], audio[0]);
    EXPECT_EQ(audio[3], audio[1]);
    const auto played = block({0x91, 0, 100}, 65);
    ASSERT_EQ(played.size(), 1u);
    EXPECT_EQ(played[0].first, 100);
    // Step value 65 is sent as 65 - 1 = 64, on controller 7; 0x91 and 0xB1 share the low nibble 1,
    // which is channel 2.
    EXPECT_EQ(played[0].second, (std::vector<std::uint8_t>{0xB1, 7, 64}));
    lilv_instance_deactivate(instance);
    lilv_instance_free(instance);
}

// The bank the VST 2 plug-in holds once a host restores it as LV2 hosts do
// the state: the program, then the chunk.
std::vector<std::uint8_t> RestoredBank(pwhost::PluginHost& host, AEffect* fx)
{
    void* data = nullptr;
    const intptr size = host.Dispatch(fx, effGetChunk, 0, 0, &data);
    // The chunk's memory belongs to the plug-in, so it is copied before further calls can change
    // it.
    std::vector<std::uint8_t> bank(static_cast<std::uint8_t*>(data),
                                   static_cast<std::uint8_t*>(data) + size);
    host.Dispatch(fx, effSetProgram, 0, 0);
    host.Dispatch(fx, effSetChunk, 0, size, bank.data());
    // The bank is read back instead of returning the bytes sent, so the result is what the plug-in
    // made of them.
    host.Dispatch(fx, effGetChunk, 0, 0, &data);
    bank.assign(static_cast<std::uint8_t*>(data), static_cast<std::uint8_t*>(data) + size);
    return bank;
}

// The demo's program and each example program ship as presets: lilv restores
// each into an instance, which then holds the bank the VST 2 plug-in has after
// the demo's set-up (pwhost --demo) or `pwhost --load` of the program file.
TEST_F(Bundle, EachPresetRestoresItsProgram)
{
    std::map<std::string, LV2_URID> uris;
    LV2_URID_Map map{&uris, [](LV2_URID_Map_Handle h, const char* uri) -> LV2_URID {
                         // The same map serves the state, the instance and the key compared in
                         // `store`, so one URI has one id in all of them.
                         auto* m = static_cast<std::map<std::string, LV2_URID>*>(h);
                         return m->emplace(uri, static_cast<LV2_URID>(m->size() + 1)).first->second;
                     }};
    LV2_Feature mapFeature{LV2_URID__map, &map};
    const LV2_Feature* features[] = {&mapFeature, nullptr};

    struct Case {
        const char* uri;   // after the plug-in's URI
        const char* label; // what a host's menu shows
        const char* fxp;   // in the examples folder; none for the demo
    };
    const Case cases[] = {
        {"#preset-demo", "Demo", nullptr},
        {"#preset-filter-sweep", "Filter sweep", "filter-sweep.fxp"},
        {"#preset-mod-wheel-up-down", "Mod wheel up-down", "mod-wheel-up-down.fxp"},
        {"#preset-program-walk", "Program walk", "program-walk.fxp"},
    };
    LilvNodes* presets = lilv_plugin_get_related(plugin, Uri(LV2_PRESETS__Preset).get());
    // The count catches a preset that is in the bundle but has no case here.
    EXPECT_EQ(lilv_nodes_size(presets), std::size(cases));
    lilv_nodes_free(presets);

    std::vector<std::vector<std::uint8_t>> banks;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.uri);
        Node uri = Uri((std::string(lv2port::PluginUri) + c.uri).c_str());
        // The world knows the preset from the bundle's manifest, but its contents sit in a file of
        // their own, which must be loaded before a state can be made from it.
        lilv_world_load_resource(world, uri.get());
        LilvState* state = lilv_state_new_from_world(world, &map, uri.get());
        ASSERT_NE(state, nullptr);
        EXPECT_STREQ(lilv_state_get_label(state), c.label);

        LilvInstance* instance = lilv_plugin_instantiate(plugin, 48000.0, features);
        ASSERT_NE(instance, nullptr);
        std::vector<float> controls(lv2port::Count, 0.0f);
        // Only the control ports are connected, as this instance is restored and saved but never
        // run.
        for (std::uint32_t p = lv2port::FirstControl; p < lv2port::Count; ++p)
            lilv_instance_connect_port(instance, p, &controls[p]);
        // With no callback for port values, only the state's properties reach the instance, so the
        // bank compared below comes from them alone.
        lilv_state_restore(state, instance, nullptr, nullptr, 0, features);

        // Stands in for a host's store function: it copies the value under the wanted key, since
        // the pointer need not outlive the call, and answers success for other keys so that the
        // save carries on.
        auto store = [](LV2_State_Handle h, std::uint32_t key, const void* value, std::size_t size,
                        std::uint32_t, std::uint32_t) {
            auto* out = static_cast<std::pair<LV2_URID, std::vector<std::uint8_t>>*>(h);
            if (key == out->first) {
                const auto* b = static_cast<const std::uint8_t*>(value);
                out->second.assign(b, b + size);
            }
            return LV2_STATE_SUCCESS;
        };
        std::pair<LV2_URID, std::vector<std::uint8_t>> saved{map.map(&uris, lv2port::BankKey), {}};
        const auto* iface = static_cast<const LV2_State_Interface*>(
            lilv_instance_get_extension_data(instance, LV2_STATE__interface));
        ASSERT_NE(iface, nullptr);
        iface->save(lilv_instance_get_handle(instance), store, &saved, 0, nullptr);
        lilv_instance_free(instance);
        lilv_state_free(state);

        // The same program through pwhost's own loader and its own modes.
        pwhost::PluginHost vst;
        ASSERT_TRUE(vst.Load(PW_PLUGIN_PATH)) << vst.Error();
        AEffect* effect = vst.Instantiate();
        ASSERT_NE(effect, nullptr);
        if (c.fxp) {
            pwhost::Session session{vst, effect};
            EXPECT_EQ(pwhost::RunLoad(session, {std::string(PW_EXAMPLES_DIR "/") + c.fxp}), 0);
        } else {
            vst.Resume(effect);
            pwhost::SetUpDemoProgram(vst, effect);
        }
        // The VST bank goes through the same kind of restore that the lilv instance had, so the
        // two can be compared byte for byte.
        const std::vector<std::uint8_t> vstBank = RestoredBank(vst, effect);
        vst.Close(effect);
        EXPECT_EQ(saved.second, vstBank);
        banks.push_back(saved.second);
    }
    // Each preset is a program of its own, not the same bank four times.
    for (std::size_t i = 0; i < banks.size(); ++i)
        for (std::size_t j = i + 1; j < banks.size(); ++j)
            EXPECT_NE(banks[i], banks[j]) << cases[i].uri << " and " << cases[j].uri;
}

TEST(Lv2info, ListsThePluginWithEveryPort)
{
    // lilv searches LV2_PATH for folders that contain bundles, so it is set to the bundle's
    // parent. This replaces the default path, and 2>&1 brings the tool's error messages into the
    // text that a failure prints.
    const std::string command = std::string("LV2_PATH='") + PW_LV2_BUNDLE + "/..' lv2info "
                                + lv2port::PluginUri + " 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::string text;
    char buffer[4096];
    while (std::size_t n = std::fread(buffer, 1, sizeof buffer, pipe)) text.append(buffer, n);
    // pclose waits for the command and returns its status, so a tool that is missing or fails
    // gives a non-zero value here.
    EXPECT_EQ(pclose(pipe), 0) << text;
    EXPECT_NE(text.find("Name:              Pulsewalk"), std::string::npos) << text;
    // The colon closes the number, so "Port 1:" is not found inside "Port 10:".
    for (std::uint32_t p = 0; p < lv2port::Count; ++p)
        EXPECT_NE(text.find("Port " + std::to_string(p) + ":"), std::string::npos) << p;
    // Ports are numbered from 0 to Count - 1, so finding Count itself would mean an extra port.
    EXPECT_EQ(text.find("Port " + std::to_string(lv2port::Count) + ":"), std::string::npos);
    // The line end closes the symbol, so a longer one that merely starts the same does not match.
    for (const auto& c : lv2port::Controls)
        EXPECT_NE(text.find(std::string("Symbol:      ") + c.symbol + "\n"), std::string::npos)
            << c.symbol;
}
