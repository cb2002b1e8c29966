-- A session for the GUI test: one MIDI track with Pulsewalk alone on it.
assert(AudioEngine:set_backend("None (Dummy)", "", "") ~= nil)
assert(AudioEngine:start(false) == 0, "the audio engine did not start")
assert(create_session(os.getenv("PW_SESSION_DIR"), "pw", 48000), "no session")

local midi = ARDOUR.ChanCount(ARDOUR.DataType("midi"), 1)
local tracks = Session:new_midi_track(midi, midi, false, ARDOUR.PluginInfo(), nil, nil,
	1, "pw", ARDOUR.PresentationInfo.max_order, ARDOUR.TrackMode.Normal, false, false)
assert(tracks:size() == 1, "no track")
local proc = ARDOUR.LuaAPI.new_plugin(Session, "Pulsewalk", ARDOUR.PluginType.LXVST, "")
assert(not proc:isnil(), "plug-in not found: Pulsewalk")
assert(tracks:front():add_processor_by_index(proc, 0, nil, true) == 0, "not added")

Session:save_state("", false, false, false, false, false)
close_session()
print("PW-CREATED")
