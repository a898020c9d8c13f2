#pragma once

#include "ModelKit/Design/Component.hpp"
#include "ModelKit/Design/Identifier.hpp"
#include "ModelKit/Design/Version.hpp"
#include "ModelKit/Partial/VersionCollectionPartialFields.hpp"
#include "Platform/Json/Coding.hpp"

#include <memory>
#include <optional>
#include <string>

namespace ModelKit {

// A component as the service describes it in passing: its name, latest version and variant values. Only ever
// decoded; every field may be empty.
class Component::Partial : public VersionCollectionPartialFields {
public:
    static Partial decode(const platform::json::Decoder& decoder);

    const std::shared_ptr<Variant>& variant() const { return variant_; }

private:
    Partial() = default;

    std::shared_ptr<Variant> variant_;
};

// One variant-property value of a component, without its property's name. Only ever decoded.
class Component::Variant::Property::Partial {
public:
    static Partial decode(const platform::json::Decoder& decoder);

    const std::optional<Identifier>& identifier() const { return identifier_; }
    const std::optional<std::string>& value() const { return value_; }

private:
    Partial() = default;

    std::optional<Identifier> identifier_;
    std::optional<std::string> value_;
};

} // namespace ModelKit
