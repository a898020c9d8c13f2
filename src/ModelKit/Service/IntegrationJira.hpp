/*
 * Models a container's tracker links as a tree of JSON-backed objects: the integration holds a
 * list of attachments, an attachment pairs one item with one issue, and its details break down
 * into issue type, status, assignee, priority and parent. Each class brings its own coding keys
 * with a decode and encode pair, so every level of the tree has its own reader and writer. Classes
 * handed out as shared pointers have private constructors, which leaves their static functions as
 * the way to create them. Workspace stands apart, since no field of the tree refers to it.
 */
#pragma once

#include "ModelKit/Design/Color.hpp"
#include "ModelKit/Design/Identifier.hpp"
#include "Platform/Date.hpp"
#include "Platform/Json/Coding.hpp"
#include "Platform/Url.hpp"

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ModelKit {

// A container's link to an issue tracker: the issues attached to the container's items. Known as
// Integration::Jira.
class IntegrationJira {
public:
    // One issue attached to one item of the container.
    class Attachment {
    public:
        // What kind of item the issue is attached to.
        enum class Kind { project, section, screen, flow, flowGroup, component, componentGroup, componentSection };

        // The issue as the tracker reports it; every part is optional.
        class Details {
        public:
            // Carries the issue type's icon and no name, so a text label for the type cannot be
            // had from here.
            class IssueKind {
            public:
                // Hides the CodingKeys of the enclosing Details. The constants follow the field
                // names while the strings are the JSON keys, so a field can be renamed freely but
                // a changed string alters the format.
                struct CodingKeys {
                    static constexpr std::string_view iconURL = "iconUrl";
                };

                platform::Url iconURL;

                static std::shared_ptr<IssueKind> decode(const platform::json::Decoder& decoder);
                void encode(platform::json::Encoder& encoder) const;

            private:
                // In the initialiser the outer iconURL is the member and the inner one the
                // parameter. Asking for the URL here means an IssueKind cannot be built without
                // one.
                explicit IssueKind(platform::Url iconURL) : iconURL(std::move(iconURL)) {}
            };

            class Status {
            public:
                // The status's category with the colours it is shown in.
                struct Category {
                    struct CodingKeys {
                        static constexpr std::string_view name = "name", backgroundColor = "backgroundColor",
                                                          textColor = "textColor";
                    };

                    std::string name;
                    // Copies of a Category point to the same Color objects, and a Category that
                    // nothing has filled in holds null for both colours.
                    std::shared_ptr<Color> backgroundColor;
                    std::shared_ptr<Color> textColor;

                    // Returns a value, unlike the classes around it, because Status holds its
                    // category directly and not through a pointer.
                    static Category decode(const platform::json::Decoder& decoder);
                    void encode(platform::json::Encoder& encoder) const;
                };

                // "name" is a key both here and inside the category, one level down under
                // "statusCategory".
                struct CodingKeys {
                    static constexpr std::string_view name = "name", category = "statusCategory";
                };

                std::string name;
                // Held by value, so a Status has a category object even before one is read: its
                // name is then empty.
                Category category;

                static std::shared_ptr<Status> decode(const platform::json::Decoder& decoder);
                void encode(platform::json::Encoder& encoder) const;

            private:
                Status() = default;
            };

            class Assignee {
            public:
                // The name is read from "displayName", not from "name" as for a status or a
                // priority.
                struct CodingKeys {
                    static constexpr std::string_view avatarURL = "avatarUrl", name = "displayName";
                };

                platform::Url avatarURL;
                std::string name;

                static std::shared_ptr<Assignee> decode(const platform::json::Decoder& decoder);
                void encode(platform::json::Encoder& encoder) const;

            private:
                Assignee(platform::Url avatarURL, std::string name)
                    : avatarURL(std::move(avatarURL)), name(std::move(name)) {}
            };

            class Priority {
            public:
                struct CodingKeys {
                    static constexpr std::string_view iconURL = "iconUrl", name = "name";
                };

                platform::Url iconURL;
                std::string name;

                static std::shared_ptr<Priority> decode(const platform::json::Decoder& decoder);
                void encode(platform::json::Encoder& encoder) const;

            private:
                Priority(platform::Url iconURL, std::string name)
                    : iconURL(std::move(iconURL)), name(std::move(name)) {}
            };

            // Names the parent by its key alone. It holds no Details, so the chain of parents
            // stops after one step.
            class ParentIssue {
            public:
                // An attachment uses "issueKey" for its own issue too; the two differ by place, as
                // this one lies under "parent" within "details".
                struct CodingKeys {
                    static constexpr std::string_view key = "issueKey";
                };

                std::string key;

                static std::shared_ptr<ParentIssue> decode(const platform::json::Decoder& decoder);
                void encode(platform::json::Encoder& encoder) const;

            private:
                ParentIssue() = default;
            };

            struct CodingKeys {
                static constexpr std::string_view summary = "summary", issueKind = "issueType", status = "status",
                                                  assignee = "assignee", priority = "priority", parentIssue = "parent",
                                                  dueDate = "dueDate", updateDate = "updated";
            };

            std::optional<std::string> summary;
            // A null pointer means the part is absent, so each of these five pointers needs a
            // check before use.
            std::shared_ptr<IssueKind> issueKind;
            std::shared_ptr<Status> status;
            std::shared_ptr<Assignee> assignee;
            std::shared_ptr<Priority> priority;
            std::shared_ptr<ParentIssue> parentIssue;
            std::optional<platform::Date> dueDate;
            std::optional<platform::Date> updateDate;

            // Details with every part empty.
            static std::shared_ptr<Details> make();
            static std::shared_ptr<Details> decode(const platform::json::Decoder& decoder);
            void encode(platform::json::Encoder& encoder) const;

        private:
            Details() = default;
        };

        struct CodingKeys {
            static constexpr std::string_view identifier = "_id", url = "deploymentUrl", issueKey = "issueKey",
                                              issueURL = "issueUrl", itemIdentifier = "itemId", kind = "type",
                                              details = "details";
        };

        Identifier identifier;
        // The tracker deployment that holds the issue.
        platform::Url url;
        std::string issueKey;
        platform::Url issueURL;
        // Says which item the issue belongs to, while kind says what sort of item that is. The two
        // are read together, and kind may be empty.
        Identifier itemIdentifier;
        // Read leniently: a kind this side does not know leaves it empty.
        std::optional<Kind> kind;
        // Copies of an attachment share this object, so a change made through one shows in the
        // others.
        std::shared_ptr<Details> details;

        static std::shared_ptr<Attachment> decode(const platform::json::Decoder& decoder);
        void encode(platform::json::Encoder& encoder) const;

    private:
        // Both parameters have the same type, so swapped arguments would still compile and
        // exchange the deployment and the issue link. The other fields are not set here and are
        // left to the function that builds the attachment.
        Attachment(platform::Url url, platform::Url issueURL) : url(std::move(url)), issueURL(std::move(issueURL)) {}
    };

    // The tracker workspace a container is linked to, as the service reports it for the current user.
    class Workspace {
    public:
        struct CodingKeys {
            static constexpr std::string_view hasToken = "userHasJiraToken", url = "deploymentUrl",
                                              name = "workspaceName";
        };

        // Whether the user has a token; the token itself never reaches this side.
        bool hasToken = false;
        platform::Url url;
        std::optional<std::string> name;

        static std::shared_ptr<Workspace> make(bool hasToken, platform::Url url, std::optional<std::string> name);
        static std::shared_ptr<Workspace> decode(const platform::json::Decoder& decoder);
        void encode(platform::json::Encoder& encoder) const;

    private:
        // Sets the URL alone; until more is assigned, hasToken is false and name is absent.
        explicit Workspace(platform::Url url) : url(std::move(url)) {}
    };

    struct CodingKeys {
        static constexpr std::string_view identifier = "_id", attachments = "attachments";
    };

    Identifier identifier;
    // Copying the integration copies the pointers, not the attachments behind them.
    std::vector<std::shared_ptr<Attachment>> attachments;

    static std::shared_ptr<IntegrationJira> decode(const platform::json::Decoder& decoder);
    void encode(platform::json::Encoder& encoder) const;

private:
    // There is no make function here, so code outside the class gets an integration from decode or
    // by copying one.
    IntegrationJira() = default;
};

} // namespace ModelKit

// Ties each Kind to its JSON text, for example flowGroup to "flow_group". A new enumerator needs a
// row here as well. The specialisation stands outside ModelKit because it has to be declared in a
// namespace that encloses platform::json, and it must come before the first use of rawValues for
// Kind.
template <>
inline constexpr auto platform::json::rawValues<ModelKit::IntegrationJira::Attachment::Kind> =
    platform::json::stringRawValues<ModelKit::IntegrationJira::Attachment::Kind>({
        {ModelKit::IntegrationJira::Attachment::Kind::project, "project"},
        {ModelKit::IntegrationJira::Attachment::Kind::section, "section"},
        {ModelKit::IntegrationJira::Attachment::Kind::screen, "screen"},
        {ModelKit::IntegrationJira::Attachment::Kind::flow, "flow"},
        {ModelKit::IntegrationJira::Attachment::Kind::flowGroup, "flow_group"},
        {ModelKit::IntegrationJira::Attachment::Kind::component, "component"},
        {ModelKit::IntegrationJira::Attachment::Kind::componentGroup, "component_group"},
        {ModelKit::IntegrationJira::Attachment::Kind::componentSection, "component_section"},
    });
