/*
 * Builds groups of variant screens, either from given values or from JSON. Both decode functions
 * read their keys into locals first and then call the matching make, so a failed read never leaves
 * a partly filled object behind.
 */
#include "ModelKit/Design/VariantGroup.hpp"

#include "ModelKit/Extensions/CodingOptions.hpp"

namespace ModelKit {

using platform::json::Decoder;

std::shared_ptr<VariantGroup::Screen> VariantGroup::Screen::make(Identifier identifier, std::string variantName) {
    // Uses new because the constructor is private, which std::make_shared cannot reach.
    std::shared_ptr<Screen> screen(new Screen());
    screen->identifier = std::move(identifier);
    screen->variantName = std::move(variantName);
    return screen;
}

std::shared_ptr<VariantGroup::Screen> VariantGroup::Screen::decode(const Decoder& decoder) {
    auto keys = decoder.container();
    auto identifier = keys.decode<Identifier>(CodingKeys::identifier);
    auto variantName = keys.decode<std::string>(CodingKeys::variantName);
    return make(std::move(identifier), std::move(variantName));
}

std::shared_ptr<VariantGroup> VariantGroup::make(Identifier identifier, std::string name,
                                                 std::vector<std::shared_ptr<Screen>> screens) {
    std::shared_ptr<VariantGroup> group(new VariantGroup());
    group->identifier = std::move(identifier);
    group->name = std::move(name);
    group->screens = std::move(screens);
    return group;
}

std::shared_ptr<VariantGroup> VariantGroup::decode(const Decoder& decoder) {
    auto keys = decoder.container();
    // In the import form "_id" is not even looked up, so it may be missing there; otherwise it is
    // required.
    auto identifier =
        isImportForm(decoder.userInfo()) ? Identifier::local() : keys.decode<Identifier>(CodingKeys::identifier);
    auto name = keys.decode<std::string>(CodingKeys::name);
    auto screens = keys.decodeIfPresent<std::vector<std::shared_ptr<Screen>>>(CodingKeys::screens);
    // A group without "screens" gets an empty list, so callers need not tell a missing list from
    // an empty one.
    return make(std::move(identifier), std::move(name), screens.value_or(std::vector<std::shared_ptr<Screen>>{}));
}

} // namespace ModelKit
