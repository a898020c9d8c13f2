/*
 * Converts the chat authorisation settings to and from JSON, reading all three values before the
 * object is built.
 */
#include "ModelKit/Service/APIConfigurationSlack.hpp"

#include <utility>

namespace ModelKit {

using platform::Url;
using platform::json::Decoder;
using platform::json::Encoder;

std::shared_ptr<APIConfigurationSlack> APIConfigurationSlack::decode(const Decoder& decoder) {
    auto keys = decoder.container();
    // Separate statements fix the order of the reads; as constructor arguments they could run in
    // any order, and so could the failure reported first.
    auto clientIdentifier = keys.decode<Identifier>(CodingKeys::clientIdentifier);
    auto scopes = keys.decode<std::string>(CodingKeys::scopes);
    auto authURL = keys.decode<Url>(CodingKeys::authURL);
    return std::shared_ptr<APIConfigurationSlack>(
        new APIConfigurationSlack(std::move(clientIdentifier), std::move(scopes), std::move(authURL)));
}

void APIConfigurationSlack::encode(Encoder& encoder) const {
    auto keys = encoder.container();
    // Identifiers have their own writer because a local one is omitted, whereas decode requires
    // "clientId".
    encodeIdentifier(keys, CodingKeys::clientIdentifier, clientIdentifier);
    keys.encode(CodingKeys::scopes, scopes);
    keys.encode(CodingKeys::authURL, authURL);
}

} // namespace ModelKit
