#pragma once

#include "ModelKit/Design/Identifier.hpp"
#include "ModelKit/Service/IntegrationJira.hpp"
#include "Platform/Json/Coding.hpp"
#include "Platform/Url.hpp"

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace ModelKit {

// A workspace's integrations: the chat channels and the issue tracker connected to it. Data only; nothing here
// talks to those services.
class Integration {
public:
    using Jira = IntegrationJira;

    // One incoming web hook into a chat channel.
    class Slack {
    public:
        // Read from the service but never written back.
        Identifier identifier;
        std::string channel;
        // Read with the coder's URL rules: text that is not a URL fails the entry.
        std::optional<platform::Url> configurationURL;
        std::optional<std::string> scope;

        static std::shared_ptr<Slack> decode(const platform::json::Decoder& decoder);
        // Writes the hook's channel and address nested under "incomingWebHook", as the service sends them.
        void encode(platform::json::Encoder& encoder) const;

    private:
        struct CodingKeys {
            static constexpr std::string_view identifier = "_id", incomingWebHook = "incomingWebHook", scope = "scope";
        };
        struct IncomingWebHookCodingKeys {
            static constexpr std::string_view channel = "channel", configurationURL = "configurationURL";
        };

        Slack() = default;
    };

    // One channel of the other chat service.
    class TeamsChannel {
    public:
        Identifier identifier;
        std::string channel;
        // Read as text: text that is not a URL leaves it empty instead of failing the channel.
        std::optional<platform::Url> configurationURL;

        static std::shared_ptr<TeamsChannel> decode(const platform::json::Decoder& decoder);
        void encode(platform::json::Encoder& encoder) const;

    private:
        struct CodingKeys {
            static constexpr std::string_view identifier = "id", channel = "name", configurationURL = "url";
        };

        TeamsChannel() = default;
    };

    // An emoji known to the integrations, named by its alias. Kept in memory only: it has no JSON form.
    class Emoji {
    public:
        struct Kind {
            // The emoji has an image of its own.
            struct Parent {
                platform::Url url;
            };
            // The emoji stands for the parent emoji with this alias.
            struct Sibling {
                std::string parentAlias;
            };

            std::variant<Parent, Sibling> value;

            Kind(Parent parent) : value(std::move(parent)) {}
            Kind(Sibling sibling) : value(std::move(sibling)) {}

            const Parent* asParent() const { return std::get_if<Parent>(&value); }
            const Sibling* asSibling() const { return std::get_if<Sibling>(&value); }
        };

        std::string alias;
        Kind kind;

        static std::shared_ptr<Emoji> make(std::string alias, Kind kind);

    private:
        Emoji(std::string alias, Kind kind) : alias(std::move(alias)), kind(std::move(kind)) {}
    };

    std::optional<std::vector<std::shared_ptr<Slack>>> slacks;
    std::shared_ptr<Jira> jira;
    std::optional<std::vector<std::shared_ptr<TeamsChannel>>> teamsChannels;

    static std::shared_ptr<Integration> make(std::optional<std::vector<std::shared_ptr<Slack>>> slacks,
                                             std::shared_ptr<Jira> jira,
                                             std::optional<std::vector<std::shared_ptr<TeamsChannel>>> teamsChannels);
    static std::shared_ptr<Integration> decode(const platform::json::Decoder& decoder);
    void encode(platform::json::Encoder& encoder) const;

private:
    struct CodingKeys {
        static constexpr std::string_view slacks = "slacks", jira = "jira", teamsChannels = "teamsChannels";
    };

    Integration() = default;
};

} // namespace ModelKit
