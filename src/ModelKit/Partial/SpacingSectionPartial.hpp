#pragma once

#include "ModelKit/Design/Identifier.hpp"
#include "ModelKit/Workspace/SpacingSection.hpp"
#include "ModelKit/Workspace/SpacingToken.hpp"
#include "Platform/Json/Coding.hpp"

#include <optional>
#include <string>

namespace ModelKit {

// A spacing section as the service reports a change to it; its tokens are full tokens. Only ever decoded; every
// field may be empty.
class SpacingSection::Partial {
public:
    static Partial decode(const platform::json::Decoder& decoder);

    const std::optional<Identifier>& identifier() const { return identifier_; }
    const std::optional<std::string>& name() const { return name_; }
    const std::optional<std::string>& description() const { return description_; }
    const std::optional<Identifier>& baseTokenIdentifier() const { return baseTokenIdentifier_; }
    const std::optional<Tokens>& tokens() const { return tokens_; }

private:
    Partial() = default;

    std::optional<Identifier> identifier_;
    std::optional<std::string> name_;
    std::optional<std::string> description_;
    std::optional<Identifier> baseTokenIdentifier_;
    std::optional<Tokens> tokens_;
};

} // namespace ModelKit
