#pragma once

#include "ModelKit/Workspace/VariableGroup.hpp"
#include "Platform/Json/Coding.hpp"

#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace ModelKit {

// A change to a variable group's description. Only ever decoded; the description may be empty and may be set.
class VariableGroup::Partial {
public:
    static Partial decode(const platform::json::Decoder& decoder);

    const std::optional<std::string>& description() const { return description_; }

    void setDescription(std::optional<std::string> description) { description_ = std::move(description); }

private:
    // The variable group's key for the description only: the payload never looks at any other key.
    struct CodingKeys {
        static constexpr std::string_view description = VariableGroup::CodingKeys::description;
    };

    Partial() = default;

    std::optional<std::string> description_;
};

} // namespace ModelKit
