#pragma once

#include "ModelKit/Design/Component.hpp"
#include "ModelKit/Design/Identifier.hpp"
#include "ModelKit/Design/Version.hpp"
#include "Platform/Json/Coding.hpp"

#include <memory>
#include <optional>
#include <string>

namespace ModelKit {

// A component as the service describes it in passing: its name, latest version and variant values. Only ever
// decoded; every field may be empty.
class Component::Partial {
public:
    static Partial decode(const platform::json::Decoder& decoder);

    const std::optional<Identifier>& identifier() const { return identifier_; }
    const std::optional<std::string>& name() const { return name_; }
    const std::optional<std::string>& description() const { return description_; }
    const std::shared_ptr<Version>& latestVersion() const { return latestVersion_; }
    const std::shared_ptr<Variant>& variant() const { return variant_; }

private:
    Partial() = default;

    std::optional<Identifier> identifier_;
    std::optional<std::string> name_;
    std::optional<std::string> description_;
    std::shared_ptr<Version> latestVersion_;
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
