/*
 * Shows and closes a popup window, optionally blocking in an event loop of its own. The loop runs
 * while the modal flag is set, so CloseDialog, called from a handler the loop dispatches, ends it
 * by clearing the flag. Both flags go through relaxed atomic access.
 */
#include "vrel/gui/SDialog.h"

#include "editor/SGlobals.h"
#include "vrel/gui/SAtoms.h"
#include "vrel/gui/SCursor.h"
#include "vrel/gui/XConnection.h"
#include "vrel/gui/context/SDrawFont.h"
#include "vrel/threading/Relaxed.h"

namespace vrel::gui {

using vrel::threading::relaxedLoad;
using vrel::threading::relaxedStore;

SDialog::~SDialog()
{
    delete titleFont;
    titleFont = nullptr;
    // Nothing may find the cursor once it is freed; the children and the
    // window go with the container afterwards and no longer use the record.
    if (dialogGlobals) dialogGlobals->defaultCursor = nullptr;
    for (const SWindowID& child : children) child.control->globals = nullptr;
    globals = nullptr;
    delete dialogGlobals;
    dialogGlobals = nullptr;
    delete dialogCursor;
    dialogCursor = nullptr;
}

bool SDialog::Shown() const
{
    return relaxedLoad(shown);
}

bool SDialog::Modal() const
{
    return relaxedLoad(modal);
}

void SDialog::SetShown(bool on)
{
    relaxedStore(shown, on);
}

void SDialog::SetModal(bool on)
{
    relaxedStore(modal, on);
}

void SDialog::ShowDialog()
{
    Show();
    Foreground(true);
    SetShown(true);
}

void SDialog::CloseDialog()
{
    Hide();
    SetShown(false);
    SetModal(false);
}

void SDialog::ShowModal()
{
    Show();
    Foreground(true);
    SetShown(true);
    // Must come before the loop, which ends at once if the flag is clear.
    SetModal(true);
    RunModalLoop();
}

void SDialog::RunModalLoop()
{
    Display* d = CurrentDisplay();
    if (!d) return;
    XFlush(d);
    const Atom protocols = SAtoms::Get(d).wmProtocols;
    while (Modal()) {
        // XNextEvent blocks, so a cleared flag is noticed after the event in hand, not while
        // waiting.
        XEvent e;
        XNextEvent(d, &e);
        // Leaves shown and modal set; CloseDialog is what clears them.
        if (e.type == ClientMessage && e.xclient.message_type == protocols) return;
        eventProc(&e);
    }
    SetModal(false);
}

} // namespace vrel::gui
