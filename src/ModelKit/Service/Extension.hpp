#pragma once

#include "ModelKit/Design/Identifier.hpp"
#include "ModelKit/Partial/BarrelMemberPartial.hpp"
#include "ModelKit/Service/ExtensionAuthor.hpp"
#include "ModelKit/Service/ExtensionManifest.hpp"
#include "ModelKit/Service/ExtensionOption.hpp"
#include "Platform/Json/Coding.hpp"
#include "Platform/Url.hpp"

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ModelKit {

// The service's record of one extension of a project or styleguide. It names its manifest only by address:
// nothing here fetches or holds the manifest itself.
class Extension {
public:
    using Manifest = ExtensionManifest;
    using Author = ExtensionAuthor;
    using Option = ExtensionOption;

    Identifier identifier;
    std::string name;
    std::optional<std::string> description;
    platform::Url manifestURL;
    bool isDefault = false;
    std::vector<BarrelMember::Partial> users;
    std::string packageName;

    static std::shared_ptr<Extension> make(Identifier identifier, std::string name,
                                           std::optional<std::string> description, platform::Url manifestURL,
                                           bool isDefault, std::vector<BarrelMember::Partial> users,
                                           std::string packageName);
    // One member that fails to decode fails the extension.
    static std::shared_ptr<Extension> decode(const platform::json::Decoder& decoder);

private:
    struct CodingKeys {
        static constexpr std::string_view identifier = "_id", name = "name", description = "description",
                                          manifestURL = "manifestURL", isDefault = "default", users = "users",
                                          packageName = "packageName";
    };

    explicit Extension(platform::Url manifestURL) : manifestURL(std::move(manifestURL)) {}
};

} // namespace ModelKit
