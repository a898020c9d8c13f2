/*
 * Decodes the settings an extension offers, along with the choices of a picker.
 * ExtensionOption::decode reads the type before the default, because the type decides what form
 * the default takes. decodeKind then reads the default as a bool or a text, or passes the same
 * keys on to decodePicker. The resulting kind holds one of the three forms.
 */
#include "ModelKit/Service/ExtensionOption.hpp"

#include <algorithm>
#include <utility>

namespace ModelKit {

using platform::json::Decoder;
using platform::json::KeyedDecodingContainer;

ExtensionOption::PickerOption ExtensionOption::PickerOption::decode(const Decoder& decoder) {
    auto keys = decoder.container();
    PickerOption option;
    option.name = keys.decode<std::string>(CodingKeys::name);
    option.value = keys.decode<std::string>(CodingKeys::value);
    return option;
}

std::shared_ptr<ExtensionOption> ExtensionOption::make(std::string identifier, std::string name, bool isPrimary,
                                                       std::optional<Kind> kind) {
    std::shared_ptr<ExtensionOption> option(new ExtensionOption());
    option->identifier = std::move(identifier);
    option->name = std::move(name);
    option->isPrimary = isPrimary;
    option->kind = std::move(kind);
    return option;
}

std::shared_ptr<ExtensionOption> ExtensionOption::decode(const Decoder& decoder) {
    auto keys = decoder.container();
    auto identifier = keys.decode<std::string>(CodingKeys::identifier);
    auto name = keys.decode<std::string>(CodingKeys::name);
    auto isPrimary = keys.decodeIfPresent<bool>(CodingKeys::isPrimary).value_or(false);
    std::optional<Kind> kind;
    if (auto key = keys.decodeLeniently<Kind::Key>(CodingKeys::kind)) {
        kind = decodeKind(keys, *key);
    }
    return make(std::move(identifier), std::move(name), isPrimary, std::move(kind));
}

// Whatever is neither switch nor text is treated as a picker, so a new Key needs its own branch
// here. For example, type "switch" with default true gives Switch{true}.
ExtensionOption::Kind ExtensionOption::decodeKind(const KeyedDecodingContainer& keys, Kind::Key key) {
    if (key == Kind::Key::switch_) {
        return Kind::Switch{keys.decode<bool>(CodingKeys::defaultValue)};
    }
    if (key == Kind::Key::text) {
        return Kind::Text{keys.decode<std::string>(CodingKeys::defaultValue)};
    }
    return decodePicker(keys);
}

ExtensionOption::Kind ExtensionOption::decodePicker(const KeyedDecodingContainer& keys) {
    auto defaultValue = keys.decode<std::string>(CodingKeys::defaultValue);
    auto options = keys.decode<std::vector<PickerOption>>(CodingKeys::pickerOptions);
    // The default is matched against values, not names, and the first match wins: with values a,
    // b, b and default b, the choice at index 1 is taken. An empty list matches nothing and fails.
    auto defaultOption = std::find_if(options.begin(), options.end(),
                                      [&](const PickerOption& option) { return option.value == defaultValue; });
    if (defaultOption == options.end()) {
        // This call must not return, because the iterator is dereferenced right after it.
        keys.failDataCorrupted(CodingKeys::defaultValue, "Locating default value in option values failed.");
    }
    // Copied before the vector is moved, so the default is a value of its own and later changes to
    // the options do not reach it.
    auto chosen = *defaultOption;
    return Kind::Picker{std::move(options), std::move(chosen)};
}

} // namespace ModelKit
