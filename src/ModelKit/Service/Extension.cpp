/*
 * Turns one JSON object into an Extension held by a shared pointer. decode reads the keys in a
 * fixed order and passes the values to make, which also serves callers that already have them. A
 * missing description is accepted, while the other six keys are required.
 */
#include "ModelKit/Service/Extension.hpp"

#include <utility>

namespace ModelKit {

using platform::Url;
using platform::json::Decoder;

std::shared_ptr<Extension> Extension::make(Identifier identifier, std::string name,
                                           std::optional<std::string> description, Url manifestURL, bool isDefault,
                                           std::vector<BarrelMember::Partial> users, std::string packageName) {
    // There is no default constructor, so the manifest address goes in here and the rest is
    // assigned afterwards. std::make_shared could not reach the private constructor.
    std::shared_ptr<Extension> extension(new Extension(std::move(manifestURL)));
    extension->identifier = std::move(identifier);
    extension->name = std::move(name);
    extension->description = std::move(description);
    extension->isDefault = isDefault;
    extension->users = std::move(users);
    extension->packageName = std::move(packageName);
    return extension;
}

std::shared_ptr<Extension> Extension::decode(const Decoder& decoder) {
    auto keys = decoder.container();
    // Locals fix the reading order. C++ leaves the evaluation order of call arguments open, so
    // decoding inside the call to make could change which bad key is reported first.
    auto identifier = keys.decode<Identifier>(CodingKeys::identifier);
    auto name = keys.decode<std::string>(CodingKeys::name);
    auto description = keys.decodeIfPresent<std::string>(CodingKeys::description);
    auto manifestURL = keys.decode<Url>(CodingKeys::manifestURL);
    auto isDefault = keys.decode<bool>(CodingKeys::isDefault);
    auto users = keys.decode<std::vector<BarrelMember::Partial>>(CodingKeys::users);
    auto packageName = keys.decode<std::string>(CodingKeys::packageName);
    return make(std::move(identifier), std::move(name), std::move(description), std::move(manifestURL), isDefault,
                std::move(users), std::move(packageName));
}

} // namespace ModelKit
