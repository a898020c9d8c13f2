/*
 * Declares the screen summary, which can be decoded but has no encode; a screen node that holds
 * one writes the identifier alone.
 */
#pragma once

#include "ModelKit/Collaboration/Flow.hpp"
#include "ModelKit/Design/Identifier.hpp"
#include "ModelKit/Design/Version.hpp"
#include "Platform/Json/Coding.hpp"

#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace ModelKit {

// The summary of a design screen that a flow's screen node shows. Read only.
class Flow::Screen {
public:
    struct CodingKeys {
        static constexpr std::string_view identifier = "_id", name = "name", latestVersion = "latestVersion",
                                          variantName = "variantName";
    };

    Identifier identifier;
    std::optional<std::string> name;
    // Null when the screen came without a version, which is also the factory's default, so test it
    // before use.
    std::shared_ptr<Version> latestVersion;
    std::optional<std::string> variantName;

    static std::shared_ptr<Screen> make(Identifier identifier, std::optional<std::string> name,
                                        std::shared_ptr<Version> latestVersion = nullptr,
                                        std::optional<std::string> variantName = {});
    static std::shared_ptr<Screen> decode(const platform::json::Decoder& decoder);

private:
    // Private, so that instances come from the factories, already owned by a shared pointer.
    Screen() = default;
};

} // namespace ModelKit
