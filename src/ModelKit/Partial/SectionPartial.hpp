#pragma once

#include "ModelKit/Design/Identifier.hpp"
#include "ModelKit/Workspace/Section.hpp"
#include "Platform/Json/Coding.hpp"

#include <optional>
#include <string>

namespace ModelKit {

// A project section as the service reports a change to its name or description. Only ever decoded; every field
// may be empty.
class Section::Partial {
public:
    static Partial decode(const platform::json::Decoder& decoder);

    const std::optional<Identifier>& identifier() const { return identifier_; }
    const std::optional<std::string>& name() const { return name_; }
    const std::optional<std::string>& description() const { return description_; }

private:
    Partial() = default;

    std::optional<Identifier> identifier_;
    std::optional<std::string> name_;
    std::optional<std::string> description_;
};

} // namespace ModelKit
