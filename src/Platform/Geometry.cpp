/*
 * Compares and combines rectangles whose stored sizes may be negative. Operations that compare
 * edges settle the null case first, then use the ordered edges, so a negative size needs no branch
 * of its own. Results are new values, and no operand changes.
 */
#include "Platform/Geometry.hpp"

#include <limits>

namespace platform {

Rect Rect::null() {
    constexpr double infinity = std::numeric_limits<double>::infinity();
    return {{infinity, infinity}, {0, 0}};
}

bool Rect::operator==(const Rect& other) const {
    // Nulls are equal to each other whatever their sizes, and never equal to an ordinary
    // rectangle.
    if (isNull() || other.isNull()) {
        return isNull() && other.isNull();
    }
    auto mine = standardized();
    auto theirs = other.standardized();
    return mine.origin == theirs.origin && mine.size == theirs.size;
}

Rect Rect::standardized() const {
    if (isNull()) {
        return *this;
    }
    return {{minX(), minY()}, {width(), height()}};
}

Rect Rect::integral() const {
    if (isNull()) {
        return *this;
    }
    auto rect = standardized();
    // Edges round outward, not the size: 0.5 to 1.5 becomes 0 to 2, so width 1 grows to 2.
    double x = std::floor(rect.minX());
    double y = std::floor(rect.minY());
    return {{x, y}, {std::ceil(rect.maxX()) - x, std::ceil(rect.maxY()) - y}};
}

Rect Rect::unionWith(const Rect& other) const {
    // Null adds nothing to a union, while an empty rectangle still stretches it to its position.
    if (isNull()) {
        return other.standardized();
    }
    if (other.isNull()) {
        return standardized();
    }
    double x = std::min(minX(), other.minX());
    double y = std::min(minY(), other.minY());
    return {{x, y}, {std::max(maxX(), other.maxX()) - x, std::max(maxY(), other.maxY()) - y}};
}

Rect Rect::intersection(const Rect& other) const {
    if (isNull() || other.isNull()) {
        return null();
    }
    double x = std::max(minX(), other.minX());
    double y = std::max(minY(), other.minY());
    double right = std::min(maxX(), other.maxX());
    double bottom = std::min(maxY(), other.maxY());
    // Strict comparison keeps touching rectangles: 0 to 10 and 10 to 20 give width 0 at 10, not
    // null.
    if (right < x || bottom < y) {
        return null();
    }
    return {{x, y}, {right - x, bottom - y}};
}

bool Rect::contains(const Point& point) const {
    if (isNull()) {
        return false;
    }
    // The far edges are excluded, so a point on an edge shared by two neighbours belongs to one
    // only.
    return point.x >= minX() && point.x < maxX() && point.y >= minY() && point.y < maxY();
}

bool Rect::contains(const Rect& other) const {
    if (isNull() || other.isNull()) {
        return false;
    }
    // Edges, compared as they are: a union's size is a difference of places, rounded.
    return other.minX() >= minX() && other.maxX() <= maxX() && other.minY() >= minY() && other.maxY() <= maxY();
}

Rect Rect::insetBy(double dx, double dy) const {
    auto rect = standardized();
    Rect inset{{rect.origin.x + dx, rect.origin.y + dy}, {rect.size.width - 2 * dx, rect.size.height - 2 * dy}};
    // Width 10 inset by 5 leaves a valid width 0; by 6 it would be -2, hence null.
    if (inset.size.width < 0 || inset.size.height < 0) {
        return null();
    }
    return inset;
}

} // namespace platform
