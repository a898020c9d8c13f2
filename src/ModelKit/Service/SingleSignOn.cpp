/*
 * Reads and writes a single-sign-on arrangement as a JSON object with its provider nested inside.
 * The provider's two texts are required on reading and written even when empty, whereas an unset
 * session duration leaves no key behind.
 */
#include "ModelKit/Service/SingleSignOn.hpp"

#include "ModelKit/Extensions/RequiredPart.hpp"

namespace ModelKit {

using platform::json::Decoder;
using platform::json::Encoder;

std::shared_ptr<SingleSignOn::Provider> SingleSignOn::Provider::decode(const Decoder& decoder) {
    auto keys = decoder.container();
    std::shared_ptr<Provider> provider(new Provider());
    provider->identifier = keys.decode<std::string>(CodingKeys::identifier);
    provider->kind = keys.decode<std::string>(CodingKeys::kind);
    return provider;
}

void SingleSignOn::Provider::encode(Encoder& encoder) const {
    auto keys = encoder.container();
    keys.encode(CodingKeys::identifier, identifier);
    keys.encode(CodingKeys::kind, kind);
}

std::shared_ptr<SingleSignOn> SingleSignOn::decode(const Decoder& decoder) {
    auto keys = decoder.container();
    std::shared_ptr<SingleSignOn> singleSignOn(new SingleSignOn());
    singleSignOn->provider = keys.decode<std::shared_ptr<Provider>>(CodingKeys::provider);
    singleSignOn->sessionDuration = keys.decodeIfPresent<std::int64_t>(CodingKeys::sessionDuration);
    return singleSignOn;
}

void SingleSignOn::encode(Encoder& encoder) const {
    auto keys = encoder.container();
    // The provider pointer is public and can be reset after decoding. Leaving the key out in that
    // case would produce JSON that decode, which requires a provider, could not read.
    encodeRequired(keys, {"SingleSignOn", CodingKeys::provider}, provider);
    keys.encodeIfPresent(CodingKeys::sessionDuration, sessionDuration);
}

} // namespace ModelKit
