/*
 * Reads the manifest of an extension package from JSON into a shared ExtensionManifest. decode
 * takes each key into a local, leaves the nested author and options to their own types, and hands
 * everything to make. Name, version and module address are required; the rest may be missing.
 */
#include "ModelKit/Service/ExtensionManifest.hpp"

#include <utility>

namespace ModelKit {

using platform::Url;
using platform::json::Decoder;

using Options = std::vector<std::shared_ptr<ExtensionOption>>;

std::shared_ptr<ExtensionManifest> ExtensionManifest::make(std::string name, std::optional<std::string> description,
                                                           std::string version, std::shared_ptr<ExtensionAuthor> author,
                                                           std::optional<Url> repositoryURL,
                                                           std::optional<Options> options, Url moduleURL) {
    // The private constructor demands the module address, so a manifest cannot be created without
    // passing one.
    std::shared_ptr<ExtensionManifest> manifest(new ExtensionManifest(std::move(moduleURL)));
    manifest->name = std::move(name);
    manifest->description = std::move(description);
    manifest->version = std::move(version);
    manifest->author = std::move(author);
    manifest->repositoryURL = std::move(repositoryURL);
    manifest->options = std::move(options);
    return manifest;
}

std::shared_ptr<ExtensionManifest> ExtensionManifest::decode(const Decoder& decoder) {
    auto keys = decoder.container();
    auto name = keys.decode<std::string>(CodingKeys::name);
    auto description = keys.decodeIfPresent<std::string>(CodingKeys::description);
    auto version = keys.decode<std::string>(CodingKeys::version);
    // A missing author becomes a null pointer, not an ExtensionAuthor with empty parts, so code
    // that uses it must test for null.
    auto author = keys.decodeIfPresent<std::shared_ptr<ExtensionAuthor>>(CodingKeys::author);
    auto repositoryURL = keys.decodeIfPresent<Url>(CodingKeys::repositoryURL);
    // An absent list leaves the optional empty, while [] gives a vector of size 0, so the two
    // cases stay distinct.
    auto options = keys.decodeIfPresent<Options>(CodingKeys::options);
    auto moduleURL = keys.decode<Url>(CodingKeys::moduleURL);
    return make(std::move(name), std::move(description), std::move(version), std::move(author),
                std::move(repositoryURL), std::move(options), std::move(moduleURL));
}

} // namespace ModelKit
