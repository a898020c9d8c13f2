/*
 * Declares the variant group summary, which can be decoded but not encoded; the node that holds it
 * writes back the identifier.
 */
#pragma once

#include "ModelKit/Collaboration/Flow.hpp"
#include "ModelKit/Collaboration/FlowScreen.hpp"
#include "ModelKit/Design/Identifier.hpp"
#include "Platform/Json/Coding.hpp"

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ModelKit {

// The summary of a variant group of screens that a flow's variant-group node shows. Read only.
class Flow::VariantGroup {
public:
    struct CodingKeys {
        static constexpr std::string_view identifier = "_id", name = "name", screens = "screens";
    };

    Identifier identifier;
    std::optional<std::string> name;
    // Check that the list is there before walking it. The screens are shared pointers, so copying
    // the list shares the screens instead of duplicating them.
    std::optional<std::vector<std::shared_ptr<Screen>>> screens;

    static std::shared_ptr<VariantGroup> make(Identifier identifier, std::optional<std::string> name = {},
                                              std::optional<std::vector<std::shared_ptr<Screen>>> screens = {});
    static std::shared_ptr<VariantGroup> decode(const platform::json::Decoder& decoder);

private:
    VariantGroup() = default;
};

} // namespace ModelKit
