/*
 * Builds a project's styleguide link from values or from JSON, flattening a nested object into one
 * plain value. Decoding collects the parts first and ends in the same factory that callers use.
 */
#include "ModelKit/Workspace/ProjectStyleguideLink.hpp"

namespace ModelKit {

std::shared_ptr<Project::StyleguideLink>
Project::StyleguideLink::make(Identifier styleguideIdentifier, std::optional<Status> status,
                              std::optional<std::vector<Identifier>> ancestorStyleguideIdentifiers) {
    // The constructor is private, so std::make_shared could not reach it.
    std::shared_ptr<StyleguideLink> link(new StyleguideLink());
    link->styleguideIdentifier = std::move(styleguideIdentifier);
    link->status = status;
    link->ancestorStyleguideIdentifiers = std::move(ancestorStyleguideIdentifiers);
    return link;
}

std::shared_ptr<Project::StyleguideLink> Project::StyleguideLink::decode(const platform::json::Decoder& decoder) {
    auto keys = decoder.container();
    auto status = keys.decodeLeniently<Status>(CodingKeys::status);
    // The status sits beside this nested object, while the identifier and the ancestors sit inside
    // it. The identifier is required, and without it the whole link fails to decode.
    auto styleguide = keys.nestedContainer(CodingKeys::styleguide);
    auto styleguideIdentifier = styleguide.decode<Identifier>(StyleguideCodingKeys::styleguideIdentifier);
    auto ancestors =
        styleguide.decodeIfPresent<std::vector<Identifier>>(StyleguideCodingKeys::ancestorStyleguideIdentifiers);
    return make(std::move(styleguideIdentifier), status, std::move(ancestors));
}

} // namespace ModelKit
