/*
 * Holds the fields of a change to an approval, each with a getter and a setter. An object starts
 * from `decode` and can then be altered field by field. The identifier, status and dates show
 * absence as an empty optional, the users and the note as a null pointer.
 */
#pragma once

#include "ModelKit/Collaboration/Approval.hpp"
#include "ModelKit/Design/Identifier.hpp"
#include "ModelKit/Service/User.hpp"
#include "Platform/Date.hpp"
#include "Platform/Json/Coding.hpp"

#include <memory>
#include <optional>
#include <utility>

namespace ModelKit {

// An approval as the service reports a change to it; the two users are full users. Only ever decoded; every
// field may be empty, and every field may be set.
class Approval::Partial {
public:
    static Partial decode(const platform::json::Decoder& decoder);

    // The getters return references into this object, so they must not outlive it, and a later
    // setter call changes what they show.
    const std::optional<Identifier>& identifier() const { return identifier_; }
    const std::optional<Status>& status() const { return status_; }
    const std::shared_ptr<User>& requestedBy() const { return requestedBy_; }
    const std::shared_ptr<User>& requestedFrom() const { return requestedFrom_; }
    const std::shared_ptr<Note>& note() const { return note_; }
    const std::optional<platform::Date>& updateDate() const { return updateDate_; }
    const std::optional<platform::Date>& createDate() const { return createDate_; }
    const std::optional<platform::Date>& reviewDate() const { return reviewDate_; }

    // Each setter replaces its field alone, with no check against the others; passing an empty
    // optional or a null pointer clears it.
    void setIdentifier(std::optional<Identifier> identifier) { identifier_ = std::move(identifier); }
    void setStatus(std::optional<Status> status) { status_ = status; }
    void setRequestedBy(std::shared_ptr<User> user) { requestedBy_ = std::move(user); }
    void setRequestedFrom(std::shared_ptr<User> user) { requestedFrom_ = std::move(user); }
    void setNote(std::shared_ptr<Note> note) { note_ = std::move(note); }
    void setUpdateDate(std::optional<platform::Date> date) { updateDate_ = date; }
    void setCreateDate(std::optional<platform::Date> date) { createDate_ = date; }
    void setReviewDate(std::optional<platform::Date> date) { reviewDate_ = date; }

private:
    // Private, so that code outside the class starts from `decode` or from a copy of another
    // partial.
    Partial() = default;

    std::optional<Identifier> identifier_;
    std::optional<Status> status_;
    std::shared_ptr<User> requestedBy_;
    std::shared_ptr<User> requestedFrom_;
    std::shared_ptr<Note> note_;
    std::optional<platform::Date> updateDate_;
    std::optional<platform::Date> createDate_;
    std::optional<platform::Date> reviewDate_;
};

} // namespace ModelKit
