#pragma once

#include "Platform/Json/Coding.hpp"

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ModelKit {

// One named value that a component, or a group layer standing for a component instance, exposes.
// Known as Component::Property.
class ComponentProperty {
public:
    enum class Kind { text, instance, boolean };

    struct CodingKeys {
        static constexpr std::string_view name = "name";
        static constexpr std::string_view kind = "type";
        static constexpr std::string_view value = "value";
        static constexpr std::string_view sourceIdentifiers = "sourceIds";
    };

    std::string name;
    std::optional<Kind> kind;
    // Always text, whatever the kind; never parsed.
    std::string value;
    // Plain texts, not identifiers: they are written back as they stand, local-looking ones included.
    std::vector<std::string> sourceIdentifiers;

    static std::shared_ptr<ComponentProperty> make(std::string name, std::optional<Kind> kind, std::string value,
                                                   std::vector<std::string> sourceIdentifiers);
    static std::shared_ptr<ComponentProperty> decode(const platform::json::Decoder& decoder);
    void encode(platform::json::Encoder& encoder) const;
};

} // namespace ModelKit

template <>
inline constexpr auto platform::json::rawValues<ModelKit::ComponentProperty::Kind> =
    platform::json::stringRawValues<ModelKit::ComponentProperty::Kind>({
        {ModelKit::ComponentProperty::Kind::text, "text"},
        {ModelKit::ComponentProperty::Kind::instance, "instance"},
        {ModelKit::ComponentProperty::Kind::boolean, "boolean"},
    });
