-- Builds the test session: one MIDI track holding the trigger source,
-- Pulsewalk and the recorder, in that order; saves it and closes.
local dir = os.getenv("PW_SESSION_DIR")
local name = os.getenv("PW_SESSION_NAME")

assert(AudioEngine:set_backend("None (Dummy)", "", "") ~= nil)
assert(AudioEngine:start(false) == 0, "the audio engine did not start")
assert(create_session(dir, name, 48000), "no session")

local midi = ARDOUR.ChanCount(ARDOUR.DataType("midi"), 1)
local tracks = Session:new_midi_track(midi, midi, false, ARDOUR.PluginInfo(), nil, nil,
	1, "pw", ARDOUR.PresentationInfo.max_order, ARDOUR.TrackMode.Normal, false, false)
assert(tracks:size() == 1, "no track")
local track = tracks:front()

-- The VST 2 plug-in, or with PW_PLUGIN_URI set the LV2 plug-in of that URI.
local lv2 = os.getenv("PW_PLUGIN_URI")
local pulsewalk = { "Pulsewalk", ARDOUR.PluginType.LXVST }
if lv2 and lv2 ~= "" then pulsewalk = { lv2, ARDOUR.PluginType.LV2 } end
local chain = {
	{ "PW Test Triggers", ARDOUR.PluginType.Lua },
	pulsewalk,
	{ "PW Test Recorder", ARDOUR.PluginType.Lua },
}
for i, p in ipairs(chain) do
	local proc = ARDOUR.LuaAPI.new_plugin(Session, p[1], p[2], "")
	assert(not proc:isnil(), "plug-in not found: " .. p[1])
	assert(track:add_processor_by_index(proc, i - 1, nil, true) == 0, "not added: " .. p[1])
end

Session:save_state("", false, false, false, false, false)
close_session()
print("PW-CREATED")
