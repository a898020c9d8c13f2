/*
 * Decodes a section's three fields from one object; a missing key leaves its field empty, but a
 * value of the wrong type fails the whole section.
 */
#include "ModelKit/Partial/SectionPartial.hpp"

#include "ModelKit/Partial/PartialReader.hpp"

namespace ModelKit {

Section::Partial Section::Partial::decode(const platform::json::Decoder& decoder) {
    using Keys = Section::CodingKeys;
    PartialReader fields(decoder);
    Partial partial;
    partial.identifier_ = fields.optional<Identifier>(Keys::identifier);
    partial.name_ = fields.optional<std::string>(Keys::name);
    partial.description_ = fields.optional<std::string>(Keys::description);
    return partial;
}

} // namespace ModelKit
