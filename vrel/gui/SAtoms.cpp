#include "vrel/gui/SAtoms.h"

#include <deque>
#include <mutex>
#include <string>

namespace vrel::gui {

namespace {

char* createdNames[] = {
    const_cast<char*>("_VRELWND"),          const_cast<char*>("_XEventProc"),
    const_cast<char*>("WM_PAINT_REGION"),   const_cast<char*>("WM_PAINT_AREA"),
    const_cast<char*>("WM_PAINT_OUTLINES"), const_cast<char*>("WM_MENU_ENTERED"),
    const_cast<char*>("WM_MENU_LEFT"),      const_cast<char*>("WM_PROTOCOLS"),
    const_cast<char*>("WM_DELETE_WINDOW"),
};
constexpr int createdCount = sizeof createdNames / sizeof createdNames[0];
static_assert(createdCount == sizeof(SAtoms) / sizeof(Atom));

struct Known {
    Display* display;
    // A closed connection's address can come back for a connection to
    // another server, whose atoms differ.
    std::string name;
    SAtoms atoms;
};

std::mutex mutex;
// Entries never move, so references handed out stay valid.
std::deque<Known> known;

} // namespace

const SAtoms& SAtoms::Get(Display* display)
{
    const std::string name = display ? DisplayString(display) : "";
    std::lock_guard lock(mutex);
    for (Known& k : known)
        if (k.display == display && k.name == name) return k.atoms;
    Atom all[createdCount] = {};
    if (display) XInternAtoms(display, createdNames, createdCount, False, all);
    SAtoms atoms;
    Atom* fields = &atoms.vrelWnd;
    for (int i = 0; i < createdCount; ++i) fields[i] = all[i];
    known.push_back({display, name, atoms});
    return known.back().atoms;
}

} // namespace vrel::gui
