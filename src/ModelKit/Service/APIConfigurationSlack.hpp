#pragma once

#include "ModelKit/Design/Identifier.hpp"
#include "Platform/Json/Coding.hpp"
#include "Platform/Url.hpp"

#include <memory>
#include <string>
#include <string_view>

namespace ModelKit {

// What a client needs to start the chat service's authorisation: its client identifier, the scopes it asks for
// and the authorisation address. Not the same as Integration::Slack, a connected channel. Known as
// APIConfiguration::Slack.
class APIConfigurationSlack {
public:
    Identifier clientIdentifier;
    // One text, carried as sent: the scopes are not split into a list.
    std::string scopes;
    platform::Url authURL;

    static std::shared_ptr<APIConfigurationSlack> decode(const platform::json::Decoder& decoder);
    // A local client identifier is left out like every other local identifier, so such settings do not read back.
    void encode(platform::json::Encoder& encoder) const;

private:
    struct CodingKeys {
        static constexpr std::string_view clientIdentifier = "clientId", scopes = "scopes", authURL = "oauthURL";
    };

    APIConfigurationSlack(Identifier clientIdentifier, std::string scopes, platform::Url authURL)
        : clientIdentifier(std::move(clientIdentifier)), scopes(std::move(scopes)), authURL(std::move(authURL)) {}
};

} // namespace ModelKit
