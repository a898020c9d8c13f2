#pragma once

#include "ModelKit/Service/ExtensionAuthor.hpp"
#include "ModelKit/Service/ExtensionOption.hpp"
#include "Platform/Json/Coding.hpp"
#include "Platform/Url.hpp"

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ModelKit {

// The manifest document of an extension package: what the package is, who wrote it, where its module lives and
// the options it offers. Known as Extension::Manifest.
class ExtensionManifest {
public:
    std::string name;
    std::optional<std::string> description;
    std::string version;
    std::shared_ptr<ExtensionAuthor> author;
    std::optional<platform::Url> repositoryURL;
    std::optional<std::vector<std::shared_ptr<ExtensionOption>>> options;
    platform::Url moduleURL;

    static std::shared_ptr<ExtensionManifest> make(std::string name, std::optional<std::string> description,
                                                   std::string version, std::shared_ptr<ExtensionAuthor> author,
                                                   std::optional<platform::Url> repositoryURL,
                                                   std::optional<std::vector<std::shared_ptr<ExtensionOption>>> options,
                                                   platform::Url moduleURL);
    // One option that fails fails the manifest.
    static std::shared_ptr<ExtensionManifest> decode(const platform::json::Decoder& decoder);

private:
    struct CodingKeys {
        static constexpr std::string_view name = "name", description = "description", version = "version",
                                          author = "author", repositoryURL = "repository", options = "options",
                                          moduleURL = "moduleURL";
    };

    explicit ExtensionManifest(platform::Url moduleURL) : moduleURL(std::move(moduleURL)) {}
};

} // namespace ModelKit
