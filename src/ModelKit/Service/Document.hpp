#pragma once

#include "ModelKit/Design/Identifier.hpp"
#include "Platform/Date.hpp"

#include <optional>
#include <string_view>

namespace ModelKit {

// What every search-hit document offers whatever its kind: its identifier and its dates, stored as decoded.
struct Document {
    struct CodingKeys {
        static constexpr std::string_view identifier = "id", createDate = "created", updateDate = "updated";
    };

    Identifier identifier;
    std::optional<platform::Date> createDate;
    std::optional<platform::Date> updateDate;
};

} // namespace ModelKit
