/*
 * Writes and reads points, rectangles and character ranges as small JSON objects nested under a
 * caller's key or, for points, as elements of an array. Both point forms share one writer and one
 * reader, so they have the same members. The strict decoders let a decoding error reach the
 * caller, while the two lenient ones turn it into an empty optional.
 */
#include "ModelKit/Extensions/GeometryCoding.hpp"

namespace ModelKit {

using platform::json::Decoder;
using platform::json::KeyedDecodingContainer;
using platform::json::KeyedEncodingContainer;

namespace {
platform::Point readPoint(const KeyedDecodingContainer& members) {
    return {members.decode<double>("x"), members.decode<double>("y")};
}

// Takes the container by value so that callers can hand over the result of `nestedContainer`
// directly, even as a temporary.
void writePoint(KeyedEncodingContainer members, const platform::Point& point) {
    members.encode("x", point.x);
    members.encode("y", point.y);
}
} // namespace

void encodePoint(KeyedEncodingContainer& keys, std::string_view key, const platform::Point& point) {
    writePoint(keys.nestedContainer(key), point);
}

platform::Point decodePoint(const KeyedDecodingContainer& keys, std::string_view key) {
    return readPoint(keys.nestedContainer(key));
}

void encodeRect(KeyedEncodingContainer& keys, std::string_view key, const platform::Rect& rect) {
    auto members = keys.nestedContainer(key);
    // Origin and size must come from the same standardised copy: standardising can move the origin
    // along with the size, so mixing the two would describe another rectangle.
    auto standardized = rect.standardized();
    members.encode("x", standardized.origin.x);
    members.encode("y", standardized.origin.y);
    members.encode("width", standardized.size.width);
    members.encode("height", standardized.size.height);
}

// An empty optional writes nothing, so the key is left out and `decodeRectLeniently` reads it back
// as absent.
void encodeRectIfPresent(KeyedEncodingContainer& keys, std::string_view key, const std::optional<platform::Rect>& rect) {
    if (rect) {
        encodeRect(keys, key, *rect);
    }
}

platform::Rect decodeRect(const KeyedDecodingContainer& keys, std::string_view key) {
    auto members = keys.nestedContainer(key);
    return platform::Rect::make(members.decode<double>("x"), members.decode<double>("y"),
                                members.decode<double>("width"), members.decode<double>("height"));
}

std::optional<platform::Rect> decodeRectLeniently(const KeyedDecodingContainer& keys, std::string_view key) {
    try {
        if (keys.isAbsent(key)) {
            return std::nullopt;
        }
        return decodeRect(keys, key);
    } catch (const platform::Error&) {
        return std::nullopt;
    }
}

void encodeRange(KeyedEncodingContainer& keys, std::string_view key, const platform::Range& range) {
    auto members = keys.nestedContainer(key);
    members.encode("location", range.location);
    members.encode("length", range.length);
}

platform::Range decodeRange(const KeyedDecodingContainer& keys, std::string_view key) {
    auto members = keys.nestedContainer(key);
    return {members.decode<std::int64_t>("location"), members.decode<std::int64_t>("length")};
}

void appendPoint(platform::json::UnkeyedEncodingContainer& elements, const platform::Point& point) {
    writePoint(elements.nestedContainer(), point);
}

platform::Point decodePoint(platform::json::UnkeyedDecodingContainer& elements) {
    auto point = readPoint(elements.currentDecoder().container());
    // Moves on to the next element, which the loop in `decodePointsLeniently` relies on to end; a
    // point that fails to read throws before this step.
    elements.skip();
    return point;
}

std::optional<std::vector<platform::Point>> decodePointsLeniently(const KeyedDecodingContainer& keys,
                                                                  std::string_view key) {
    try {
        if (!keys.contains(key)) {
            return std::nullopt;
        }
        auto elements = keys.nestedUnkeyedContainer(key);
        std::vector<platform::Point> points;
        points.reserve(elements.count());
        while (!elements.isAtEnd()) {
            points.push_back(decodePoint(elements));
        }
        return points;
    } catch (const platform::Error&) {
        // One bad element gives up the whole list: with three elements whose second is no point,
        // the first point is dropped too.
        return std::nullopt;
    }
}

} // namespace ModelKit
