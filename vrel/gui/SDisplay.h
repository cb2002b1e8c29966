// The monitors of the X display and the desktop rectangle that bounds them.
#pragma once

#include <vector>

#include "vrel/data/datastring.h"
#include "vrel/math/geom.h"

namespace vrel::gui {

class SControl;

using Point = vrel::math::geom::Point<int, 2>;
using Rectangle = vrel::math::geom::Rectangle<int, 2>;

// A named monitor for description lists; kept by the library, filled by nobody here.
struct SDisplayInfo {
    Rectangle rect{0, 0, 0, 0};
    vrel::data::datastring<32> name;
    int number = 0;
};

class SDisplay {
public:
    SDisplay() = default;
    SDisplay(const SDisplay&) = delete;
    SDisplay& operator=(const SDisplay&) = delete;

    // Rescans the monitors of the current display connection.
    SDisplay& AllMonitorRects();
    // Centres the control on the monitor that holds its centre, or on the first monitor.
    void CenterOnWindow(SControl* control);
    // Centres the control on the monitor that holds p (root coordinates), or on the first.
    void CenterOnWindow(SControl* control, const Point& p);

    std::vector<SDisplayInfo> descriptions;
    // Right and bottom exclusive, in discovery order.
    std::vector<Rectangle> monitors;
    int monitorCount = 0;
    Rectangle desktop{0, 0, 0, 0};
    // The monitors were guessed from the size of a single screen.
    bool estimated = false;

private:
    void Append(const Rectangle& r);
    void Estimate(int width, int height);
};

} // namespace vrel::gui
