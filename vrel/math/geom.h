// Points and rectangles of the toolkit's window geometry.
#pragma once

namespace vrel::math::geom {

template <typename T, int D>
struct Point;

template <typename T>
struct Point<T, 2> {
    T x{};
    T y{};
    bool operator==(const Point&) const = default;
};

template <typename T, int D>
struct Rectangle;

// Right and bottom are exclusive for drawing; Contains includes both edges,
// as the widgets' pointer tests do.
template <typename T>
struct Rectangle<T, 2> {
    T left{};
    T top{};
    T right{};
    T bottom{};

    T Width() const { return right - left; }
    T Height() const { return bottom - top; }
    bool Contains(T x, T y) const { return x >= left && x <= right && y >= top && y <= bottom; }
    bool operator==(const Rectangle&) const = default;
};

} // namespace vrel::math::geom
