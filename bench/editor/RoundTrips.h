// Counts the X round trips of this process: every reply Xlib or XCB waits for, per connection.
#pragma once

#include <X11/Xlib.h>

namespace pwbench {

// Round trips so far on every connection but the ones set aside (the host's
// and the poller's own, which a host pays for whatever the plug-in does).
unsigned long RoundTrips();
void SetAside(Display* first, Display* second);

} // namespace pwbench
