/*
 * Builds an extension author from JSON, or from ready values through make, where decode also ends.
 * All three parts are optional, so an empty object yields an author with nothing set, not an
 * error.
 */
#include "ModelKit/Service/ExtensionAuthor.hpp"

#include <utility>

namespace ModelKit {

using platform::Url;
using platform::json::Decoder;

std::shared_ptr<ExtensionAuthor> ExtensionAuthor::make(std::optional<std::string> name,
                                                       std::optional<std::string> email, std::optional<Url> url) {
    std::shared_ptr<ExtensionAuthor> author(new ExtensionAuthor());
    author->name = std::move(name);
    author->email = std::move(email);
    author->url = std::move(url);
    return author;
}

std::shared_ptr<ExtensionAuthor> ExtensionAuthor::decode(const Decoder& decoder) {
    auto keys = decoder.container();
    auto name = keys.decodeIfPresent<std::string>(CodingKeys::name);
    auto email = keys.decodeIfPresent<std::string>(CodingKeys::email);
    // Missing is accepted, but text that is not a URL fails the author instead of leaving this
    // empty.
    auto url = keys.decodeIfPresent<Url>(CodingKeys::url);
    return make(std::move(name), std::move(email), std::move(url));
}

} // namespace ModelKit
