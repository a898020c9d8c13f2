#include "ModelKit/Design/VersionCollection.hpp"

#include "ModelKit/Extensions/CodingOptions.hpp"

namespace ModelKit {

using platform::json::Decoder;
using platform::json::Encoder;

void VersionCollection::setLatestVersion(std::shared_ptr<Version> version) {
    latestVersion_ = std::move(version);
    linkLatestVersion();
}

void VersionCollection::modifyLatestVersion(const std::function<void(std::shared_ptr<Version>&)>& change) {
    change(latestVersion_);
    linkLatestVersion();
}

void VersionCollection::setVersions(std::optional<Versions> versions) {
    versions_ = std::move(versions);
    linkVersions();
}

void VersionCollection::modifyVersions(const std::function<void(std::optional<Versions>&)>& change) {
    change(versions_);
    linkVersions();
}

void VersionCollection::linkLatestVersion() {
    if (latestVersion_) {
        latestVersion_->collection = weak_from_this();
    }
}

void VersionCollection::linkVersions() {
    if (!versions_) {
        return;
    }
    for (const auto& version : *versions_) {
        version->collection = weak_from_this();
    }
}

void VersionCollection::setCollectionFields(Identifier identifier, std::string name, std::string description,
                                            std::shared_ptr<Version> latestVersion,
                                            std::optional<Identifier> sourceIdentifier,
                                            std::optional<std::vector<Identifier>> tagIdentifiers,
                                            std::optional<Versions> versions) {
    this->identifier = std::move(identifier);
    this->name = std::move(name);
    this->description = std::move(description);
    this->sourceIdentifier = std::move(sourceIdentifier);
    this->tagIdentifiers = std::move(tagIdentifiers);
    latestVersion_ = std::move(latestVersion);
    versions_ = std::move(versions);
    linkLatestVersion();
    linkVersions();
}

void VersionCollection::decodeCollectionKeys(const Decoder& decoder) {
    auto keys = decoder.container();
    identifier =
        isImportForm(decoder.userInfo()) ? Identifier::local() : keys.decode<Identifier>(CodingKeys::identifier);
    name = keys.decode<std::string>(CodingKeys::name);
    description = keys.decodeIfPresent<std::string>(CodingKeys::description).value_or(std::string());
    latestVersion_ = keys.decode<std::shared_ptr<Version>>(CodingKeys::latestVersion);
    sourceIdentifier = keys.decodeIfPresent<Identifier>(CodingKeys::sourceIdentifier);
    tagIdentifiers = keys.decodeIfPresent<std::vector<Identifier>>(CodingKeys::tagIdentifiers);
    versions_ = keys.decodeIfPresent<Versions>(CodingKeys::versions);
    nodeIdentifier = keys.decodeIfPresent<Identifier>(CodingKeys::nodeIdentifier);
    linkLatestVersion();
    linkVersions();
}

void VersionCollection::encode(Encoder& encoder) const {
    auto keys = encoder.container();
    if (encoder.userInfo().isOn(CodingUserInfoKey::forStorybookSuggestion)) {
        encodeIdentifier(keys, CodingKeys::identifier, identifier);
    }
    keys.encode(CodingKeys::name, name);
    if (!description.empty()) {
        keys.encode(CodingKeys::description, description);
    }
    encodeIdentifier(keys, CodingKeys::sourceIdentifier, sourceIdentifier);
    keys.encodeIfPresent(CodingKeys::tagIdentifiers, tagIdentifiers);
    if (encoder.userInfo().isOn(CodingUserInfoKey::forExtension)) {
        return;
    }
    keys.encode(CodingKeys::latestVersion, latestVersion_);
    if (requestProperties) {
        keys.encode(CodingKeys::requestIndex, requestProperties->index);
    }
}

} // namespace ModelKit
