/*
 * Builds plans from named values or from JSON and writes them back as JSON. The make, decode and
 * encode functions each go through the same fourteen fields by hand, so a new field has to be
 * added to all three, as well as to Fields and the coding keys.
 */
#include "ModelKit/Service/Plan.hpp"

#include <utility>

namespace ModelKit {

using platform::json::Decoder;
using platform::json::Encoder;

// Takes Fields by value so that its strings can be moved out. Values are stored as given: a caller
// that sets just the identifier gets a plan with price 0 and limits of 0.
std::shared_ptr<Plan> Plan::make(Fields fields) {
    // Uses new because std::make_shared cannot reach the private constructor.
    std::shared_ptr<Plan> plan(new Plan());
    plan->identifier = std::move(fields.identifier);
    plan->name = std::move(fields.name);
    plan->status = fields.status;
    plan->period = fields.period;
    plan->group = fields.group;
    plan->price = fields.price;
    plan->isMultiple = fields.isMultiple;
    plan->maxProjectCount = fields.maxProjectCount;
    plan->maxStyleguideCount = fields.maxStyleguideCount;
    plan->maxVersionCount = fields.maxVersionCount;
    plan->maxComponentCount = fields.maxComponentCount;
    plan->maxVariantGroupCount = fields.maxVariantGroupCount;
    plan->maxFlowNodeCount = fields.maxFlowNodeCount;
    plan->maxFlowDistinctProjectCount = fields.maxFlowDistinctProjectCount;
    return plan;
}

std::shared_ptr<Plan> Plan::decode(const Decoder& decoder) {
    auto keys = decoder.container();
    std::shared_ptr<Plan> plan(new Plan());
    plan->identifier = keys.decode<std::string>(CodingKeys::identifier);
    plan->name = keys.decode<std::string>(CodingKeys::name);
    // A "group" of "startup" leaves group empty and the plan still decodes. Encoding that plan
    // then writes no "group" at all, so the unknown text is lost on the way through.
    plan->status = keys.decodeLeniently<Status>(CodingKeys::status);
    plan->period = keys.decodeLeniently<Period>(CodingKeys::period);
    plan->group = keys.decodeLeniently<Group>(CodingKeys::group);
    // From here on the keys are required. The zero and false defaults in the class do not stand in
    // for a missing key; decoding fails instead.
    plan->price = keys.decode<double>(CodingKeys::price);
    plan->isMultiple = keys.decode<bool>(CodingKeys::isMultiple);
    plan->maxProjectCount = keys.decode<std::int64_t>(CodingKeys::maxProjectCount);
    plan->maxStyleguideCount = keys.decode<std::int64_t>(CodingKeys::maxStyleguideCount);
    plan->maxVersionCount = keys.decode<std::int64_t>(CodingKeys::maxVersionCount);
    plan->maxComponentCount = keys.decode<std::int64_t>(CodingKeys::maxComponentCount);
    plan->maxVariantGroupCount = keys.decode<std::int64_t>(CodingKeys::maxVariantGroupCount);
    plan->maxFlowNodeCount = keys.decode<std::int64_t>(CodingKeys::maxFlowNodeCount);
    plan->maxFlowDistinctProjectCount = keys.decode<std::int64_t>(CodingKeys::maxFlowDistinctProjectCount);
    return plan;
}

void Plan::encode(Encoder& encoder) const {
    auto keys = encoder.container();
    keys.encode(CodingKeys::identifier, identifier);
    keys.encode(CodingKeys::name, name);
    // These three may be absent and are then left out, which matches their lenient reading in
    // decode.
    keys.encodeIfPresent(CodingKeys::status, status);
    keys.encodeIfPresent(CodingKeys::period, period);
    keys.encodeIfPresent(CodingKeys::group, group);
    keys.encode(CodingKeys::price, price);
    keys.encode(CodingKeys::isMultiple, isMultiple);
    keys.encode(CodingKeys::maxProjectCount, maxProjectCount);
    keys.encode(CodingKeys::maxStyleguideCount, maxStyleguideCount);
    keys.encode(CodingKeys::maxVersionCount, maxVersionCount);
    keys.encode(CodingKeys::maxComponentCount, maxComponentCount);
    keys.encode(CodingKeys::maxVariantGroupCount, maxVariantGroupCount);
    keys.encode(CodingKeys::maxFlowNodeCount, maxFlowNodeCount);
    keys.encode(CodingKeys::maxFlowDistinctProjectCount, maxFlowDistinctProjectCount);
}

} // namespace ModelKit
