#pragma once

#include "ModelKit/Service/APIConfigurationAppUpdateWarning.hpp"
#include "Platform/Json/Coding.hpp"
#include "Platform/Url.hpp"

#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace ModelKit {

// A new version of the desktop app, announced in up to three ways, each optional: a popup, a banner and a
// lifesaver notice. Known as APIConfiguration::AppUpdateAnnouncement.
class APIConfigurationAppUpdateAnnouncement {
public:
    using Button = APIConfigurationAppUpdateWarning::Button;

    class Popup {
    public:
        std::string title;
        std::string message;
        std::shared_ptr<Button> button;

        static std::shared_ptr<Popup> decode(const platform::json::Decoder& decoder);
        void encode(platform::json::Encoder& encoder) const;

    private:
        struct CodingKeys {
            static constexpr std::string_view title = "title", message = "message", button = "button";
        };

        Popup() = default;
    };

    // Unlike the popup, its title is optional and its labelled link is called "link".
    class Banner {
    public:
        std::optional<std::string> title;
        std::string message;
        std::shared_ptr<Button> link;

        static std::shared_ptr<Banner> decode(const platform::json::Decoder& decoder);
        void encode(platform::json::Encoder& encoder) const;

    private:
        struct CodingKeys {
            static constexpr std::string_view title = "title", message = "message", link = "link";
        };

        Banner() = default;
    };

    // Carries a bare address instead of a labelled link.
    class Lifesaver {
    public:
        std::string title;
        std::string message;
        std::optional<platform::Url> url;

        static std::shared_ptr<Lifesaver> decode(const platform::json::Decoder& decoder);
        void encode(platform::json::Encoder& encoder) const;

    private:
        struct CodingKeys {
            static constexpr std::string_view title = "title", message = "message", url = "url";
        };

        Lifesaver() = default;
    };

    std::shared_ptr<Popup> popup;
    std::shared_ptr<Banner> banner;
    std::shared_ptr<Lifesaver> lifesaver;

    // An announcement with none of its three parts.
    static std::shared_ptr<APIConfigurationAppUpdateAnnouncement> make();
    static std::shared_ptr<APIConfigurationAppUpdateAnnouncement> decode(const platform::json::Decoder& decoder);
    void encode(platform::json::Encoder& encoder) const;

private:
    struct CodingKeys {
        static constexpr std::string_view popup = "popup", banner = "banner", lifesaver = "lifesaver";
    };

    APIConfigurationAppUpdateAnnouncement() = default;
};

} // namespace ModelKit
