#pragma once

#include "Platform/Json/Coding.hpp"
#include "QuarvelKit/Models/Sketch/Layer.hpp"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace QuarvelKit {

// One decoded page file. Not the page selection of a path.
struct Page {
    std::string identifier;
    // Empty when the page has no readable name.
    std::string name;
    // The top-level layers that decoded, in their order.
    std::vector<std::shared_ptr<const Layer>> layers;

    struct CodingKeys {
        static constexpr std::string_view identifier = "do_objectID", name = "name", layers = "layers";
    };

    static Page decode(const platform::json::Decoder& decoder);
};

} // namespace QuarvelKit
