#include "vrel/gui/XConnection.h"

namespace vrel::gui {

std::atomic<Display*> dps{nullptr};
std::atomic<Display*> dp{nullptr};

} // namespace vrel::gui
