#pragma once

#include "ModelKit/Design/Identifier.hpp"
#include "ModelKit/Design/TextStyle.hpp"
#include "Platform/Json/Coding.hpp"

#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace ModelKit {

// The container of screens and components, base of projects and styleguides.
class Barrel {
public:
    // The target platform of a container; also the platform option of the export command.
    enum class Kind { android, iOS, web, macOS, base };

    // A text style found in a design document and offered for a container's text styles. Copies share the one
    // text-style object.
    struct CandidateTextStyle {
        struct CodingKeys {
            static constexpr std::string_view name = "name";
            static constexpr std::string_view sourceIdentifier = "sourceId";
        };

        std::string name;
        std::optional<Identifier> sourceIdentifier;
        std::shared_ptr<TextStyle> textStyle;

        // The text style's keys sit beside "name" and "sourceId" in the same object; the text style read is
        // always exactly a TextStyle.
        static CandidateTextStyle decode(const platform::json::Decoder& decoder);
        // Writes through the text style's own (possibly overridden) encoder into the same object.
        void encode(platform::json::Encoder& encoder) const;
    };

    Identifier identifier;

    virtual ~Barrel() = default;
};

} // namespace ModelKit

template <>
inline constexpr auto
    platform::json::rawValues<ModelKit::Barrel::Kind> = platform::json::stringRawValues<ModelKit::Barrel::Kind>({
        {ModelKit::Barrel::Kind::android, "android"},
        {ModelKit::Barrel::Kind::iOS, "ios"},
        {ModelKit::Barrel::Kind::web, "web"},
        {ModelKit::Barrel::Kind::macOS, "osx"},
        {ModelKit::Barrel::Kind::base, "base"},
    });
