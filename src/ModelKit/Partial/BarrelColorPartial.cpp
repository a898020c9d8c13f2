/*
 * Builds a container colour's partial from one JSON object, reading the identifiers, the name and
 * the four channels each under its own key.
 */
#include "ModelKit/Partial/BarrelColorPartial.hpp"

#include "ModelKit/Partial/PartialReader.hpp"

namespace ModelKit {

BarrelColor::Partial BarrelColor::Partial::decode(const platform::json::Decoder& decoder) {
    using Keys = BarrelColor::CodingKeys;
    PartialReader fields(decoder);
    Partial partial;
    partial.identifier_ = fields.optional<Identifier>(Keys::identifier);
    partial.sourceIdentifier_ = fields.optional<Identifier>(Keys::sourceIdentifier);
    partial.name_ = fields.optional<std::string>(Keys::name);
    // Each channel is read on its own, so a change may carry red alone and leave the other three
    // empty.
    partial.red_ = fields.optional<double>(Keys::red);
    partial.green_ = fields.optional<double>(Keys::green);
    partial.blue_ = fields.optional<double>(Keys::blue);
    partial.alpha_ = fields.optional<double>(Keys::alpha);
    return partial;
}

} // namespace ModelKit
