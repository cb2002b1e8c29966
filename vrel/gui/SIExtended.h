// The empty root interface of every control.
#pragma once

namespace vrel::gui {

class SIExtended {
public:
    virtual ~SIExtended() = default;
};

} // namespace vrel::gui
