/*
 * Plain value types for points, sizes, rectangles and text ranges, with small calculations inline.
 * A rectangle keeps its origin and signed size exactly as given, and its edges are derived on each
 * call rather than cached. Null is encoded in the origin alone, so it needs no separate flag.
 */
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace platform {

struct Point {
    double x = 0;
    double y = 0;
    bool operator==(const Point&) const = default;
};

struct Size {
    double width = 0;
    double height = 0;
    bool operator==(const Size&) const = default;
};

// A rectangle as stored: its size may be negative; the operations work on its standardised form.
struct Rect {
    Point origin;
    Size size;

    static Rect make(double x, double y, double width, double height) { return {{x, y}, {width, height}}; }
    static Rect null();

    bool operator==(const Rect& other) const;

    // A negative size extends back from the origin: origin 10 with width -4 has minX 6, maxX 10
    // and width() 4.
    double minX() const { return std::min(origin.x, origin.x + size.width); }
    double minY() const { return std::min(origin.y, origin.y + size.height); }
    double maxX() const { return std::max(origin.x, origin.x + size.width); }
    double maxY() const { return std::max(origin.y, origin.y + size.height); }
    double midX() const { return (minX() + maxX()) / 2; }
    double midY() const { return (minY() + maxY()) / 2; }
    double width() const { return std::abs(size.width); }
    double height() const { return std::abs(size.height); }

    // The null rectangle is what an intersection of disjoint rectangles gives.
    bool isNull() const { return std::isinf(origin.x) || std::isinf(origin.y); }
    // A negative size is not empty; only an exact zero or null is.
    bool isEmpty() const { return isNull() || size.width == 0 || size.height == 0; }

    Rect standardized() const;
    Rect integral() const;
    Rect unionWith(const Rect& other) const;
    Rect intersection(const Rect& other) const;
    // True also for rectangles that merely share an edge or corner, since their intersection is
    // empty but not null.
    bool intersects(const Rect& other) const { return !intersection(other).isNull(); }
    bool contains(const Point& point) const;
    bool contains(const Rect& other) const;
    // Keeps the sign of the size, and a null stays null under finite offsets.
    Rect offsetBy(double dx, double dy) const { return {{origin.x + dx, origin.y + dy}, size}; }
    Rect insetBy(double dx, double dy) const;
};

// A range of UTF-16 code units.
struct Range {
    std::int64_t location = 0;
    std::int64_t length = 0;
    // One past the last unit: location 3 with length 2 covers 3 and 4 and gives 5.
    std::int64_t upperBound() const { return location + length; }
    bool operator==(const Range&) const = default;
};

} // namespace platform
