#pragma once

#include "Platform/Json/Coding.hpp"
#include "QuarvelKit/Models/Sketch/TextStyle.hpp"

#include <string>
#include <string_view>

namespace QuarvelKit {

// A document's shared text style.
struct SharedTextStyle {
    std::string identifier;
    // The identifier by which this document's objects refer to the style; a library copy keeps its own here while
    // its identifier becomes the library's.
    std::string matchingOverrideIdentifier;
    std::string name;
    TextStyle textStyle;

    struct CodingKeys {
        static constexpr std::string_view identifier = "do_objectID", name = "name", value = "value";
    };
    struct ValueCodingKeys {
        static constexpr std::string_view textStyle = "textStyle";
    };

    static SharedTextStyle decode(const platform::json::Decoder& decoder);
};

} // namespace QuarvelKit
