#pragma once

#include "Platform/Json/Coding.hpp"

#include <optional>
#include <string_view>
#include <vector>

namespace QuarvelKit {

// The path of a vector shape, known as Layer::Path: whether it is closed and, of each point, only the corner
// radius, which is all the converter takes from it.
struct LayerPath {
    struct Point {
        double radius = 0;

        struct CodingKeys {
            static constexpr std::string_view radius = "cornerRadius";
        };

        static Point decode(const platform::json::Decoder& decoder);
        bool operator==(const Point&) const = default;
    };

    bool isClosed = false;
    std::vector<Point> points;

    struct CodingKeys {
        static constexpr std::string_view isClosed = "isClosed", points = "points", path = "path";
    };

    // Reads the members of the object itself, or of its nested "path" object when the object has no readable
    // "isClosed" (the form of older documents).
    static LayerPath decode(const platform::json::Decoder& decoder);
    // The same read, giving nothing rather than failing for a value that is no object or has neither a readable
    // "isClosed" nor a "path": the sublayers of shape groups that are no paths, which lenient lists pass over
    // without the cost of a thrown error. Other failures fail as the read does.
    static std::optional<LayerPath> decodeIfReadable(const platform::json::Decoder& decoder);
    // The same read from the object's members that its caller found, among its own, in one walk.
    template <const auto& Keys> static LayerPath decode(const platform::json::FoundMembers<Keys>& members) {
        return decode(members.container(), members[CodingKeys::isClosed], members[CodingKeys::points],
                      members[CodingKeys::path]);
    }

    // The one corner radius shared by all rounded points of the paths; 0 when no point is rounded or the rounded
    // points differ.
    static double cornerRadius(const std::vector<LayerPath>& paths);

    bool operator==(const LayerPath&) const = default;

private:
    static LayerPath decode(const platform::json::KeyedDecodingContainer& keys, const platform::json::Found& isClosed,
                            const platform::json::Found& points, const platform::json::Found& path);
};

} // namespace QuarvelKit
