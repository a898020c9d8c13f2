/*
 * Builds fills and codes them as JSON, on their own or inside a border's object. The kind pairs a
 * "fillType" with exactly one payload, a colour or a gradient, and that payload is checked when a
 * kind is made and again when it is written. Both ways of writing share encodeInBorder, so the key
 * order and the checks stay the same.
 */
#include "ModelKit/Design/Fill.hpp"

#include "ModelKit/Extensions/RequiredPart.hpp"

namespace ModelKit {

using platform::json::Decoder;
using platform::json::Encoder;
using platform::json::KeyedDecodingContainer;
using platform::json::KeyedEncodingContainer;

namespace {
// Each part names the type and key for the error, and serves both the factory's check and the
// encoder's.
constexpr RequiredPart colorPart{"Fill", Fill::CodingKeys::color};
constexpr RequiredPart gradientPart{"Fill", Fill::CodingKeys::gradient};
} // namespace

Fill::Kind Fill::Kind::color(std::shared_ptr<Color> color) {
    return Kind(givenPart(colorPart, std::move(color)));
}

Fill::Kind Fill::Kind::gradient(std::shared_ptr<Gradient> gradient) {
    return Kind(givenPart(gradientPart, std::move(gradient)));
}

std::shared_ptr<Color> Fill::Kind::colorValue() const {
    auto color = std::get_if<std::shared_ptr<Color>>(&payload);
    // A gradient fill gives null here, and so does a colour case whose pointer has been emptied;
    // key() tells the two apart.
    return color ? *color : nullptr;
}

std::shared_ptr<Gradient> Fill::Kind::gradientValue() const {
    auto gradient = std::get_if<std::shared_ptr<Gradient>>(&payload);
    return gradient ? *gradient : nullptr;
}

std::shared_ptr<Fill> Fill::make(std::optional<Kind> kind, std::optional<double> opacity,
                                 std::optional<BlendMode> blendMode,
                                 std::optional<std::vector<std::shared_ptr<VariableReference>>> variableReferences) {
    auto fill = std::make_shared<Fill>();
    fill->kind = std::move(kind);
    fill->opacity = opacity;
    fill->blendMode = blendMode;
    fill->variableReferences = std::move(variableReferences);
    return fill;
}

namespace {
std::optional<Fill::Kind> decodeKind(const KeyedDecodingContainer& keys) {
    // Only the type text is read leniently. Once it is known, a missing payload fails the
    // decoding: "gradient" without a "gradient" key is an error, while an unrecognised type gives
    // no kind and its payload is not read.
    auto key = keys.decodeLeniently<Fill::Kind::Key>(Fill::CodingKeys::kind);
    if (!key) {
        return std::nullopt;
    }
    switch (*key) {
    case Fill::Kind::Key::color:
        return Fill::Kind::color(keys.decode<std::shared_ptr<Color>>(Fill::CodingKeys::color));
    case Fill::Kind::Key::gradient:
        return Fill::Kind::gradient(keys.decode<std::shared_ptr<Gradient>>(Fill::CodingKeys::gradient));
    }
    return std::nullopt;
}
} // namespace

std::shared_ptr<Fill> Fill::decode(const Decoder& decoder) {
    auto keys = decoder.container();
    auto fill = std::make_shared<Fill>();
    fill->kind = decodeKind(keys);
    fill->opacity = keys.decodeIfPresent<double>(CodingKeys::opacity);
    // An unknown blend mode is dropped here and therefore absent when the fill is written back.
    fill->blendMode = keys.decodeLeniently<BlendMode>(CodingKeys::blendMode);
    fill->variableReferences =
        keys.decodeIfPresent<std::vector<std::shared_ptr<VariableReference>>>(CodingKeys::variableReferences);
    return fill;
}

void Fill::encode(Encoder& encoder) const {
    auto keys = encoder.container();
    // Without border references the fill's own list is written.
    encodeInBorder(keys, std::nullopt);
}

void Fill::encodeInBorder(
    KeyedEncodingContainer& keys,
    const std::optional<std::vector<std::shared_ptr<VariableReference>>>& borderVariableReferences) const {
    if (kind) {
        keys.encode(CodingKeys::kind, kind->key());
        if (kind->key() == Kind::Key::color) {
            // The payload is a public member and can be emptied after the factory's check, so it
            // is checked once more here. The variant still holds the colour case then, which is
            // why key() alone does not show the loss.
            encodeRequired(keys, colorPart, kind->colorValue());
        } else {
            encodeRequired(keys, gradientPart, kind->gradientValue());
        }
    }
    keys.encodeIfPresent(CodingKeys::opacity, opacity);
    keys.encodeIfPresent(CodingKeys::blendMode, blendMode);
    // The fill's own list decides whether the key is written here, and the border's list only
    // replaces the value. One fill reference and two border references give the border's two; with
    // no fill list, nothing is written here even if the border has references.
    if (variableReferences) {
        keys.encode(CodingKeys::variableReferences,
                    borderVariableReferences ? *borderVariableReferences : *variableReferences);
    }
}

} // namespace ModelKit
