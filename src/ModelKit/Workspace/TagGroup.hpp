#pragma once

#include "ModelKit/Design/Identifier.hpp"
#include "Platform/Json/Coding.hpp"

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ModelKit {

class Project;

// A heading over some of a project's tags, naming them by identifier in their order. How the group wants its tags
// ordered is kept and written, never applied here.
class TagGroup {
public:
    enum class Kind { member, status };
    enum class TagsOrderBy { none, ascendingAlphaNumeric };

    struct CodingKeys {
        static constexpr std::string_view identifier = "_id", isLocked = "locked", name = "name", kind = "type",
                                          order = "order", shouldShowOnThumbnails = "showOnThumbnails",
                                          tagIdentifiers = "tags", tagsOrderBy = "tagsOrderBy";
    };

    // A sparse, decode-only copy of some of the fields (ModelKit/Partial/TagGroupPartial.hpp).
    class Partial;

    Identifier identifier;
    bool isLocked = false;
    std::string name;
    std::optional<Kind> kind;
    std::string order;
    std::optional<bool> shouldShowOnThumbnails;
    std::vector<Identifier> tagIdentifiers;
    TagsOrderBy tagsOrderBy = TagsOrderBy::none;
    // Set by the project that holds the group; never coded.
    std::weak_ptr<Project> project;

    struct Fields {
        Identifier identifier{};
        bool isLocked{};
        std::string name{};
        std::optional<Kind> kind{};
        std::string order{};
        std::optional<bool> shouldShowOnThumbnails{};
        std::vector<Identifier> tagIdentifiers{};
        TagsOrderBy tagsOrderBy{};
    };

    static std::shared_ptr<TagGroup> make(Fields fields);
    // "locked", "type" and "tagsOrderBy" are lenient: what cannot be read gives false, no kind and `none`.
    static std::shared_ptr<TagGroup> decode(const platform::json::Decoder& decoder);
    void encode(platform::json::Encoder& encoder) const;

private:
    TagGroup() = default;
};

} // namespace ModelKit

template <>
inline constexpr auto
    platform::json::rawValues<ModelKit::TagGroup::Kind> = platform::json::stringRawValues<ModelKit::TagGroup::Kind>({
        {ModelKit::TagGroup::Kind::member, "member"},
        {ModelKit::TagGroup::Kind::status, "status"},
    });

template <>
inline constexpr auto platform::json::rawValues<ModelKit::TagGroup::TagsOrderBy> =
    platform::json::stringRawValues<ModelKit::TagGroup::TagsOrderBy>({
        {ModelKit::TagGroup::TagsOrderBy::none, "none"},
        {ModelKit::TagGroup::TagsOrderBy::ascendingAlphaNumeric, "asc-alpha"},
    });
