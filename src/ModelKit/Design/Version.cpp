/*
 * Creates, reads and writes a version and keeps its commit and snapshot tied to it. decode gathers
 * the values and passes them to make, which installs both children through the setters. Those
 * setters and the modify functions pass the version itself to the child holders, so that a child
 * can point back to its owner.
 */
#include "ModelKit/Design/Version.hpp"

#include "ModelKit/Design/Snapshot.hpp"
#include "ModelKit/Extensions/CodingOptions.hpp"
#include "ModelKit/Extensions/RequiredPart.hpp"

namespace ModelKit {

// Defined here because naming Snapshot::version needs the complete Snapshot class, which the
// header only declares.
struct Version::SnapshotPointsBack : BackReference<&Snapshot::version> {};

using platform::json::Decoder;
using platform::json::Encoder;

namespace {
constexpr RequiredPart snapshotPart{"Version", Version::CodingKeys::snapshot};
} // namespace

std::shared_ptr<Version> Version::make(Fields fields) {
    std::shared_ptr<Version> version(new Version());
    version->identifier = std::move(fields.identifier);
    version->creator = std::move(fields.creator);
    version->createDate = fields.createDate;
    version->snapshotURL = std::move(fields.snapshotURL);
    // The children go in through the setters, not by plain assignment, so that their
    // back-references are set. This comes after the shared_ptr has taken ownership, since an
    // object cannot hand out shared or weak pointers to itself before that.
    version->setCommit(std::move(fields.commit));
    version->setSnapshot(givenPart(snapshotPart, std::move(fields.snapshot)));
    return version;
}

std::shared_ptr<Version> Version::decode(const Decoder& decoder) {
    auto keys = decoder.container();
    auto identifier =
        isImportForm(decoder.userInfo()) ? Identifier::local() : keys.decode<Identifier>(CodingKeys::identifier);
    auto commit = keys.decodeIfPresent<std::shared_ptr<Commit>>(CodingKeys::commit);
    auto creator = keys.decodeIfPresent<std::shared_ptr<User>>(CodingKeys::creator);
    auto snapshot = keys.decode<std::shared_ptr<Snapshot>>(CodingKeys::snapshot);
    auto createDate = keys.decodeIfPresent<platform::Date>(CodingKeys::createDate);
    auto snapshotURL = keys.decodeIfPresent<platform::Url>(CodingKeys::snapshotURL);
    return make({.identifier = std::move(identifier),
                 .commit = std::move(commit),
                 .creator = std::move(creator),
                 .snapshot = std::move(snapshot),
                 .createDate = createDate.value_or(platform::Date::now()),
                 .snapshotURL = std::move(snapshotURL)});
}

// Since "_id" is not written, the result can be read back by decode only in the import form, where
// the version gets another identifier and, lacking "created", the current time.
void Version::encode(Encoder& encoder) const {
    auto keys = encoder.container();
    keys.encodeIfPresent(CodingKeys::commit, commit_.get());
    encodeRequired(keys, snapshotPart, snapshot_.get());
}

void Version::setCommit(std::shared_ptr<Commit> commit) {
    commit_.assign(*this, std::move(commit));
}

void Version::modifyCommit(const std::function<void(std::shared_ptr<Commit>&)>& change) {
    commit_.modify(*this, change);
}

void Version::setSnapshot(std::shared_ptr<Snapshot> snapshot) {
    snapshot_.assign(*this, std::move(snapshot));
}

void Version::modifySnapshot(const std::function<void(std::shared_ptr<Snapshot>&)>& change) {
    snapshot_.modify(*this, change);
}

} // namespace ModelKit
