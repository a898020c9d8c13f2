/*
 * Creates onboarding videos from given values or from JSON, and writes them back without the
 * absent fields. No field is required, so a video may have all three absent.
 */
#include "ModelKit/Service/OnboardingVideo.hpp"

#include <utility>

namespace ModelKit {

using platform::json::Decoder;
using platform::json::Encoder;

std::shared_ptr<OnboardingVideo> OnboardingVideo::make(std::optional<std::vector<User::Profession>> targetProfessions,
                                                       std::optional<std::string> videoIdentifier,
                                                       std::optional<std::vector<BarrelKind>> barrelKinds) {
    std::shared_ptr<OnboardingVideo> video(new OnboardingVideo());
    video->targetProfessions = std::move(targetProfessions);
    video->videoIdentifier = std::move(videoIdentifier);
    video->barrelKinds = std::move(barrelKinds);
    return video;
}

std::shared_ptr<OnboardingVideo> OnboardingVideo::decode(const Decoder& decoder) {
    auto keys = decoder.container();
    std::shared_ptr<OnboardingVideo> video(new OnboardingVideo());
    // Lenient, so a profession this code does not know costs the list but not the video.
    video->targetProfessions = keys.decodeLeniently<std::vector<User::Profession>>(CodingKeys::targetProfessions);
    video->videoIdentifier = keys.decodeIfPresent<std::string>(CodingKeys::videoIdentifier);
    // With "project" and one unknown text in the array, the result is an absent list, not a list
    // holding just project.
    video->barrelKinds = keys.decodeLeniently<std::vector<BarrelKind>>(CodingKeys::barrelKinds);
    return video;
}

void OnboardingVideo::encode(Encoder& encoder) const {
    auto keys = encoder.container();
    // A list dropped in decoding is absent here too, so its elements are not written back.
    keys.encodeIfPresent(CodingKeys::targetProfessions, targetProfessions);
    keys.encodeIfPresent(CodingKeys::videoIdentifier, videoIdentifier);
    keys.encodeIfPresent(CodingKeys::barrelKinds, barrelKinds);
}

} // namespace ModelKit
