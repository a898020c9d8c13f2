#include "QuarvelKit/Models/Sketch/Gradient.hpp"

#include "QuarvelKit/Extensions/Foundation/Children.hpp"
#include "QuarvelKit/Models/Sketch/Point.hpp"

namespace QuarvelKit {

using platform::json::Decoder;
using platform::json::KeyedDecodingContainer;

namespace {
// Sketch writes end points as "{x, y}" texts; some documents hold point objects instead.
platform::Point decodeEndPoint(const KeyedDecodingContainer& keys, const platform::json::Found& found,
                               std::string_view key) {
    auto value = keys.decoder(found, key);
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

Gradient Gradient::decode(const Decoder& decoder) {
    static constexpr platform::json::KeySet<5> members{
        {CodingKeys::kind, CodingKeys::stops, CodingKeys::from, CodingKeys::to, CodingKeys::aspectRatio}};
    auto keys = decoder.container();
    auto [kind, stops, from, to, aspectRatio] = keys.decoders(members);
    Gradient gradient;
    gradient.kind = keys.decodeLeniently<Kind>(kind);
    gradient.stops = children<Stop>(keys.decoder(stops, CodingKeys::stops).unkeyedContainer());
    gradient.from = decodeEndPoint(keys, from, CodingKeys::from);
    gradient.to = decodeEndPoint(keys, to, CodingKeys::to);
    gradient.aspectRatio = keys.decode<double>(aspectRatio, CodingKeys::aspectRatio);
    return gradient;
}

} // namespace QuarvelKit
