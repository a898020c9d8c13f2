/*
 * Builds a styleguide payload in two layers, the fields inherited from BarrelPartialFields and the
 * styleguide's own, with one reader for each over the same decoder.
 */
#include "ModelKit/Partial/StyleguidePartial.hpp"

namespace ModelKit {

Styleguide::Partial Styleguide::Partial::decode(const platform::json::Decoder& decoder) {
    PartialReader barrelFields(decoder);
    Partial partial;
    partial.readBarrelFields(barrelFields);
    PartialReader styleguideFields(decoder);
    partial.parentIdentifier_ = styleguideFields.optional<Identifier>(StyleguideCodingKeys::parentIdentifier);
    partial.ancestorIdentifiers_ =
        styleguideFields.optional<std::vector<Identifier>>(StyleguideCodingKeys::ancestorIdentifiers);
    // Comes last, so bad parent or ancestor identifiers are refused before this count is looked
    // at.
    partial.readMaxMemberCount(barrelFields);
    return partial;
}

} // namespace ModelKit
