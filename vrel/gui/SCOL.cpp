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

bool ComputeTrueColour(const Visual* visual, XColor& colour)
{
    // A DirectColor map's cells are the server's to hand out (their
    // contents are whatever was stored last), so only TrueColor is computed.
    if (!visual || visual->c_class != TrueColor) return false;
    const int significant = visual->bits_per_rgb;
    if (significant < 1 || significant > 16) return false;
    const unsigned rgbShift = static_cast<unsigned>(16 - significant);
    const unsigned long rgbLimit = (1ul << significant) - 1;
    unsigned long pixel = 0;
    auto channel = [&](unsigned short& component, unsigned long mask) {
        if (!mask) return;
        unsigned offset = 0;
        while (!(mask & (1ul << offset))) ++offset;
        const unsigned long limit = mask >> offset;
        // The value a cell of the channel shows: its share of the range,
        // kept to the visual's significant bits.
        auto shown = [&](unsigned long entry) {
            return ((((entry * 65535ul) / limit) >> rgbShift) * 65535ul) / rgbLimit;
        };
        // The server keeps the significant bits of the component and takes
        // the cell that shows the nearest value, the lower one of a tie.
        const unsigned long wanted = ((component >> rgbShift) * 65535ul) / rgbLimit;
        const unsigned long guess = wanted * limit / 65535ul;
        unsigned long best = guess > 0 ? guess - 1 : 0;
        auto distance = [&](unsigned long entry) {
            const unsigned long v = shown(entry);
            return v > wanted ? v - wanted : wanted - v;
        };
        for (unsigned long entry = best + 1; entry <= guess + 2 && entry <= limit; ++entry)
            if (distance(entry) < distance(best)) best = entry;
        pixel |= best << offset;
        component = static_cast<unsigned short>(shown(best));
    };
    channel(colour.red, visual->red_mask);
    channel(colour.green, visual->green_mask);
    channel(colour.blue, visual->blue_mask);
    colour.pixel = pixel;
    return true;
}

int SCOL(int red, int green, int blue)
{
    Display* display = CurrentDisplay();
    if (!display) return (red << 16) | (green << 8) | blue;
    XColor computed{};
    computed.red = static_cast<unsigned short>(red * 256);
    computed.green = static_cast<unsigned short>(green * 256);
    computed.blue = static_cast<unsigned short>(blue * 256);
    if (ComputeTrueColour(XDefaultVisual(display, 0), computed))
        return static_cast<int>(computed.pixel);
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
