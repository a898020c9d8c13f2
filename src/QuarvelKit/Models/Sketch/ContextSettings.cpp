/*
 * Reads opacity and blend mode from a settings object that may be absent.
 */
#include "QuarvelKit/Models/Sketch/ContextSettings.hpp"

#include "QuarvelKit/Extensions/Foundation/NestedObject.hpp"

#include <algorithm>

namespace QuarvelKit {

std::optional<ContextSettings> ContextSettings::decodeIfPresent(const platform::json::Found& value) {
    static constexpr platform::json::KeySet keys{CodingKeys::opacity, CodingKeys::blendMode};
    auto object = nestedObjectIfPresent(value);
    if (!object) {
        return std::nullopt;
    }
    auto members = object->members<keys>();
    ContextSettings settings;
    // The default is filled in before the clamp: a missing opacity gives 1, 1.4 gives 1 and -0.2
    // gives 0.
    settings.opacity = std::clamp(members.decodeIfPresent<double>(CodingKeys::opacity).value_or(1.0), 0.0, 1.0);
    // An unreadable mode empties only this field; the opacity is kept.
    settings.blendMode = members.decodeLeniently<BlendMode>(CodingKeys::blendMode);
    return settings;
}

} // namespace QuarvelKit
