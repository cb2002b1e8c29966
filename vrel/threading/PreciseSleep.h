// Sleeps for a fractional number of seconds, resuming after signals.
#pragma once

namespace vrel::threading {

// nanosleep's last result: 0, or -1 for an error other than EINTR.
int PreciseSleep(double seconds);

} // namespace vrel::threading
