-- Opens the test session, rolls until the recorder behind Pulsewalk has
-- seen PW_EXPECT events (or a deadline passes), writes what it recorded to
-- PW_RESULT (one "status data1 data2" line per event), saves and closes.
-- With PW_SNAPSHOT set it first saves the session as it was loaded under
-- that snapshot name.
local dir = os.getenv("PW_SESSION_DIR")
local name = os.getenv("PW_SESSION_NAME")
local expect = tonumber(os.getenv("PW_EXPECT"))
local snapshot = os.getenv("PW_SNAPSHOT")

assert(AudioEngine:set_backend("None (Dummy)", "", "") ~= nil)
assert(AudioEngine:start(false) == 0, "the audio engine did not start")
assert(load_session(dir, name), "session not loaded")

if snapshot and snapshot ~= "" then
	Session:save_state(snapshot, false, false, false, false, false)
end

local track = Session:route_by_name("pw")
assert(not track:isnil(), "no track")
local recorder = track:nth_plugin(2):to_insert():plugin(0):to_luaproc()
assert(not recorder:isnil(), "no recorder")
local shm = recorder:shmem()

Session:request_roll(ARDOUR.TransportRequestSource.TRS_UI)
-- Up to 10 s for the events, then half a second more: nothing further may come.
for _ = 1, 500 do
	if shm:atomic_get_int(0) >= expect then break end
	ARDOUR.LuaAPI.usleep(20000)
end
ARDOUR.LuaAPI.usleep(500000)
Session:request_stop(false, false, ARDOUR.TransportRequestSource.TRS_UI)

local n = shm:atomic_get_int(0)
local events = shm:to_int(1):array()
local out = assert(io.open(os.getenv("PW_RESULT"), "w"))
for i = 0, n - 1 do
	out:write(string.format("%d %d %d\n", events[3 * i + 1], events[3 * i + 2], events[3 * i + 3]))
end
out:close()

Session:save_state("", false, false, false, false, false)
close_session()
print("PW-PLAYED")
