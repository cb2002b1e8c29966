ardour {
	["type"]    = "dsp",
	name        = "PW Test Triggers",
	category    = "Utility",
	license     = "MIT",
	author      = "Pulsewalk",
	description = [[Sends a fixed run of trigger notes, one note-on and note-off per block, and then nothing.]]
}

-- Once the transport rolls and a few quiet blocks have passed, one trigger
-- per block: a note-on of note 60 at the start of the block, its note-off
-- at the end. Nothing is sent while the session is merely open, so a
-- session saved then holds the program as it was loaded.
local quiet_blocks = 4
local triggers = 8
local block = 0

function dsp_ioconfig ()
	return { { midi_in = 1, midi_out = 1, audio_in = 0, audio_out = 0 } }
end

function dsp_run (_, _, n_samples)
	if not Session:transport_rolling() then return end
	block = block + 1
	local k = block - quiet_blocks
	if k < 1 or k > triggers then return end
	midiout[1] = { time = 1, data = { 0x90, 60, 100 } }
	midiout[2] = { time = n_samples, data = { 0x80, 60, 0 } }
end
