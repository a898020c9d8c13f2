/*
 * Fills a workflow status payload from one reader under the full status's keys, refusing a value
 * it cannot read in any of the three fields.
 */
#include "ModelKit/Partial/WorkflowStatusPartial.hpp"

#include "ModelKit/Partial/PartialReader.hpp"

namespace ModelKit {

WorkflowStatus::Partial WorkflowStatus::Partial::decode(const platform::json::Decoder& decoder) {
    using Keys = WorkflowStatus::CodingKeys;
    PartialReader fields(decoder);
    Partial partial;
    partial.identifier_ = fields.optional<Identifier>(Keys::identifier);
    partial.name_ = fields.optional<std::string>(Keys::name);
    partial.color_ = fields.optional<std::shared_ptr<Color>>(Keys::color);
    return partial;
}

} // namespace ModelKit
