/*
 * Implements what the kinds of version collection have in common: holding the latest version and
 * the list of versions, and coding the shared keys. The children are always replaced through their
 * holders, which receive the collection so that versions can refer back to it. Encoding depends on
 * options in the encoder's user info, and its output is narrower than what decoding reads.
 */
#include "ModelKit/Design/VersionCollection.hpp"

#include "ModelKit/Extensions/CodingOptions.hpp"
#include "ModelKit/Extensions/RequiredPart.hpp"

namespace ModelKit {

using platform::json::Decoder;
using platform::json::Encoder;

void VersionCollection::setLatestVersion(std::shared_ptr<Version> version) {
    latestVersion_.assign(*this, std::move(version));
}

void VersionCollection::modifyLatestVersion(const std::function<void(std::shared_ptr<Version>&)>& change) {
    latestVersion_.modify(*this, change);
}

void VersionCollection::setVersions(std::optional<Versions> versions) {
    versions_.assign(*this, std::move(versions));
}

void VersionCollection::modifyVersions(const std::function<void(std::optional<Versions>&)>& change) {
    versions_.modify(*this, change);
}

// Leaves nodeIdentifier and requestProperties untouched, as neither is among the parameters.
void VersionCollection::setCollectionFields(Identifier identifier, std::string name, std::string description,
                                            std::shared_ptr<Version> latestVersion,
                                            std::optional<Identifier> sourceIdentifier,
                                            std::optional<std::vector<Identifier>> tagIdentifiers,
                                            std::optional<Versions> versions) {
    // The parameters hide the members of the same name, so this-> is needed to reach the fields.
    this->identifier = std::move(identifier);
    this->name = std::move(name);
    this->description = std::move(description);
    this->sourceIdentifier = std::move(sourceIdentifier);
    this->tagIdentifiers = std::move(tagIdentifiers);
    setLatestVersion(std::move(latestVersion));
    setVersions(std::move(versions));
}

// Fills the object in place, key by key. If a later key fails, the earlier fields have already
// changed, so an object whose decoding threw should be dropped.
void VersionCollection::decodeCollectionKeys(const Decoder& decoder) {
    auto keys = decoder.container();
    identifier =
        isImportForm(decoder.userInfo()) ? Identifier::local() : keys.decode<Identifier>(CodingKeys::identifier);
    name = keys.decode<std::string>(CodingKeys::name);
    // A missing description becomes empty text, and encoding leaves empty text out, so the two
    // directions agree.
    description = keys.decodeIfPresent<std::string>(CodingKeys::description).value_or(std::string());
    setLatestVersion(keys.decode<std::shared_ptr<Version>>(CodingKeys::latestVersion));
    sourceIdentifier = keys.decodeIfPresent<Identifier>(CodingKeys::sourceIdentifier);
    tagIdentifiers = keys.decodeIfPresent<std::vector<Identifier>>(CodingKeys::tagIdentifiers);
    setVersions(keys.decodeIfPresent<Versions>(CodingKeys::versions));
    nodeIdentifier = keys.decodeIfPresent<Identifier>(CodingKeys::nodeIdentifier);
}

void VersionCollection::encodeCollectionKeys(Encoder& encoder, const RequiredPart& latestVersionPart) const {
    auto keys = encoder.container();
    // The identifier is written only with this option on; otherwise the output has no identifier
    // for decodeCollectionKeys to find outside the import form.
    if (encoder.userInfo().isOn(CodingUserInfoKey::forStorybookSuggestion)) {
        encodeIdentifier(keys, CodingKeys::identifier, identifier);
    }
    keys.encode(CodingKeys::name, name);
    if (!description.empty()) {
        keys.encode(CodingKeys::description, description);
    }
    encodeIdentifier(keys, CodingKeys::sourceIdentifier, sourceIdentifier);
    keys.encodeIfPresent(CodingKeys::tagIdentifiers, tagIdentifiers);
    // The place of this return matters: keys written above it reach an extension, while the latest
    // version and request index below do not. A collection without a latest version can therefore
    // still be encoded for an extension.
    if (encoder.userInfo().isOn(CodingUserInfoKey::forExtension)) {
        return;
    }
    encodeRequired(keys, latestVersionPart, latestVersion_.get());
    if (requestProperties) {
        keys.encode(CodingKeys::requestIndex, requestProperties->index);
    }
}

} // namespace ModelKit
