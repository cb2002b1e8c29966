// The modes of pwhost: each runs against one loaded plug-in instance.
#pragma once

#include "tools/testhost/TestHost.h"

namespace pwhost {

// Answers the process exit code; a mode prints its own output.
int RunInfo(pwtest::TestHost& host, AEffect* effect);

} // namespace pwhost
