#pragma once

#include "Platform/Json/Coding.hpp"
#include "Platform/Url.hpp"

#include <memory>
#include <optional>
#include <string_view>

namespace ModelKit {

// What the service sends along with a container beyond its own fields.
class Metadata {
public:
    // Where the container's catalogue of code components lives.
    struct Storybook {
        platform::Url url;

        // A "url" that forms no address fails as corrupted data.
        static Storybook decode(const platform::json::Decoder& decoder);
        void encode(platform::json::Encoder& encoder) const;

    private:
        struct CodingKeys {
            static constexpr std::string_view url = "url";
        };
    };

    std::optional<Storybook> storybook;

    static std::shared_ptr<Metadata> make(Storybook storybook);
    static std::shared_ptr<Metadata> decode(const platform::json::Decoder& decoder);
    // Without a storybook it writes an empty object.
    void encode(platform::json::Encoder& encoder) const;

private:
    struct CodingKeys {
        static constexpr std::string_view storybook = "storybook";
    };
};

} // namespace ModelKit
