#include "ModelKit/Design/Version.hpp"

#include "ModelKit/Extensions/CodingOptions.hpp"
#include "ModelKit/Design/Snapshot.hpp"

namespace ModelKit {

using platform::json::Decoder;
using platform::json::Encoder;

std::shared_ptr<Version> Version::make(Identifier identifier, std::shared_ptr<Commit> commit,
                                       std::shared_ptr<User> creator, std::shared_ptr<Snapshot> snapshot,
                                       platform::Date createDate, std::optional<platform::Url> snapshotURL) {
    std::shared_ptr<Version> version(new Version());
    version->identifier = std::move(identifier);
    version->creator = std::move(creator);
    version->createDate = createDate;
    version->snapshotURL = std::move(snapshotURL);
    version->setCommit(std::move(commit));
    version->setSnapshot(std::move(snapshot));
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
    return make(std::move(identifier), std::move(commit), std::move(creator), std::move(snapshot),
                createDate.value_or(platform::Date::now()), std::move(snapshotURL));
}

void Version::encode(Encoder& encoder) const {
    auto keys = encoder.container();
    keys.encodeIfPresent(CodingKeys::commit, commit_);
    keys.encode(CodingKeys::snapshot, snapshot_);
}

void Version::setCommit(std::shared_ptr<Commit> commit) {
    commit_ = std::move(commit);
    linkCommit();
}

void Version::modifyCommit(const std::function<void(std::shared_ptr<Commit>&)>& change) {
    change(commit_);
    linkCommit();
}

void Version::setSnapshot(std::shared_ptr<Snapshot> snapshot) {
    snapshot_ = std::move(snapshot);
    linkSnapshot();
}

void Version::modifySnapshot(const std::function<void(std::shared_ptr<Snapshot>&)>& change) {
    change(snapshot_);
    linkSnapshot();
}

void Version::linkCommit() {
    if (commit_) {
        commit_->version = weak_from_this();
    }
}

void Version::linkSnapshot() {
    if (snapshot_) {
        snapshot_->version = weak_from_this();
    }
}

} // namespace ModelKit
