#pragma once

#include "ModelKit/Design/Identifier.hpp"
#include "ModelKit/Extensions/ChildList.hpp"
#include "ModelKit/Workspace/SpacingToken.hpp"
#include "Platform/Json/Coding.hpp"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ModelKit {

class Barrel;

// One named group of a container's spacing tokens. The base token identifier is kept as given: nothing checks
// that it names one of the tokens.
class SpacingSection : public std::enable_shared_from_this<SpacingSection> {
public:
    struct CodingKeys {
        static constexpr std::string_view identifier = "_id";
        static constexpr std::string_view name = "name";
        static constexpr std::string_view description = "description";
        static constexpr std::string_view baseTokenIdentifier = "baseTokenId";
        static constexpr std::string_view tokens = "spacingTokens";
    };

    using Tokens = std::vector<std::shared_ptr<SpacingToken>>;

    // A sparse, decode-only copy of the fields (ModelKit/Partial/SpacingSectionPartial.hpp).
    class Partial;

    Identifier identifier;
    std::string name;
    std::string description;
    std::optional<Identifier> baseTokenIdentifier;
    // Set by the container that holds the section; never coded.
    std::weak_ptr<Barrel> barrel;

    static std::shared_ptr<SpacingSection> make(Identifier identifier, std::string name, std::string description,
                                                std::optional<Identifier> baseTokenIdentifier, Tokens tokens);
    static std::shared_ptr<SpacingSection> decode(const platform::json::Decoder& decoder);
    void encode(platform::json::Encoder& encoder) const;

    const Tokens& tokens() const { return tokens_.get(); }
    // Every token of the new list points back to this section; tokens that leave keep their reference.
    void setTokens(Tokens tokens);
    void modifyTokens(const std::function<void(Tokens&)>& change);

private:
    SpacingSection() = default;
    SpacingSection(const SpacingSection&) = delete;
    SpacingSection& operator=(const SpacingSection&) = delete;

    ChildList<Tokens, BackReference<&SpacingToken::section>, "SpacingSection.tokens"> tokens_;
};

} // namespace ModelKit
