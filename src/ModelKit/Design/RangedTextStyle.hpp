#pragma once

#include "ModelKit/Design/TextStyle.hpp"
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

    static std::shared_ptr<RangedTextStyle> make(platform::Range range, std::shared_ptr<TextStyle> textStyle);
    static std::shared_ptr<RangedTextStyle> decode(const platform::json::Decoder& decoder);
    void encode(platform::json::Encoder& encoder) const;
};

} // namespace ModelKit
