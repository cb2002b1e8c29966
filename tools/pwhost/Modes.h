// The modes of pwhost: each runs against one loaded plug-in instance.
#pragma once

#include "tools/testhost/TestHost.h"

namespace pwhost {

// Answers the process exit code; a mode prints its own output.
int RunInfo(pwtest::TestHost& host, AEffect* effect);
// Plays trigger notes through a small program and prints the MIDI that comes back.
int RunDemo(pwtest::TestHost& host, AEffect* effect);

} // namespace pwhost
