// Writes an area of an X window as a binary PPM, for tests and picture programs that keep what was painted.
#pragma once

#include <cstddef>
#include <cstdio>
#include <vector>

#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace pwtest {

// The area (x, y, width, height) of w, as 0xRRGGBB pixels of a 24-bit visual.
inline bool SavePpm(Display* d, Window w, int x, int y, int width, int height, const char* path)
{
    XImage* image = XGetImage(d, w, x, y, static_cast<unsigned>(width),
                              static_cast<unsigned>(height), AllPlanes, ZPixmap);
    if (!image) return false;
    std::FILE* f = std::fopen(path, "wb");
    if (!f) {
        XDestroyImage(image);
        return false;
    }
    std::fprintf(f, "P6\n%d %d\n255\n", width, height);
    std::vector<unsigned char> row(static_cast<std::size_t>(width) * 3);
    for (int py = 0; py < height; ++py) {
        for (int px = 0; px < width; ++px) {
            const unsigned long p = XGetPixel(image, px, py);
            row[static_cast<std::size_t>(px) * 3] = static_cast<unsigned char>(p >> 16);
            row[static_cast<std::size_t>(px) * 3 + 1] = static_cast<unsigned char>(p >> 8);
            row[static_cast<std::size_t>(px) * 3 + 2] = static_cast<unsigned char>(p);
        }
        std::fwrite(row.data(), 1, row.size(), f);
    }
    XDestroyImage(image);
    return std::fclose(f) == 0;
}

} // namespace pwtest
