#pragma once

#include "ModelKit/Design/Identifier.hpp"
#include "ModelKit/Workspace/TagGroup.hpp"
#include "Platform/Json/Coding.hpp"

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace ModelKit {

// A tag group as the service reports a change to it. Only ever decoded; every field may be empty, and every field
// may be set. Unlike the full group, an order it cannot read stays empty instead of becoming `none`.
class TagGroup::Partial {
public:
    static Partial decode(const platform::json::Decoder& decoder);

    const std::optional<Identifier>& identifier() const { return identifier_; }
    const std::optional<std::string>& name() const { return name_; }
    const std::optional<std::string>& order() const { return order_; }
    const std::optional<bool>& shouldShowOnThumbnails() const { return shouldShowOnThumbnails_; }
    const std::optional<std::vector<Identifier>>& tagIdentifiers() const { return tagIdentifiers_; }
    const std::optional<TagsOrderBy>& tagsOrderBy() const { return tagsOrderBy_; }

    void setIdentifier(std::optional<Identifier> identifier) { identifier_ = std::move(identifier); }
    void setName(std::optional<std::string> name) { name_ = std::move(name); }
    void setOrder(std::optional<std::string> order) { order_ = std::move(order); }
    void setShouldShowOnThumbnails(std::optional<bool> shouldShow) { shouldShowOnThumbnails_ = shouldShow; }
    void setTagIdentifiers(std::optional<std::vector<Identifier>> tagIdentifiers) {
        tagIdentifiers_ = std::move(tagIdentifiers);
    }
    void setTagsOrderBy(std::optional<TagsOrderBy> tagsOrderBy) { tagsOrderBy_ = tagsOrderBy; }

private:
    Partial() = default;

    std::optional<Identifier> identifier_;
    std::optional<std::string> name_;
    std::optional<std::string> order_;
    std::optional<bool> shouldShowOnThumbnails_;
    std::optional<std::vector<Identifier>> tagIdentifiers_;
    std::optional<TagsOrderBy> tagsOrderBy_;
};

} // namespace ModelKit
