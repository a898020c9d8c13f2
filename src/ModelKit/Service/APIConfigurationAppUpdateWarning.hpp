#pragma once

#include "Platform/Json/Coding.hpp"
#include "Platform/Url.hpp"

#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace ModelKit {

// A notice urging the users of the desktop app to update it: a message, one button and an optional address to
// learn more. Known as APIConfiguration::AppUpdateWarning.
class APIConfigurationAppUpdateWarning {
public:
    // A labelled link; the update announcement's popup and banner use it too.
    class Button {
    public:
        std::string text;
        std::optional<platform::Url> url;

        static std::shared_ptr<Button> decode(const platform::json::Decoder& decoder);
        void encode(platform::json::Encoder& encoder) const;

    private:
        struct CodingKeys {
            static constexpr std::string_view text = "text", url = "url";
        };

        Button() = default;
    };

    std::string message;
    std::shared_ptr<Button> button;
    std::optional<platform::Url> learnMoreURL;

    static std::shared_ptr<APIConfigurationAppUpdateWarning> decode(const platform::json::Decoder& decoder);
    void encode(platform::json::Encoder& encoder) const;

private:
    struct CodingKeys {
        static constexpr std::string_view message = "message", button = "button", learnMoreURL = "learnMoreURL";
    };

    APIConfigurationAppUpdateWarning() = default;
};

} // namespace ModelKit
