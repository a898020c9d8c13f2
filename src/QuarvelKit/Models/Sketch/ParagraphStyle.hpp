/*
 * Holds the alignment, line height and paragraph spacing of a text attribute, each left unset when
 * the JSON has no such member.
 */
#pragma once

#include "Platform/Json/Coding.hpp"
#include "QuarvelKit/Models/Sketch/TextStyle.hpp"

#include <optional>
#include <string_view>

namespace QuarvelKit {

// The JSON form of a paragraph style in a Sketch text attribute.
struct ParagraphStyle {
    std::optional<TextStyle::Alignment> alignment;
    // Filled from minimumLineHeight alone.
    std::optional<double> lineHeight;
    std::optional<double> paragraphSpacing;

    struct CodingKeys {
        // When an object is found under this key, the values come from it alone and those beside
        // it are ignored.
        static constexpr std::string_view style = "style";
    };
    struct StyleCodingKeys {
        static constexpr std::string_view alignment = "alignment", minimumLineHeight = "minimumLineHeight",
                                          paragraphSpacing = "paragraphSpacing";
    };

    static ParagraphStyle decode(const platform::json::Decoder& decoder);
};

} // namespace QuarvelKit
