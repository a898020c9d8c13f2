#pragma once

#include "Platform/Json/Coding.hpp"
#include "Platform/SharedText.hpp"
#include "QuarvelKit/Models/Sketch/Color.hpp"

#include <optional>
#include <string>
#include <string_view>

namespace QuarvelKit {

// A document's swatch: a named colour. Swatches made from colour assets have no identifiers.
struct SharedSwatch {
    std::optional<std::string> identifier;
    // The identifier by which this document's objects refer to the swatch; a library copy keeps its own here while
    // its identifier becomes the library's.
    std::optional<std::string> matchingOverrideIdentifier;
    // Without any leading numbering such as "12. "; absent when what remains is only a colour code, so that a
    // swatch named after its own value counts as unnamed. Held once by every colour that takes it.
    std::optional<platform::SharedText> name;
    Color color;

    struct CodingKeys {
        static constexpr std::string_view identifier = "do_objectID", name = "name", color = "value";
    };

    static SharedSwatch decode(const platform::json::Decoder& decoder);
};

} // namespace QuarvelKit
