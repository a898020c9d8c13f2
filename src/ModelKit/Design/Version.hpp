#pragma once

#include "ModelKit/Design/Commit.hpp"
#include "ModelKit/Design/Identifier.hpp"
#include "ModelKit/Extensions/ChildList.hpp"
#include "ModelKit/Service/User.hpp"
#include "Platform/Date.hpp"
#include "Platform/Json/Coding.hpp"
#include "Platform/Url.hpp"

#include <functional>
#include <memory>
#include <optional>
#include <string_view>

namespace ModelKit {

class Snapshot;
class VersionCollection;

// One state of a screen or component: its snapshot, when and by whom it was made, and its commit record.
class Version : public std::enable_shared_from_this<Version> {
public:
    struct CodingKeys {
        static constexpr std::string_view identifier = "_id", commit = "commit", creator = "creator",
                                          snapshot = "snapshot", createDate = "created",
                                          snapshotURL = "fullSnapshotUrl";
    };

    Identifier identifier;
    std::shared_ptr<User> creator;
    platform::Date createDate;
    // Where the service keeps the full snapshot image.
    std::optional<platform::Url> snapshotURL;
    // Set by the collection that holds the version; never coded.
    std::weak_ptr<VersionCollection> collection;

    struct Fields {
        Identifier identifier{};
        std::shared_ptr<Commit> commit{};
        std::shared_ptr<User> creator{};
        std::shared_ptr<Snapshot> snapshot{};
        platform::Date createDate{};
        std::optional<platform::Url> snapshotURL{};
    };

    // A missing snapshot is refused with a MissingPartError.
    static std::shared_ptr<Version> make(Fields fields);
    // In the import form the version gets a fresh local identifier; without "created" it is dated now.
    static std::shared_ptr<Version> decode(const platform::json::Decoder& decoder);
    // Writes the commit and the snapshot only; a version whose snapshot was taken away fails with an EncodingError.
    void encode(platform::json::Encoder& encoder) const;

    const std::shared_ptr<Commit>& commit() const { return commit_.get(); }
    // A new commit points back to this version; an absent one changes nothing else.
    void setCommit(std::shared_ptr<Commit> commit);
    void modifyCommit(const std::function<void(std::shared_ptr<Commit>&)>& change);

    const std::shared_ptr<Snapshot>& snapshot() const { return snapshot_.get(); }
    // The new snapshot points back to this version.
    void setSnapshot(std::shared_ptr<Snapshot> snapshot);
    void modifySnapshot(const std::function<void(std::shared_ptr<Snapshot>&)>& change);

private:
    // The snapshot's class is only declared here; its back-reference is named beside the version's code.
    struct SnapshotPointsBack;

    Version() = default;
    Version(const Version&) = delete;
    Version& operator=(const Version&) = delete;

    ChildList<std::shared_ptr<Commit>, BackReference<&Commit::version>, "Version.commit"> commit_;
    ChildList<std::shared_ptr<Snapshot>, SnapshotPointsBack, "Version.snapshot"> snapshot_;
};

} // namespace ModelKit
