/*
 * Converts the service's configuration document to an APIConfiguration and back. Five members are
 * required and seven optional, and decode and encode agree on which is which, so a change to one
 * side needs the same change to the other. Keys outside the twelve read here are not kept, so
 * encoding does not return them.
 */
#include "ModelKit/Service/APIConfiguration.hpp"

#include "ModelKit/Extensions/RequiredPart.hpp"

namespace ModelKit {

using platform::Date;
using platform::json::Decoder;
using platform::json::Encoder;

std::shared_ptr<APIConfiguration> APIConfiguration::decode(const Decoder& decoder) {
    auto keys = decoder.container();
    // Uses new because the constructor is private and make_shared could not reach it.
    std::shared_ptr<APIConfiguration> configuration(new APIConfiguration());
    // The JSON key can differ from the member name: endpoint is read from "url" and characterCount
    // from "charLimit".
    configuration->endpoint = keys.decode<std::shared_ptr<Endpoint>>(CodingKeys::endpoint);
    configuration->characterCount = keys.decode<std::shared_ptr<CharacterCount>>(CodingKeys::characterCount);
    configuration->plans = keys.decode<std::vector<std::shared_ptr<Plan>>>(CodingKeys::plans);
    configuration->quantityCount = keys.decode<std::shared_ptr<QuantityCount>>(CodingKeys::quantityCount);
    configuration->slack = keys.decode<std::shared_ptr<Slack>>(CodingKeys::slack);
    configuration->optimizely = keys.decodeIfPresent<std::shared_ptr<Optimizely>>(CodingKeys::optimizely);
    configuration->isXdPluginPublished = keys.decodeIfPresent<bool>(CodingKeys::isXdPluginPublished);
    configuration->maximumAssetFileSize = keys.decodeIfPresent<std::uint64_t>(CodingKeys::maximumAssetFileSize);
    // A sent but empty list stays distinct from a missing one: the first holds zero videos, the
    // second holds no vector.
    configuration->onboardingVideos =
        keys.decodeIfPresent<std::vector<std::shared_ptr<OnboardingVideo>>>(CodingKeys::onboardingVideos);
    configuration->minRegistrationDateForOnboarding =
        keys.decodeIfPresent<Date>(CodingKeys::minRegistrationDateForOnboarding);
    configuration->appUpdateWarning =
        keys.decodeIfPresent<std::shared_ptr<AppUpdateWarning>>(CodingKeys::appUpdateWarning);
    configuration->appUpdateAnnouncement =
        keys.decodeIfPresent<std::shared_ptr<AppUpdateAnnouncement>>(CodingKeys::appUpdateAnnouncement);
    return configuration;
}

void APIConfiguration::encode(Encoder& encoder) const {
    auto keys = encoder.container();
    // A required part is a public pointer that callers may have reset, so it goes through
    // encodeRequired along with its type name and key.
    encodeRequired(keys, {"APIConfiguration", CodingKeys::endpoint}, endpoint);
    encodeRequired(keys, {"APIConfiguration", CodingKeys::characterCount}, characterCount);
    // A vector held by value has no null state, so it is encoded directly, even when empty.
    keys.encode(CodingKeys::plans, plans);
    encodeRequired(keys, {"APIConfiguration", CodingKeys::quantityCount}, quantityCount);
    encodeRequired(keys, {"APIConfiguration", CodingKeys::slack}, slack);
    keys.encodeIfPresent(CodingKeys::optimizely, optimizely);
    keys.encodeIfPresent(CodingKeys::isXdPluginPublished, isXdPluginPublished);
    keys.encodeIfPresent(CodingKeys::maximumAssetFileSize, maximumAssetFileSize);
    keys.encodeIfPresent(CodingKeys::onboardingVideos, onboardingVideos);
    keys.encodeIfPresent(CodingKeys::minRegistrationDateForOnboarding, minRegistrationDateForOnboarding);
    keys.encodeIfPresent(CodingKeys::appUpdateWarning, appUpdateWarning);
    keys.encodeIfPresent(CodingKeys::appUpdateAnnouncement, appUpdateAnnouncement);
}

} // namespace ModelKit
