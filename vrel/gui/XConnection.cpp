/*
 * Defines the three connection pointers, all null until one is set.
 */
#include "vrel/gui/XConnection.h"

namespace vrel::gui {

std::atomic<Display*> dps{nullptr};
std::atomic<Display*> dp{nullptr};
thread_local Display* threadDisplay = nullptr;

} // namespace vrel::gui
