#include "ModelKit/Workspace/BarrelTextStyle.hpp"

namespace ModelKit {

std::shared_ptr<BarrelTextStyle> BarrelTextStyle::make(
    Identifier identifier, std::string name, std::optional<Identifier> sourceIdentifier, std::string fontName,
    double fontSize, std::optional<double> lineHeight, std::optional<double> letterSpacing,
    std::optional<double> listSpacing, std::shared_ptr<Color> color, std::optional<Alignment> alignment,
    std::optional<VerticalAlignment> verticalAlignment, std::optional<FontVariationSettings> fontVariationSettings,
    std::optional<double> paragraphSpacing, std::optional<double> paragraphIndent,
    std::optional<TextDecoration> textDecoration, std::optional<TextTransform> textTransform) {
    std::shared_ptr<BarrelTextStyle> style(
        new BarrelTextStyle(std::move(fontName), fontSize, lineHeight, letterSpacing, listSpacing, std::move(color),
                            alignment, verticalAlignment, std::move(fontVariationSettings), paragraphSpacing,
                            paragraphIndent, textDecoration, textTransform, std::nullopt, std::nullopt));
    style->identifier = std::move(identifier);
    style->name = std::move(name);
    style->sourceIdentifier = std::move(sourceIdentifier);
    return style;
}

std::shared_ptr<BarrelTextStyle> BarrelTextStyle::decode(const platform::json::Decoder& decoder) {
    auto keys = decoder.container();
    std::shared_ptr<BarrelTextStyle> style(new BarrelTextStyle());
    style->identifier = keys.decode<Identifier>(BarrelTextStyleCodingKeys::identifier);
    style->name = keys.decode<std::string>(BarrelTextStyleCodingKeys::name);
    style->sourceIdentifier = keys.decodeIfPresent<Identifier>(BarrelTextStyleCodingKeys::sourceIdentifier);
    style->decodeTextStyleKeys(decoder);
    return style;
}

void BarrelTextStyle::encode(platform::json::Encoder& encoder) const {
    auto keys = encoder.container();
    keys.encode(BarrelTextStyleCodingKeys::name, name);
    encodeIdentifier(keys, BarrelTextStyleCodingKeys::sourceIdentifier, sourceIdentifier);
    TextStyle::encode(encoder);
}

} // namespace ModelKit
