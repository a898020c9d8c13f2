#pragma once

#include "Platform/Json/Coding.hpp"

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace ModelKit {

// One setting an extension offers: a switch, a text field or a picker, each with its default value. Known as
// Extension::Option.
class ExtensionOption {
public:
    // One choice of a picker.
    class PickerOption {
    public:
        std::string name;
        std::string value;

        static PickerOption decode(const platform::json::Decoder& decoder);

    private:
        struct CodingKeys {
            static constexpr std::string_view name = "name", value = "value";
        };
    };

    struct Kind {
        // The option's "type" text.
        enum class Key { switch_, text, picker };

        struct Switch {
            bool defaultValue = false;
        };
        struct Text {
            std::string defaultValue;
        };
        struct Picker {
            std::vector<PickerOption> options;
            // A copy of the first of the options whose value is the default.
            PickerOption defaultOption;
        };

        std::variant<Switch, Text, Picker> value;

        Kind(Switch choice) : value(std::move(choice)) {}
        Kind(Text choice) : value(std::move(choice)) {}
        Kind(Picker choice) : value(std::move(choice)) {}

        const Switch* asSwitch() const { return std::get_if<Switch>(&value); }
        const Text* asText() const { return std::get_if<Text>(&value); }
        const Picker* asPicker() const { return std::get_if<Picker>(&value); }
    };

    // A plain text, not a model identifier.
    std::string identifier;
    std::string name;
    bool isPrimary = false;
    // Empty for an option whose type this model does not know.
    std::optional<Kind> kind;

    static std::shared_ptr<ExtensionOption> make(std::string identifier, std::string name, bool isPrimary,
                                                 std::optional<Kind> kind);
    // A missing, null or unknown "type" gives an option without a kind, and its "default" is then not read. A
    // picker whose default matches none of its options fails.
    static std::shared_ptr<ExtensionOption> decode(const platform::json::Decoder& decoder);

private:
    struct CodingKeys {
        static constexpr std::string_view identifier = "id", name = "name", isPrimary = "primary", kind = "type",
                                          defaultValue = "default", pickerOptions = "options";
    };

    static Kind decodeKind(const platform::json::KeyedDecodingContainer& keys, Kind::Key key);
    static Kind decodePicker(const platform::json::KeyedDecodingContainer& keys);

    ExtensionOption() = default;
};

} // namespace ModelKit

template <>
inline constexpr auto platform::json::rawValues<ModelKit::ExtensionOption::Kind::Key> =
    platform::json::stringRawValues<ModelKit::ExtensionOption::Kind::Key>({
        {ModelKit::ExtensionOption::Kind::Key::switch_, "switch"},
        {ModelKit::ExtensionOption::Kind::Key::text, "text"},
        {ModelKit::ExtensionOption::Kind::Key::picker, "picker"},
    });
