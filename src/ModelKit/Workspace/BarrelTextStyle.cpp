/*
 * Builds, reads and writes a text style that has a name and identifiers besides its typography.
 * The three fields of its own are handled here, while the typography goes to the base class
 * through its constructor, its key decoder and its encoder. Both halves share one JSON object, so
 * their key names must stay distinct.
 */
#include "ModelKit/Workspace/BarrelTextStyle.hpp"

namespace ModelKit {

std::shared_ptr<BarrelTextStyle> BarrelTextStyle::make(Fields fields) {
    // Designated initializers must follow the declaration order of the base's fields; those left
    // out keep their defaults. The letter spacing is passed on as given, and the base turns a
    // value such as 0.00005 into an absent one.
    std::shared_ptr<BarrelTextStyle> style(
        new BarrelTextStyle(TextStyle::Fields{.fontName = std::move(fields.fontName),
                                              .fontSize = fields.fontSize,
                                              .lineHeight = fields.lineHeight,
                                              .letterSpacing = fields.letterSpacing,
                                              .listSpacing = fields.listSpacing,
                                              .color = std::move(fields.color),
                                              .alignment = fields.alignment,
                                              .verticalAlignment = fields.verticalAlignment,
                                              .fontVariationSettings = std::move(fields.fontVariationSettings),
                                              .paragraphSpacing = fields.paragraphSpacing,
                                              .paragraphIndent = fields.paragraphIndent,
                                              .textDecoration = fields.textDecoration,
                                              .textTransform = fields.textTransform}));
    style->identifier = std::move(fields.identifier);
    style->name = std::move(fields.name);
    style->sourceIdentifier = std::move(fields.sourceIdentifier);
    return style;
}

std::shared_ptr<BarrelTextStyle> BarrelTextStyle::decode(const platform::json::Decoder& decoder) {
    auto keys = decoder.container();
    std::shared_ptr<BarrelTextStyle> style(new BarrelTextStyle());
    style->identifier = keys.decode<Identifier>(BarrelTextStyleCodingKeys::identifier);
    style->name = keys.decode<std::string>(BarrelTextStyleCodingKeys::name);
    style->sourceIdentifier = keys.decodeIfPresent<Identifier>(BarrelTextStyleCodingKeys::sourceIdentifier);
    // Takes the decoder rather than the opened keys, so the base reads its own keys from the same
    // object.
    style->decodeTextStyleKeys(decoder);
    return style;
}

void BarrelTextStyle::encode(platform::json::Encoder& encoder) const {
    auto keys = encoder.container();
    keys.encode(BarrelTextStyleCodingKeys::name, name);
    encodeIdentifier(keys, BarrelTextStyleCodingKeys::sourceIdentifier, sourceIdentifier);
    // The qualified name bypasses virtual dispatch; a plain encode(encoder) would call this
    // override again without end.
    TextStyle::encode(encoder);
}

} // namespace ModelKit
