#pragma once

#include "ModelKit/Design/Identifier.hpp"
#include "ModelKit/Service/Snippet.hpp"
#include "Platform/Json/Coding.hpp"
#include "Platform/Url.hpp"

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ModelKit {

class Barrel;

// Ties a container's component, or the components matching a pattern, to their implementation in code.
class ConnectedComponent {
public:
    // A piece of the implementation's source with its language.
    struct Code {
        struct CodingKeys {
            static constexpr std::string_view snippet = "snippet", language = "lang";
        };

        std::string snippet;
        std::optional<Snippet::Language> language;

        // "lang" may hold a language's raw value or one of its aliases; any other text gives no language.
        static Code decode(const platform::json::Decoder& decoder);
        void encode(platform::json::Encoder& encoder) const;
    };

    // One link to where the implementation lives or is shown.
    struct Connection {
        enum class Kind { bitbucket, github, gitlab, storybook, styleguidist, custom };

        struct Metadata {
            // The Storybook entry that a link shows.
            struct Storybook {
                struct CodingKeys {
                    static constexpr std::string_view kind = "kind", story = "story";
                };

                std::string kind;
                std::string story;

                static Storybook decode(const platform::json::Decoder& decoder);
                void encode(platform::json::Encoder& encoder) const;
            };

            struct CodingKeys {
                static constexpr std::string_view storybook = "storybook";
            };

            Storybook storybook;

            static Metadata decode(const platform::json::Decoder& decoder);
            void encode(platform::json::Encoder& encoder) const;
        };

        struct CodingKeys {
            static constexpr std::string_view kind = "type", name = "name", url = "url", metadata = "metadata";
        };

        std::optional<Kind> kind;
        platform::Url url;
        std::optional<std::string> name;
        std::optional<Metadata> metadata;

        // "type" is lenient: anything that is no kind leaves it empty.
        static Connection decode(const platform::json::Decoder& decoder);
        void encode(platform::json::Encoder& encoder) const;
    };

    struct CodingKeys {
        static constexpr std::string_view identifier = "_id", barrelComponentIdentifier = "componentId",
                                          pattern = "pattern", name = "name", description = "description",
                                          sourcePath = "filePath", code = "code", connections = "links";
    };

    // Read, never written.
    std::optional<Identifier> identifier;
    std::optional<Identifier> barrelComponentIdentifier;
    std::optional<std::string> pattern;
    std::optional<std::string> name;
    std::optional<std::string> description;
    // The path of the component's source file.
    std::optional<std::string> sourcePath;
    std::optional<Code> code;
    std::vector<Connection> connections;
    // Set by the container that holds the entry; never coded.
    std::weak_ptr<Barrel> barrel;

    // Nothing when the entry names neither a component nor a pattern.
    struct Fields {
        Identifier identifier{};
        std::optional<Identifier> barrelComponentIdentifier{};
        std::optional<std::string> pattern{};
        std::optional<std::string> name{};
        std::optional<std::string> description{};
        std::optional<std::string> sourcePath{};
        std::optional<Code> code{};
        std::vector<Connection> connections{};
    };

    static std::shared_ptr<ConnectedComponent> make(Fields fields);
    // Reads what the service sends, also an entry that names neither a component nor a pattern.
    static std::shared_ptr<ConnectedComponent> decode(const platform::json::Decoder& decoder);
    void encode(platform::json::Encoder& encoder) const;

private:
    ConnectedComponent() = default;
};

} // namespace ModelKit

template <>
inline constexpr auto platform::json::rawValues<ModelKit::ConnectedComponent::Connection::Kind> =
    platform::json::stringRawValues<ModelKit::ConnectedComponent::Connection::Kind>({
        {ModelKit::ConnectedComponent::Connection::Kind::bitbucket, "bitbucket"},
        {ModelKit::ConnectedComponent::Connection::Kind::github, "github"},
        {ModelKit::ConnectedComponent::Connection::Kind::gitlab, "gitlab"},
        {ModelKit::ConnectedComponent::Connection::Kind::storybook, "storybook"},
        {ModelKit::ConnectedComponent::Connection::Kind::styleguidist, "styleguidist"},
        {ModelKit::ConnectedComponent::Connection::Kind::custom, "custom"},
    });
