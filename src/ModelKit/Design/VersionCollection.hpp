#pragma once

#include "ModelKit/Design/Identifier.hpp"
#include "ModelKit/Design/Version.hpp"
#include "ModelKit/Extensions/ChildList.hpp"
#include "ModelKit/Extensions/RequiredPart.hpp"
#include "Platform/Json/Coding.hpp"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ModelKit {

class Barrel;

// A named design item with a history of versions: the common base of screens and components.
class VersionCollection : public std::enable_shared_from_this<VersionCollection> {
public:
    struct CodingKeys {
        static constexpr std::string_view identifier = "_id", name = "name", description = "description",
                                          latestVersion = "latestVersion", sourceIdentifier = "sourceId",
                                          tagIdentifiers = "tags", versions = "versions", requestIndex = "index",
                                          nodeIdentifier = "nodeId";
    };
    // Never read from JSON; its index is written under "index".
    struct RequestProperties {
        std::string identifier;
        std::int64_t index = 0;
    };
    using Versions = std::vector<std::shared_ptr<Version>>;

    Identifier identifier;
    std::string name;
    // Empty when there is none.
    std::string description;
    std::optional<Identifier> sourceIdentifier;
    std::optional<std::vector<Identifier>> tagIdentifiers;
    // Read from JSON, never written.
    std::optional<Identifier> nodeIdentifier;
    // Set by the container that holds the collection; never coded.
    std::weak_ptr<Barrel> barrel;
    std::int64_t versionCount = 1;
    std::optional<RequestProperties> requestProperties;

    virtual ~VersionCollection() = default;

    const std::shared_ptr<Version>& latestVersion() const { return latestVersion_.get(); }
    // The new version points back to this collection; the replaced one keeps its reference.
    void setLatestVersion(std::shared_ptr<Version> version);
    void modifyLatestVersion(const std::function<void(std::shared_ptr<Version>&)>& change);

    const std::optional<Versions>& versions() const { return versions_.get(); }
    // Every version of the new list points back to this collection.
    void setVersions(std::optional<Versions> versions);
    void modifyVersions(const std::function<void(std::optional<Versions>&)>& change);

    // The collection's path below its container in the service's interface.
    virtual std::string pathComponent() const = 0;
    // Where the service lists the collection's versions.
    virtual std::string versionsPath() const = 0;

    virtual void encode(platform::json::Encoder& encoder) const = 0;

protected:
    VersionCollection() = default;
    VersionCollection(const VersionCollection&) = delete;
    VersionCollection& operator=(const VersionCollection&) = delete;

    void setCollectionFields(Identifier identifier, std::string name, std::string description,
                             std::shared_ptr<Version> latestVersion, std::optional<Identifier> sourceIdentifier,
                             std::optional<std::vector<Identifier>> tagIdentifiers, std::optional<Versions> versions);
    // Reads the collection's keys from the subclass's JSON object and links the versions to this collection.
    void decodeCollectionKeys(const platform::json::Decoder& decoder);
    // Writes the collection's keys. With `forExtension` only the descriptive keys are written; the identifier is
    // written only for `forStorybookSuggestion`. Otherwise a collection without its latest version fails with an
    // EncodingError naming the latest version as the subclass's part.
    void encodeCollectionKeys(platform::json::Encoder& encoder, const RequiredPart& latestVersionPart) const;

private:
    ChildList<std::shared_ptr<Version>, BackReference<&Version::collection>, "VersionCollection.latestVersion">
        latestVersion_;
    ChildList<std::optional<Versions>, BackReference<&Version::collection>, "VersionCollection.versions"> versions_;
};

} // namespace ModelKit
