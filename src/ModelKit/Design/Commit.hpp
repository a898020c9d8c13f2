#pragma once

#include "ModelKit/Design/Color.hpp"
#include "ModelKit/Service/User.hpp"
#include "Platform/Json/Coding.hpp"

#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace ModelKit {

class Version;

// The commit record that accompanied a version on the service.
class Commit {
public:
    struct CodingKeys {
        static constexpr std::string_view author = "author", message = "message", color = "color";
    };

    std::shared_ptr<User> author;
    std::optional<std::string> message;
    std::shared_ptr<Color> color;
    // Set by the version that holds the commit; never coded.
    std::weak_ptr<Version> version;

    static std::shared_ptr<Commit> make(std::shared_ptr<User> author, std::optional<std::string> message,
                                        std::shared_ptr<Color> color);
    static std::shared_ptr<Commit> decode(const platform::json::Decoder& decoder);
    void encode(platform::json::Encoder& encoder) const;

private:
    Commit() = default;
};

} // namespace ModelKit
