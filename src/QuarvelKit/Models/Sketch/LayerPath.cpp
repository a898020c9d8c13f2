/*
 * Reads a path as a closed flag and the corner radii of its points, and reduces several paths to
 * one radius. Both public reads here gather the same three members in one walk and end in the
 * private decode, which takes the object's own flag and points if it can and otherwise goes one
 * level down into the nested path.
 */
#include "QuarvelKit/Models/Sketch/LayerPath.hpp"

#include "QuarvelKit/Extensions/Foundation/Children.hpp"

#include <optional>

namespace QuarvelKit {

using platform::json::Decoder;
using platform::json::KeyedDecodingContainer;

namespace {

LayerPath pathFrom(const KeyedDecodingContainer& keys, bool isClosed) {
    return {isClosed, childrenIfPresent<LayerPath::Point>(keys, LayerPath::CodingKeys::points)};
}

} // namespace

// A point without a radius gets 0, which cornerRadius counts as not rounded.
LayerPath::Point LayerPath::Point::decode(const Decoder& decoder) {
    auto keys = decoder.container();
    return {keys.decodeIfPresent<double>(CodingKeys::radius).value_or(0)};
}

// Passed as a template argument by reference, so it needs static storage and cannot be a local
// constant.
constexpr platform::json::KeySet pathKeys{LayerPath::CodingKeys::isClosed, LayerPath::CodingKeys::points,
                                         LayerPath::CodingKeys::path};

LayerPath LayerPath::decode(const Decoder& decoder) {
    return decode(decoder.container().members<pathKeys>());
}

std::optional<LayerPath> LayerPath::decodeIfReadable(const Decoder& decoder) {
    if (decoder.kind() != platform::json::ValueKind::object) {
        return std::nullopt;
    }
    auto members = decoder.container().members<pathKeys>();
    // A present "path" is enough to go on, whatever it holds; if it turns out malformed, the
    // decode below throws instead of giving nothing.
    if (!members[CodingKeys::path] && !members.decodeFlagLeniently(CodingKeys::isClosed)) {
        return std::nullopt;
    }
    return decode(members);
}

LayerPath LayerPath::decode(const KeyedDecodingContainer& keys, const platform::json::Found& isClosed,
                            const platform::json::Found& points, const platform::json::Found& path) {
    // Tests whether a flag was read, not its value: an open path with "isClosed" false is also
    // taken from here.
    if (auto closed = keys.decodeFlagLeniently(isClosed)) {
        return {*closed, childrenIfPresent<Point>(points)};
    }
    auto nested = keys.decoder(path).container();
    return pathFrom(nested, nested.decodeFlag(CodingKeys::isClosed));
}

// Radii 0, 8, 8 give 8, as the zero is skipped; 8, 0, 4 give 0, as the rounded points differ. The
// comparison is exact, and the first mismatch ends the search.
double LayerPath::cornerRadius(const std::vector<LayerPath>& paths) {
    std::optional<double> shared;
    for (const auto& path : paths) {
        for (const auto& point : path.points) {
            if (point.radius <= 0) {
                continue;
            }
            if (shared && *shared != point.radius) {
                return 0;
            }
            shared = point.radius;
        }
    }
    return shared.value_or(0);
}

} // namespace QuarvelKit
