#pragma once

#include "ModelKit/Collaboration/PendingApprovalScreen.hpp"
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

// The screens of one project that have approvals waiting for review. Read only, and decoded on its own.
class PendingApprovalProject : public std::enable_shared_from_this<PendingApprovalProject> {
public:
    struct CodingKeys {
        static constexpr std::string_view identifier = "_id", name = "name", screens = "screens";
    };
    using Screens = std::vector<std::shared_ptr<PendingApprovalScreen>>;

    Identifier identifier;
    std::optional<std::string> name;

    static std::shared_ptr<PendingApprovalProject> make(Identifier identifier, std::optional<std::string> name,
                                                        Screens screens);
    static std::shared_ptr<PendingApprovalProject> decode(const platform::json::Decoder& decoder);

    // Every approval of every screen of the new list points back to its screen and to this project.
    const Screens& screens() const { return screens_.get(); }
    void setScreens(Screens screens);
    void modifyScreens(const std::function<void(Screens&)>& change);

private:
    PendingApprovalProject() = default;
    PendingApprovalProject(const PendingApprovalProject&) = delete;
    PendingApprovalProject& operator=(const PendingApprovalProject&) = delete;

    ChildList<Screens, BackReference<&PendingApprovalScreen::pointApprovalsAt>, "PendingApprovalProject.screens">
        screens_;
};

} // namespace ModelKit
