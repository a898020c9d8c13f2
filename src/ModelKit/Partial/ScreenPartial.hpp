#pragma once

#include "ModelKit/Design/Identifier.hpp"
#include "ModelKit/Design/Screen.hpp"
#include "ModelKit/Design/VariantGroup.hpp"
#include "ModelKit/Design/Version.hpp"
#include "Platform/Json/Coding.hpp"

#include <memory>
#include <optional>
#include <string>

namespace ModelKit {

// A screen as the service describes it in passing: its name, latest version and variant group, without its
// notes. Only ever decoded; every field may be empty.
class Screen::Partial {
public:
    static Partial decode(const platform::json::Decoder& decoder);

    const std::optional<Identifier>& identifier() const { return identifier_; }
    const std::optional<std::string>& name() const { return name_; }
    const std::optional<std::string>& description() const { return description_; }
    const std::shared_ptr<Version>& latestVersion() const { return latestVersion_; }
    const std::shared_ptr<VariantGroup>& variantGroup() const { return variantGroup_; }

private:
    Partial() = default;

    std::optional<Identifier> identifier_;
    std::optional<std::string> name_;
    std::optional<std::string> description_;
    std::shared_ptr<Version> latestVersion_;
    std::shared_ptr<VariantGroup> variantGroup_;
};

} // namespace ModelKit
