// The load-time start-up: the plug-in's own connection, the probed machine facts and the shared GUI data.
#pragma once

namespace vrel::system {
class SSystemData;
}

// The machine facts as the start-up probed them. Referring to this links the
// start-up objects into whatever uses the entry points.
const vrel::system::SSystemData& ProbedSystem();
