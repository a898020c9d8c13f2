/*
 * Makes the screen summary, from code or from JSON. Decoding reads the keys into locals and passes
 * them to the same factory that code calls, so both ways set the fields in one place.
 */
#include "ModelKit/Collaboration/FlowScreen.hpp"

namespace ModelKit {

using platform::json::Decoder;

std::shared_ptr<Flow::Screen> Flow::Screen::make(Identifier identifier, std::optional<std::string> name,
                                                 std::shared_ptr<Version> latestVersion,
                                                 std::optional<std::string> variantName) {
    std::shared_ptr<Screen> screen(new Screen());
    screen->identifier = std::move(identifier);
    screen->name = std::move(name);
    screen->latestVersion = std::move(latestVersion);
    screen->variantName = std::move(variantName);
    return screen;
}

std::shared_ptr<Flow::Screen> Flow::Screen::decode(const Decoder& decoder) {
    auto keys = decoder.container();
    auto identifier = keys.decode<Identifier>(CodingKeys::identifier);
    auto name = keys.decodeIfPresent<std::string>(CodingKeys::name);
    // Just the identifier is required. A summary without a version decodes to a null pointer, and
    // one without a name or variant name to an empty optional.
    auto latestVersion = keys.decodeIfPresent<std::shared_ptr<Version>>(CodingKeys::latestVersion);
    auto variantName = keys.decodeIfPresent<std::string>(CodingKeys::variantName);
    return make(std::move(identifier), std::move(name), std::move(latestVersion), std::move(variantName));
}

} // namespace ModelKit
