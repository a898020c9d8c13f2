/*
 * Builds the set of service addresses from one JSON object and writes it back. Unlike a table
 * filled field by field, the object is constructed straight from the keyed container, so it never
 * exists with an address missing.
 */
#include "ModelKit/Service/APIConfigurationEndpoint.hpp"

namespace ModelKit {

using platform::Url;
using platform::json::Decoder;
using platform::json::Encoder;
using platform::json::KeyedDecodingContainer;

// Members are initialised in the order the class declares them, whatever the order of this list;
// keep the two the same, or the first key to fail will not be the one the list suggests.
APIConfigurationEndpoint::APIConfigurationEndpoint(const KeyedDecodingContainer& keys)
    : api(keys.decode<Url>(CodingKeys::api)),
      pusherBatchAuthentication(keys.decode<Url>(CodingKeys::pusherBatchAuthentication)),
      image(keys.decode<Url>(CodingKeys::image)), cdn(keys.decode<Url>(CodingKeys::cdn)),
      extensions(keys.decode<Url>(CodingKeys::extensions)), figma(keys.decode<Url>(CodingKeys::figma)),
      scene(keys.decode<Url>(CodingKeys::scene)), s3Accelerate(keys.decode<Url>(CodingKeys::s3Accelerate)),
      update(keys.decode<Url>(CodingKeys::update)), betaUpdate(keys.decode<Url>(CodingKeys::betaUpdate)),
      webApp(keys.decode<Url>(CodingKeys::webApp)) {}

std::shared_ptr<APIConfigurationEndpoint> APIConfigurationEndpoint::decode(const Decoder& decoder) {
    // The temporary container lives until the full expression ends, which outlasts the constructor
    // that reads from it.
    return std::shared_ptr<APIConfigurationEndpoint>(new APIConfigurationEndpoint(decoder.container()));
}

void APIConfigurationEndpoint::encode(Encoder& encoder) const {
    auto keys = encoder.container();
    keys.encode(CodingKeys::api, api);
    keys.encode(CodingKeys::pusherBatchAuthentication, pusherBatchAuthentication);
    keys.encode(CodingKeys::image, image);
    keys.encode(CodingKeys::cdn, cdn);
    keys.encode(CodingKeys::extensions, extensions);
    keys.encode(CodingKeys::figma, figma);
    keys.encode(CodingKeys::scene, scene);
    keys.encode(CodingKeys::s3Accelerate, s3Accelerate);
    keys.encode(CodingKeys::update, update);
    keys.encode(CodingKeys::betaUpdate, betaUpdate);
    keys.encode(CodingKeys::webApp, webApp);
}

} // namespace ModelKit
