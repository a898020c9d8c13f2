#include "QuarvelKit/Models/Sketch/Gradient.hpp"

#include "QuarvelKit/Extensions/Foundation/Children.hpp"
#include "QuarvelKit/Models/Sketch/Point.hpp"

namespace QuarvelKit {

namespace {
// Sketch writes end points as "{x, y}" texts; some documents hold point objects instead.
platform::Point decodeEndPoint(const platform::json::KeyedDecodingContainer& keys, std::string_view key) {
    auto value = keys.decoder(key);
    if (value.kind() == platform::json::ValueKind::string) {
        return pointFromString(value.decodeStringView());
    }
    return Point::decode(value).point();
}
} // namespace

Gradient::Stop Gradient::Stop::decode(const platform::json::Decoder& decoder) {
    auto keys = decoder.container();
    Stop stop;
    stop.position = keys.decode<double>(CodingKeys::position);
    stop.color = keys.decode<Color>(CodingKeys::color);
    return stop;
}

Gradient Gradient::decode(const platform::json::Decoder& decoder) {
    auto keys = decoder.container();
    Gradient gradient;
    gradient.kind = keys.decodeLeniently<Kind>(CodingKeys::kind);
    gradient.stops = children<Stop>(keys.nestedUnkeyedContainer(CodingKeys::stops));
    gradient.from = decodeEndPoint(keys, CodingKeys::from);
    gradient.to = decodeEndPoint(keys, CodingKeys::to);
    gradient.aspectRatio = keys.decode<double>(CodingKeys::aspectRatio);
    return gradient;
}

} // namespace QuarvelKit
