#include "vrel/gui/SAtoms.h"

#include <deque>
#include <mutex>
#include <utility>

namespace vrel::gui {

namespace {

char* createdNames[] = {
    const_cast<char*>("_VRELWND"),          const_cast<char*>("_XEventProc"),
    const_cast<char*>("WM_PAINT_REGION"),   const_cast<char*>("WM_PAINT_AREA"),
    const_cast<char*>("WM_PAINT_OUTLINES"), const_cast<char*>("WM_MENU_ENTERED"),
    const_cast<char*>("WM_MENU_LEFT"),      const_cast<char*>("WM_PROTOCOLS"),
    const_cast<char*>("WM_DELETE_WINDOW"),
};
char* existingNames[] = {
    const_cast<char*>("_MOTIF_WM_HINTS"),
    const_cast<char*>("_WIN_HINTS"),
    const_cast<char*>("KWM_WIN_DECORATION"),
    const_cast<char*>("_NET_WM_WINDOW_TYPE"),
    const_cast<char*>("_KDE_NET_WM_WINDOW_TYPE_OVERRIDE"),
    const_cast<char*>("_NET_WM_WINDOW_TYPE_NORMAL"),
    const_cast<char*>("WM_CHANGE_STATE"),
};
constexpr int createdCount = sizeof createdNames / sizeof createdNames[0];
constexpr int existingCount = sizeof existingNames / sizeof existingNames[0];
static_assert(createdCount + existingCount == sizeof(SAtoms) / sizeof(Atom));

std::mutex mutex;
// Entries never move, so references handed out stay valid.
std::deque<std::pair<Display*, SAtoms>> known;

} // namespace

const SAtoms& SAtoms::Get(Display* display)
{
    std::lock_guard lock(mutex);
    for (auto& [d, atoms] : known)
        if (d == display)
            return atoms;
    Atom all[createdCount + existingCount] = {};
    if (display) {
        XInternAtoms(display, createdNames, createdCount, False, all);
        XInternAtoms(display, existingNames, existingCount, True, all + createdCount);
    }
    SAtoms atoms;
    Atom* fields = &atoms.vrelWnd;
    for (int i = 0; i < createdCount + existingCount; ++i)
        fields[i] = all[i];
    known.emplace_back(display, atoms);
    return known.back().second;
}

} // namespace vrel::gui
