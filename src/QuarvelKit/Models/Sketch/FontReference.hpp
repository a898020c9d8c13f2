#pragma once

#include "Platform/Json/Coding.hpp"

#include <string>
#include <string_view>
#include <vector>

namespace QuarvelKit {

// A font that the document uses: its family and the PostScript names of the faces in use.
struct FontReference {
    std::string familyName;
    std::vector<std::string> postscriptNames;

    struct CodingKeys {
        static constexpr std::string_view familyName = "fontFamilyName", postscriptNames = "postscriptNames";
    };

    static FontReference decode(const platform::json::Decoder& decoder);
};

} // namespace QuarvelKit
