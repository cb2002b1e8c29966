// A top-level popup independent of any editor: own shared record and cursor, showing, closing and a modal loop.
#pragma once

#include "vrel/gui/SWindow.h"

namespace vrel::gui {

namespace context {
class SDrawFont;
}
class SCursor;

class SDialog : public SWindow {
public:
    SDialog() = default;
    ~SDialog() override;

    void CloseDialog() override;

    // Appended after the container's interface, in this order.
    virtual void ShowDialog();
    // Shows the dialog and dispatches the display's events until it is closed.
    virtual void ShowModal();

    // Read by other threads while the dispatching one changes them.
    bool Shown() const;
    bool Modal() const;

    bool shown = false;
    bool modal = false;
    context::SDrawFont* titleFont = nullptr;
    SGlobals* dialogGlobals = nullptr;
    SCursor* dialogCursor = nullptr;

protected:
    void SetShown(bool on);
    void SetModal(bool on);
    // Every event of the display goes to the dispatcher until CloseDialog;
    // the window manager's close request ends the loop without closing.
    void RunModalLoop();
};

} // namespace vrel::gui
