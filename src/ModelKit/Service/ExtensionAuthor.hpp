#pragma once

#include "Platform/Json/Coding.hpp"
#include "Platform/Url.hpp"

#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace ModelKit {

// Who wrote an extension package, as its manifest names them; every part may be missing. Known as
// Extension::Author.
class ExtensionAuthor {
public:
    std::optional<std::string> name;
    std::optional<std::string> email;
    std::optional<platform::Url> url;

    static std::shared_ptr<ExtensionAuthor> make(std::optional<std::string> name, std::optional<std::string> email,
                                                 std::optional<platform::Url> url);
    static std::shared_ptr<ExtensionAuthor> decode(const platform::json::Decoder& decoder);

private:
    struct CodingKeys {
        static constexpr std::string_view name = "name", email = "email", url = "url";
    };

    ExtensionAuthor() = default;
};

} // namespace ModelKit
