// The address hosts find in "_XEventProc": below 2 GiB on every architecture.
#pragma once

namespace vrel::gui {

// On x86_64 a jump stub to SEventLoop::HostEvent in memory mapped with
// MAP_32BIT (written while writable, then made read+execute), so that a
// host reading one 32-bit property item gets a callable address; on i386 the
// function's own address. 0 if the stub could not be made.
unsigned long EventProcAddress();

} // namespace vrel::gui
