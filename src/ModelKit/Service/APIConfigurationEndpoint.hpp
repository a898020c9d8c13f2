#pragma once

#include "Platform/Json/Coding.hpp"
#include "Platform/Url.hpp"

#include <memory>
#include <string_view>

namespace ModelKit {

// The addresses of the services the clients talk to, exactly as the service's configuration gives them: the
// model holds no address of its own. Known as APIConfiguration::Endpoint.
class APIConfigurationEndpoint {
public:
    platform::Url api;
    platform::Url pusherBatchAuthentication;
    platform::Url image;
    platform::Url cdn;
    platform::Url extensions;
    platform::Url figma;
    platform::Url scene;
    platform::Url s3Accelerate;
    platform::Url update;
    platform::Url betaUpdate;
    platform::Url webApp;

    // Every address is required; text that is not a URL is corrupted data.
    static std::shared_ptr<APIConfigurationEndpoint> decode(const platform::json::Decoder& decoder);
    void encode(platform::json::Encoder& encoder) const;

private:
    struct CodingKeys {
        static constexpr std::string_view api = "api", pusherBatchAuthentication = "pusherBatchAuth", image = "image",
                                          cdn = "cdn", extensions = "extensions", figma = "figma", scene = "scene",
                                          s3Accelerate = "s3Accelerate", update = "macAppUpdate",
                                          betaUpdate = "macAppBetaUpdate", webApp = "webApp";
    };

    // Reads the keys in field order, so the first failing key is the one reported.
    explicit APIConfigurationEndpoint(const platform::json::KeyedDecodingContainer& keys);
};

} // namespace ModelKit
