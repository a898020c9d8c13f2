/*
 * Decodes a project's container fields and its own keys from one object.
 */
#include "ModelKit/Partial/ProjectPartial.hpp"

namespace ModelKit {

Project::Partial Project::Partial::decode(const platform::json::Decoder& decoder) {
    PartialReader barrelFields(decoder);
    Partial partial;
    partial.readBarrelFields(barrelFields);
    PartialReader projectFields(decoder);
    partial.isPublic_ = projectFields.optional<bool>(ProjectCodingKeys::isPublic);
    partial.styleguideLink_ =
        projectFields.optional<std::shared_ptr<StyleguideLink>>(ProjectCodingKeys::styleguideLink);
    // Must stay last: if both styleguideLink and the limit are bad, the link's failure is
    // reported.
    partial.readMaxMemberCount(barrelFields);
    return partial;
}

} // namespace ModelKit
