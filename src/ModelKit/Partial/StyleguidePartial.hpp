#pragma once

#include "ModelKit/Design/Identifier.hpp"
#include "ModelKit/Partial/BarrelPartialFields.hpp"
#include "ModelKit/Workspace/Styleguide.hpp"
#include "Platform/Json/Coding.hpp"

#include <optional>
#include <vector>

namespace ModelKit {

// A styleguide as the service reports a change to it: the container's fields, with its members as partial
// payloads, and the styleguide's place among its ancestors. Only ever decoded; every field may be empty.
class Styleguide::Partial : public BarrelPartialFields {
public:
    static Partial decode(const platform::json::Decoder& decoder);

    const std::optional<Identifier>& parentIdentifier() const { return parentIdentifier_; }
    const std::optional<std::vector<Identifier>>& ancestorIdentifiers() const { return ancestorIdentifiers_; }

private:
    Partial() = default;

    std::optional<Identifier> parentIdentifier_;
    std::optional<std::vector<Identifier>> ancestorIdentifiers_;
};

} // namespace ModelKit
