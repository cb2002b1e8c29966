#include "vrel/gui/SCOL.h"

#include <X11/Xlib.h>

#include <mutex>
#include <unordered_map>

#include "vrel/gui/XConnection.h"

namespace vrel::gui {

namespace {

// Pixels allocated on the plug-in's own connection, which lives as long as
// the module; another connection may close and free its cells, so its
// colours are asked for every time.
// Function statics: colours are allocated by other units' static
// initialisation, before this unit's globals would exist.
struct Cache {
    std::mutex mutex;
    std::unordered_map<int, int> pixels;
};
Cache& Allocated()
{
    static Cache cache;
    return cache;
}

int Allocate(Display* display, int red, int green, int blue);

} // namespace

int SCOL(int red, int green, int blue)
{
    Display* display = CurrentDisplay();
    if (!display) return (red << 16) | (green << 8) | blue;
    if (display != dps.load(std::memory_order_acquire)) return Allocate(display, red, green, blue);
    const int key = ((red & 0xff) << 16) | ((green & 0xff) << 8) | (blue & 0xff);
    Cache& cache = Allocated();
    std::lock_guard lock(cache.mutex);
    if (auto it = cache.pixels.find(key); it != cache.pixels.end()) return it->second;
    const int pixel = Allocate(display, red, green, blue);
    cache.pixels.emplace(key, pixel);
    return pixel;
}

namespace {

int Allocate(Display* display, int red, int green, int blue)
{
    XColor colour{};
    colour.red = static_cast<unsigned short>(red * 256);
    colour.green = static_cast<unsigned short>(green * 256);
    colour.blue = static_cast<unsigned short>(blue * 256);
    colour.flags = DoRed | DoGreen | DoBlue;
    if (XAllocColor(display, XDefaultColormap(display, 0), &colour))
        return static_cast<int>(colour.pixel);

    // A full colormap: black or white, by perceived brightness.
    int luma = (299 * red + 587 * green + 114 * blue) / 1000;
    return static_cast<int>(luma >= 128 ? XWhitePixel(display, 0) : XBlackPixel(display, 0));
}

} // namespace

} // namespace vrel::gui
