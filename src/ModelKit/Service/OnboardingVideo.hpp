#pragma once

#include "ModelKit/Service/User.hpp"
#include "Platform/Json/Coding.hpp"

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ModelKit {

// An introductory video the service offers, with the professions and kinds of workspace it suits.
class OnboardingVideo {
public:
    enum class BarrelKind { project, styleguide };

    // Each list is empty (absent) or holds every element that was sent: one unknown element drops the whole list.
    std::optional<std::vector<User::Profession>> targetProfessions;
    std::optional<std::string> videoIdentifier;
    std::optional<std::vector<BarrelKind>> barrelKinds;

    static std::shared_ptr<OnboardingVideo> make(std::optional<std::vector<User::Profession>> targetProfessions = {},
                                                 std::optional<std::string> videoIdentifier = {},
                                                 std::optional<std::vector<BarrelKind>> barrelKinds = {});
    static std::shared_ptr<OnboardingVideo> decode(const platform::json::Decoder& decoder);
    void encode(platform::json::Encoder& encoder) const;

private:
    struct CodingKeys {
        static constexpr std::string_view targetProfessions = "targetProfessions", videoIdentifier = "videoId",
                                          barrelKinds = "barrelTypes";
    };

    OnboardingVideo() = default;
};

} // namespace ModelKit

template <>
inline constexpr auto platform::json::rawValues<ModelKit::OnboardingVideo::BarrelKind> =
    platform::json::stringRawValues<ModelKit::OnboardingVideo::BarrelKind>({
        {ModelKit::OnboardingVideo::BarrelKind::project, "project"},
        {ModelKit::OnboardingVideo::BarrelKind::styleguide, "styleguide"},
    });
