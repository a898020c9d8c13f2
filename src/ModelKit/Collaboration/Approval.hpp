#pragma once

#include "ModelKit/Design/Identifier.hpp"
#include "ModelKit/Service/User.hpp"
#include "Platform/Date.hpp"
#include "Platform/Json/Coding.hpp"

#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace ModelKit {

class PendingApprovalScreen;
class PendingApprovalProject;

// A request, made by one user to another, to approve a screen. Approvals are only ever read: screens keep theirs
// in memory, and the review lists of the service group them by screen and project.
class Approval {
public:
    enum class Status { pending, approved, changesRequested };

    struct CodingKeys {
        static constexpr std::string_view identifier = "_id", status = "status", requestedBy = "requestedBy",
                                          requestedFrom = "requestedFrom", note = "note", updateDate = "updatedAt",
                                          createDate = "createdAt", reviewDate = "reviewedAt";
    };

    // The requester's message, with its own dates.
    class Note {
    public:
        struct CodingKeys {
            static constexpr std::string_view text = "text", updateDate = "updatedAt", createDate = "createdAt";
        };

        std::string text;
        platform::Date updateDate;
        platform::Date createDate;

        static std::shared_ptr<Note> make(std::string text, platform::Date updateDate, platform::Date createDate);
        static std::shared_ptr<Note> decode(const platform::json::Decoder& decoder);

    private:
        Note() = default;
    };

    // A sparse, decode-only copy of the fields (ModelKit/Partial/ApprovalPartial.hpp).
    class Partial;

    Identifier identifier;
    // Lenient: a text the service adds later leaves it empty rather than failing the approval.
    std::optional<Status> status;
    // Who asked for the approval, and who is asked to give it.
    std::shared_ptr<User> requestedBy;
    std::shared_ptr<User> requestedFrom;
    std::shared_ptr<Note> note;
    platform::Date updateDate;
    platform::Date createDate;
    std::optional<platform::Date> reviewDate;
    // Set by the pending-approval screen and project that group the approval; never coded.
    std::weak_ptr<PendingApprovalScreen> screen;
    std::weak_ptr<PendingApprovalProject> project;

    struct Fields {
        Identifier identifier{};
        std::optional<Status> status{};
        std::shared_ptr<User> requestedBy{};
        std::shared_ptr<User> requestedFrom{};
        std::shared_ptr<Note> note{};
        platform::Date updateDate{};
        platform::Date createDate{};
        std::optional<platform::Date> reviewDate{};
    };

    static std::shared_ptr<Approval> make(Fields fields);
    static std::shared_ptr<Approval> decode(const platform::json::Decoder& decoder);

private:
    Approval() = default;
};

} // namespace ModelKit

template <>
inline constexpr auto platform::json::rawValues<ModelKit::Approval::Status> =
    platform::json::stringRawValues<ModelKit::Approval::Status>({
        {ModelKit::Approval::Status::pending, "pending"},
        {ModelKit::Approval::Status::approved, "approved"},
        {ModelKit::Approval::Status::changesRequested, "changes_requested"},
    });
