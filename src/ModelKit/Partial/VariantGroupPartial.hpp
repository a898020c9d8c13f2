#pragma once

#include "ModelKit/Design/VariantGroup.hpp"
#include "Platform/Json/Coding.hpp"

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ModelKit {

// A change to a variant group's name or members. Only ever decoded; both fields may be empty and may be set.
class VariantGroup::Partial {
public:
    static Partial decode(const platform::json::Decoder& decoder);

    const std::optional<std::string>& name() const { return name_; }
    const std::optional<std::vector<std::shared_ptr<Screen>>>& screens() const { return screens_; }

    void setName(std::optional<std::string> name) { name_ = std::move(name); }
    void setScreens(std::optional<std::vector<std::shared_ptr<Screen>>> screens) { screens_ = std::move(screens); }

private:
    // The group's keys for the two fields only: the payload never looks at "_id".
    struct CodingKeys {
        static constexpr std::string_view name = VariantGroup::CodingKeys::name,
                                          screens = VariantGroup::CodingKeys::screens;
    };

    Partial() = default;

    std::optional<std::string> name_;
    std::optional<std::vector<std::shared_ptr<Screen>>> screens_;
};

// A change to the variant name of one member of a variant group. Only ever decoded.
class VariantGroup::Screen::Partial {
public:
    static Partial decode(const platform::json::Decoder& decoder);

    const std::optional<std::string>& variantName() const { return variantName_; }

    void setVariantName(std::optional<std::string> variantName) { variantName_ = std::move(variantName); }

private:
    Partial() = default;

    std::optional<std::string> variantName_;
};

} // namespace ModelKit
