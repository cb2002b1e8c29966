ardour {
	["type"]    = "dsp",
	name        = "PW Test Recorder",
	category    = "Utility",
	license     = "MIT",
	author      = "Pulsewalk",
	description = [[Records the first MIDI events that arrive (three bytes each) into its shared memory: slot 0 is the count.]]
}

local capacity = 64

function dsp_ioconfig ()
	return { { midi_in = 1, midi_out = 1, audio_in = 0, audio_out = 0 } }
end

function dsp_init (rate)
	self:shmem():allocate(1 + 3 * capacity)
	self:shmem():clear()
end

function dsp_run (_, _, n_samples)
	local shm = self:shmem()
	local n = shm:atomic_get_int(0)
	local events = shm:to_int(1):array()
	for _, e in ipairs(midiin) do
		if n < capacity then
			local d = e["data"]
			events[3 * n + 1] = d[1]
			events[3 * n + 2] = d[2] or -1
			events[3 * n + 3] = d[3] or -1
			n = n + 1
		end
	end
	-- The count is published after the bytes it covers.
	shm:atomic_set_int(0, n)
end
