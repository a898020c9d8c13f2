/*
 * Builds gradients and their colour stops from given values or from JSON, and writes them back to
 * JSON. Each route makes an object first and then fills its members one by one. A stop must have a
 * colour both when it is made and when it is written, while a gradient's kind, angle, scale and
 * aspect ratio may be absent and then stay empty instead of taking a default.
 */
#include "ModelKit/Design/Gradient.hpp"

#include "ModelKit/Extensions/GeometryCoding.hpp"
#include "ModelKit/Extensions/RequiredPart.hpp"

namespace ModelKit {

using platform::json::Decoder;
using platform::json::Encoder;

namespace {
// Shared by make and encode, so that a missing colour is checked against the same owner name and
// key in both.
constexpr RequiredPart colorPart{"Gradient.Stop", Gradient::Stop::CodingKeys::color};
} // namespace

std::shared_ptr<Gradient::Stop> Gradient::Stop::make(double position, std::shared_ptr<Color> color) {
    auto stop = std::make_shared<Stop>(ConstructionKey<Stop>());
    // The position is stored as given, with no clamping or range check here.
    stop->position = position;
    stop->color = givenPart(colorPart, std::move(color));
    return stop;
}

std::shared_ptr<Gradient::Stop> Gradient::Stop::decode(const Decoder& decoder) {
    auto keys = decoder.container();
    auto stop = std::make_shared<Stop>(ConstructionKey<Stop>());
    stop->position = keys.decode<double>(CodingKeys::position);
    stop->color = keys.decode<std::shared_ptr<Color>>(CodingKeys::color);
    return stop;
}

void Gradient::Stop::encode(Encoder& encoder) const {
    auto keys = encoder.container();
    keys.encode(CodingKeys::position, position);
    // The colour is a public member and may have been reset since the stop was made, so it is
    // checked again on writing.
    encodeRequired(keys, colorPart, color);
}

std::shared_ptr<Gradient> Gradient::make(Fields fields) {
    auto gradient = std::make_shared<Gradient>();
    gradient->kind = fields.kind;
    gradient->from = fields.from;
    gradient->to = fields.to;
    gradient->angle = fields.angle;
    gradient->scale = fields.scale;
    // Only the list is moved; the stops in it stay shared with whoever else holds them.
    gradient->stops = std::move(fields.stops);
    gradient->aspectRatio = fields.aspectRatio;
    return gradient;
}

std::shared_ptr<Gradient> Gradient::decode(const Decoder& decoder) {
    auto keys = decoder.container();
    auto gradient = std::make_shared<Gradient>();
    gradient->kind = keys.decodeLeniently<Kind>(CodingKeys::kind);
    gradient->from = decodePoint(keys, CodingKeys::from);
    gradient->to = decodePoint(keys, CodingKeys::to);
    gradient->angle = keys.decodeIfPresent<double>(CodingKeys::angle);
    gradient->scale = keys.decodeIfPresent<double>(CodingKeys::scale);
    // The list itself is required, but no minimum number of stops is asked for here.
    gradient->stops = keys.decode<std::vector<std::shared_ptr<Stop>>>(CodingKeys::stops);
    gradient->aspectRatio = keys.decodeIfPresent<double>(CodingKeys::aspectRatio);
    return gradient;
}

void Gradient::encode(Encoder& encoder) const {
    auto keys = encoder.container();
    keys.encodeIfPresent(CodingKeys::kind, kind);
    encodePoint(keys, CodingKeys::from, from);
    encodePoint(keys, CodingKeys::to, to);
    keys.encodeIfPresent(CodingKeys::angle, angle);
    keys.encodeIfPresent(CodingKeys::scale, scale);
    keys.encode(CodingKeys::stops, stops);
    keys.encodeIfPresent(CodingKeys::aspectRatio, aspectRatio);
}

} // namespace ModelKit
