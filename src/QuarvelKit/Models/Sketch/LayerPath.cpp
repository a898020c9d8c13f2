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

LayerPath::Point LayerPath::Point::decode(const Decoder& decoder) {
    auto keys = decoder.container();
    return {keys.decodeIfPresent<double>(CodingKeys::radius).value_or(0)};
}

LayerPath LayerPath::decode(const Decoder& decoder) {
    auto keys = decoder.container();
    if (auto isClosed = keys.decodeFlagLeniently(CodingKeys::isClosed)) {
        return pathFrom(keys, *isClosed);
    }
    auto nested = keys.nestedContainer(CodingKeys::path);
    return pathFrom(nested, nested.decodeFlag(CodingKeys::isClosed));
}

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
