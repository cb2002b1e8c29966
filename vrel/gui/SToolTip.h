// The tool-tip window of a panel: opens with a control's content and an arrow pointing at it.
#pragma once

#include <vector>

#include "vrel/gui/SControl.h"

namespace vrel::gui {

namespace context {
class SDrawFont;
}
class SWindow;
class SToolTipData;

class SToolTip : public SControl {
public:
    // Created hidden in the root window and added to the owner; the bool is not used.
    SToolTip(SWindow* owner, bool unused);
    ~SToolTip() override;

    void Draw(const Rectangle& r) override;
    void MouseStateChanged(bool* state, int code) override;

    // Appended after the control's interface, in this order.
    // Shows the data's content at `at` (root coordinates), closing the previous tip.
    virtual void Open(SToolTipData* data, const Point& at);
    virtual void Close();

    // Switches tool tips on or off for every registered control.
    void ToggleTooltips();
    // Paints the on/off indicator square into another control's context.
    void DrawTiprect(context::SDrawing* drawing);
    // Where the data's tip goes for its control (root coordinates), flipped
    // to the other side near the desktop's edges and kept inside it.
    Point Placement(SToolTipData* data);
    // Adds a control once.
    void Register(SControl* control);
    // The control and its content are going: forgets both.
    void Unregister(SControl* control, SToolTipData* data);

    SWindow* owner;
    SToolTipData* currentData = nullptr;
    context::SDrawFont* normalFont = nullptr;
    context::SDrawFont* boldFont = nullptr;
    SGlobals* tipGlobals;
    bool shown = false;
    int tipTextColour = 0;
    int tipTextAlignment = 0;
    bool firstLineHighlight = true;
    int firstLineColour = 0;
    int arrowColour = 0;
    bool roundedTip = false;
    bool secondLineBold = false;
    bool flipped = false;
    std::vector<SControl*> registeredControls;
    Rectangle indicatorRect{1, 1, 10, 10};
    int indicatorColour = 0;
    bool tooltipsOn = false;
};

} // namespace vrel::gui
