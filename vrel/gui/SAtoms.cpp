#include "vrel/gui/SAtoms.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <mutex>
#include <string>

#include <X11/Xlib-xcb.h>
#include <xcb/xcb.h>

namespace vrel::gui {

namespace {

constexpr const char* createdNames[] = {
    "_VRELWND",        "_XEventProc",  "WM_PAINT_REGION", "WM_PAINT_AREA",    "WM_PAINT_OUTLINES",
    "WM_MENU_ENTERED", "WM_MENU_LEFT", "WM_PROTOCOLS",    "WM_DELETE_WINDOW",
};
constexpr int createdCount = sizeof createdNames / sizeof createdNames[0];
static_assert(createdCount == sizeof(SAtoms) / sizeof(Atom));

constexpr const char* hintNames[] = {
    "_MOTIF_WM_HINTS",
    "_WIN_HINTS",
    "KWM_WIN_DECORATION",
    "_NET_WM_WINDOW_TYPE",
    "_KDE_NET_WM_WINDOW_TYPE_OVERRIDE",
    "_NET_WM_WINDOW_TYPE_NORMAL",
};
constexpr int hintCount = sizeof hintNames / sizeof hintNames[0];
static_assert(hintCount == sizeof(SAtoms::Hints) / sizeof(Atom));

struct Known {
    Display* display;
    // A closed connection's address can come back for a connection to
    // another server, whose atoms differ.
    std::string name;
    SAtoms atoms{};
    SAtoms::Hints hints{};
    // Questions sent and not yet answered (sequence 0: none).
    unsigned createdAsked[createdCount] = {};
    unsigned hintsAsked[hintCount] = {};
    // Open batches: while one is, the hints' answer stands.
    int batches = 0;
    bool hintsAnswered = false;
};

std::mutex mutex;
// Entries never move, so references handed out stay valid.
std::deque<Known> known;

Atom* Fields(SAtoms& atoms)
{
    return &atoms.vrelWnd;
}

Atom* Fields(SAtoms::Hints& hints)
{
    return &hints.motif;
}

// With `mutex` held.
Known& Entry(Display* display)
{
    const std::string name = display ? DisplayString(display) : "";
    for (Known& k : known)
        if (k.display == display && k.name == name) return k;
    known.push_back({display, name});
    Known& k = known.back();
    if (display) {
        xcb_connection_t* c = XGetXCBConnection(display);
        for (int i = 0; i < createdCount; ++i)
            k.createdAsked[i] = xcb_intern_atom(
                                    c, 0, static_cast<std::uint16_t>(std::strlen(createdNames[i])),
                                    createdNames[i])
                                    .sequence;
    }
    return k;
}

// Asks again for the hint atoms not found so far.
void AskHints(Known& k)
{
    if (!k.display) return;
    xcb_connection_t* c = XGetXCBConnection(k.display);
    const Atom* found = Fields(k.hints);
    for (int i = 0; i < hintCount; ++i)
        if (!found[i] && !k.hintsAsked[i])
            k.hintsAsked[i] = xcb_intern_atom(c, 1,
                                              static_cast<std::uint16_t>(std::strlen(hintNames[i])),
                                              hintNames[i])
                                  .sequence;
}

// Waits for what was asked; an unanswered question leaves the atom 0.
void Answer(Display* display, unsigned* asked, Atom* atoms, int n)
{
    xcb_connection_t* c = display ? XGetXCBConnection(display) : nullptr;
    for (int i = 0; i < n; ++i) {
        if (!asked[i]) continue;
        xcb_generic_error_t* error = nullptr;
        xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
            c, xcb_intern_atom_cookie_t{asked[i]}, &error);
        if (reply) atoms[i] = reply->atom;
        std::free(reply);
        std::free(error);
        asked[i] = 0;
    }
}

} // namespace

const SAtoms& SAtoms::Get(Display* display)
{
    std::lock_guard lock(mutex);
    Known& k = Entry(display);
    Answer(display, k.createdAsked, Fields(k.atoms), createdCount);
    return k.atoms;
}

SAtoms::Hints SAtoms::HintsFor(Display* display)
{
    std::lock_guard lock(mutex);
    Known& k = Entry(display);
    if (!(k.batches > 0 && k.hintsAnswered)) AskHints(k);
    Answer(display, k.hintsAsked, Fields(k.hints), hintCount);
    k.hintsAnswered = true;
    return k.hints;
}

SAtoms::Batch::Batch(Display* display) : display(display)
{
    std::lock_guard lock(mutex);
    Known& k = Entry(display);
    if (k.batches++ == 0) {
        k.hintsAnswered = false;
        AskHints(k);
    }
}

SAtoms::Batch::~Batch()
{
    std::lock_guard lock(mutex);
    Known& k = Entry(display);
    if (--k.batches > 0) return;
    // Read even when no window needed them: no answer is left behind.
    Answer(display, k.hintsAsked, Fields(k.hints), hintCount);
    k.hintsAnswered = false;
}

} // namespace vrel::gui
