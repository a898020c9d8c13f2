#pragma once

#include "ModelKit/Collaboration/Approval.hpp"
#include "ModelKit/Design/Identifier.hpp"
#include "ModelKit/Extensions/ChildList.hpp"
#include "Platform/Json/Coding.hpp"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ModelKit {

// A screen with the approvals still waiting for review, as the service lists them. Read only.
class PendingApprovalScreen : public std::enable_shared_from_this<PendingApprovalScreen> {
public:
    struct CodingKeys {
        static constexpr std::string_view identifier = "_id", name = "name", approvals = "approvals";
    };
    using Approvals = std::vector<std::shared_ptr<Approval>>;

    Identifier identifier;
    std::optional<std::string> name;

    static std::shared_ptr<PendingApprovalScreen> make(Identifier identifier, std::optional<std::string> name,
                                                       Approvals approvals);
    static std::shared_ptr<PendingApprovalScreen> decode(const platform::json::Decoder& decoder);

    // Every approval of the new list points back to this screen; its project is left to the project's own linking.
    const Approvals& approvals() const { return approvals_.get(); }
    void setApprovals(Approvals approvals);
    void modifyApprovals(const std::function<void(Approvals&)>& change);

    // Points every approval at this screen and at the project whose list holds the screen; the screen itself
    // keeps no project.
    void pointApprovalsAt(const std::weak_ptr<PendingApprovalProject>& project) noexcept;

private:
    PendingApprovalScreen() = default;
    PendingApprovalScreen(const PendingApprovalScreen&) = delete;
    PendingApprovalScreen& operator=(const PendingApprovalScreen&) = delete;

    ChildList<Approvals, BackReference<&Approval::screen>, "PendingApprovalScreen.approvals"> approvals_;
};

} // namespace ModelKit
