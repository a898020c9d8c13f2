/*
 * Pairs a text style with the range it covers and codes the pair as JSON. The style is a required
 * part, so make and encode pass it through the required-part helpers and decode reads its key as
 * mandatory.
 */
#include "ModelKit/Design/RangedTextStyle.hpp"

#include "ModelKit/Extensions/GeometryCoding.hpp"
#include "ModelKit/Extensions/RequiredPart.hpp"

namespace ModelKit {

namespace {
// Shared by make and encode so that both name the same type and key, which is also the key decode
// reads.
constexpr RequiredPart textStylePart{"RangedTextStyle", RangedTextStyle::CodingKeys::textStyle};
} // namespace

std::shared_ptr<RangedTextStyle> RangedTextStyle::make(platform::Range range, std::shared_ptr<TextStyle> textStyle) {
    // make_shared constructs from outside the class, so the constructor takes a key object, passed
    // here and in decode.
    auto rangedStyle = std::make_shared<RangedTextStyle>(ConstructionKey<RangedTextStyle>());
    rangedStyle->range = range;
    rangedStyle->textStyle = givenPart(textStylePart, std::move(textStyle));
    return rangedStyle;
}

std::shared_ptr<RangedTextStyle> RangedTextStyle::decode(const platform::json::Decoder& decoder) {
    auto keys = decoder.container();
    auto rangedStyle = std::make_shared<RangedTextStyle>(ConstructionKey<RangedTextStyle>());
    rangedStyle->range = decodeRange(keys, CodingKeys::range);
    rangedStyle->textStyle = keys.decode<std::shared_ptr<TextStyle>>(CodingKeys::textStyle);
    return rangedStyle;
}

void RangedTextStyle::encode(platform::json::Encoder& encoder) const {
    auto keys = encoder.container();
    encodeRange(keys, CodingKeys::range, range);
    encodeRequired(keys, textStylePart, textStyle);
}

} // namespace ModelKit
