#pragma once

#include "Platform/Json/Coding.hpp"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace ModelKit {

// One single-sign-on arrangement of the service: the identity provider and, when sent, the session duration.
class SingleSignOn {
public:
    // The identity provider that signs users in.
    class Provider {
    public:
        struct CodingKeys {
            static constexpr std::string_view identifier = "identifier", kind = "type";
        };

        // A plain text, not a model identifier: it is always written.
        std::string identifier;
        // Free text; no list of provider kinds is fixed.
        std::string kind;

        static std::shared_ptr<Provider> decode(const platform::json::Decoder& decoder);
        void encode(platform::json::Encoder& encoder) const;

    private:
        Provider() = default;
    };

    struct CodingKeys {
        static constexpr std::string_view provider = "provider", sessionDuration = "sessionDuration";
    };

    std::shared_ptr<Provider> provider;
    // As the service sends it; no unit is implied.
    std::optional<std::int64_t> sessionDuration;

    static std::shared_ptr<SingleSignOn> decode(const platform::json::Decoder& decoder);
    // An arrangement whose provider was taken away fails with an EncodingError.
    void encode(platform::json::Encoder& encoder) const;

private:
    SingleSignOn() = default;
};

} // namespace ModelKit
