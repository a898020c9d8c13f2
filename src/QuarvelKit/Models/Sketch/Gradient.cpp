/*
 * Reads a gradient and its colour stops from JSON. The gradient's members are found in one walk
 * over the object and then read one after another, with both end points going through one helper
 * that accepts two forms. An unreadable kind is left empty, while the stops, end points and aspect
 * ratio have no fallback.
 */
#include "QuarvelKit/Models/Sketch/Gradient.hpp"

#include "QuarvelKit/Extensions/Foundation/Children.hpp"
#include "QuarvelKit/Models/Sketch/Point.hpp"

namespace QuarvelKit {

using platform::json::Decoder;
using platform::json::KeyedDecodingContainer;

namespace {
// Sketch writes end points as "{x, y}" texts; some documents hold point objects instead.
platform::Point decodeEndPoint(const KeyedDecodingContainer& keys, const platform::json::Found& found) {
    auto value = keys.decoder(found);
    // The value's own type picks the reader for each point, so one gradient may hold a text for
    // "from" and an object for "to".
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
    static constexpr platform::json::KeySet gradientKeys{CodingKeys::kind, CodingKeys::stops, CodingKeys::from,
                                                         CodingKeys::to, CodingKeys::aspectRatio};
    auto members = decoder.container().members<gradientKeys>();
    Gradient gradient;
    gradient.kind = members.decodeLeniently<Kind>(CodingKeys::kind);
    gradient.stops = children<Stop>(members.decoder(CodingKeys::stops).unkeyedContainer());
    gradient.from = decodeEndPoint(members.container(), members[CodingKeys::from]);
    gradient.to = decodeEndPoint(members.container(), members[CodingKeys::to]);
    gradient.aspectRatio = members.decode<double>(CodingKeys::aspectRatio);
    return gradient;
}

} // namespace QuarvelKit
