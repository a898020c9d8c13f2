#pragma once

#include "Platform/Json/Coding.hpp"
#include "QuarvelKit/Models/Sketch/Style.hpp"

#include <string>
#include <string_view>

namespace QuarvelKit {

// A document's shared layer style.
struct SharedStyle {
    std::string identifier;
    // The identifier by which this document's objects refer to the style; a library copy keeps its own here while
    // its identifier becomes the library's.
    std::string matchingOverrideIdentifier;
    std::string name;
    Style style;

    struct CodingKeys {
        static constexpr std::string_view identifier = "do_objectID", name = "name", style = "value";
    };

    static SharedStyle decode(const platform::json::Decoder& decoder);
};

} // namespace QuarvelKit
