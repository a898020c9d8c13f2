#pragma once

#include "ModelKit/Design/TextStyle.hpp"
#include "ModelKit/Extensions/FactoryOnly.hpp"
#include "Platform/Geometry.hpp"
#include "Platform/Json/Coding.hpp"

#include <memory>
#include <string_view>

namespace ModelKit {

// A text style applied to a range of a text layer's content, in UTF-16 code units.
class RangedTextStyle {
public:
    struct CodingKeys {
        static constexpr std::string_view range = "range";
        static constexpr std::string_view textStyle = "style";
    };

    platform::Range range;
    std::shared_ptr<TextStyle> textStyle;

    explicit RangedTextStyle(const ConstructionKey<RangedTextStyle>&) {}

    // A missing text style is refused with a MissingPartError.
    static std::shared_ptr<RangedTextStyle> make(platform::Range range, std::shared_ptr<TextStyle> textStyle);
    static std::shared_ptr<RangedTextStyle> decode(const platform::json::Decoder& decoder);
    // A ranged style whose text style was taken away fails with an EncodingError.
    void encode(platform::json::Encoder& encoder) const;
};

} // namespace ModelKit
