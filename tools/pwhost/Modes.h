// The modes of pwhost: each runs against one loaded plug-in instance.
#pragma once

#include "tools/testhost/TestHost.h"

namespace pwhost {

// Answers the process exit code; a mode prints its own output.
int RunInfo(pwtest::TestHost& host, AEffect* effect);
// Plays trigger notes through a small program and prints the MIDI that comes back.
int RunDemo(pwtest::TestHost& host, AEffect* effect);
// The demo's program: a few steps, Control Change output, Note-On triggers.
void SetUpDemoProgram(pwtest::TestHost& host, AEffect* effect);
// Opens the editor in a window of its own and plays the demo live until the
// window is closed; without a display, the headless demo.
int RunEditor(pwtest::TestHost& host, AEffect* effect);

} // namespace pwhost
