#pragma once

#include "ModelKit/Design/Identifier.hpp"
#include "Platform/Json/Coding.hpp"
#include "Platform/SharedText.hpp"

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace ModelKit {

// Where a prototype link leads: a named screen or back to the previous one.
class Destination {
public:
    struct Kind {
        // The "type" text that tells the cases apart.
        enum class Key { previous, screen };

        struct Screen {
            // Shared by every link to the screen.
            platform::SharedText name;
            std::optional<Identifier> sourceIdentifier;
        };
        struct Previous {};

        std::variant<Screen, Previous> value;

        Kind(Screen screen) : value(std::move(screen)) {}
        Kind(Previous previous) : value(previous) {}

        Key key() const { return std::holds_alternative<Screen>(value) ? Key::screen : Key::previous; }
        // The target screen, or null for the previous one.
        const Screen* asScreen() const { return std::get_if<Screen>(&value); }
    };

    struct CodingKeys {
        static constexpr std::string_view kind = "type";
        static constexpr std::string_view name = "name";
        static constexpr std::string_view sourceIdentifier = "sourceId";
    };

    std::optional<Kind> kind;

    static std::shared_ptr<Destination> make(std::optional<Kind> kind);
    // A missing or unknown "type" leaves the destination without a kind.
    static std::shared_ptr<Destination> decode(const platform::json::Decoder& decoder);
    void encode(platform::json::Encoder& encoder) const;
};

} // namespace ModelKit

template <>
inline constexpr auto platform::json::rawValues<ModelKit::Destination::Kind::Key> =
    platform::json::stringRawValues<ModelKit::Destination::Kind::Key>({
        {ModelKit::Destination::Kind::Key::previous, "previous"},
        {ModelKit::Destination::Kind::Key::screen, "screen"},
    });
