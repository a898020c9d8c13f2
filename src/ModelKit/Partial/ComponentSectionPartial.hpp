#pragma once

#include "ModelKit/Design/Identifier.hpp"
#include "ModelKit/Partial/ComponentPartial.hpp"
#include "ModelKit/Workspace/ComponentSection.hpp"
#include "Platform/Json/Coding.hpp"

#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace ModelKit {

// A component section as the service reports a change to it, with its components and child sections as partial
// payloads, at any depth. Only ever decoded; every field may be empty.
class ComponentSection::Partial {
public:
    static Partial decode(const platform::json::Decoder& decoder);

    const std::optional<Identifier>& identifier() const { return identifier_; }
    const std::optional<std::string>& name() const { return name_; }
    const std::optional<std::string>& description() const { return description_; }
    const std::optional<std::vector<Component::Partial>>& components() const { return components_; }
    const std::optional<std::vector<Partial>>& sections() const { return sections_; }
    const std::shared_ptr<Variant>& variant() const { return variant_; }
    const std::optional<Identifier>& sourceIdentifier() const { return sourceIdentifier_; }

    void setSourceIdentifier(std::optional<Identifier> sourceIdentifier) {
        sourceIdentifier_ = std::move(sourceIdentifier);
    }

private:
    Partial() = default;

    std::optional<Identifier> identifier_;
    std::optional<std::string> name_;
    std::optional<std::string> description_;
    std::optional<std::vector<Component::Partial>> components_;
    std::optional<std::vector<Partial>> sections_;
    std::shared_ptr<Variant> variant_;
    std::optional<Identifier> sourceIdentifier_;
};

// One variant property of a component section as the service reports a change to it. Only ever decoded; every
// field may be empty.
class ComponentSection::Variant::Property::Partial {
public:
    static Partial decode(const platform::json::Decoder& decoder);

    const std::optional<Identifier>& identifier() const { return identifier_; }
    const std::optional<std::string>& name() const { return name_; }
    const std::optional<std::vector<std::string>>& values() const { return values_; }

private:
    Partial() = default;

    std::optional<Identifier> identifier_;
    std::optional<std::string> name_;
    std::optional<std::vector<std::string>> values_;
};

} // namespace ModelKit
