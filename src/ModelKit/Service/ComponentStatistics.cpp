/*
 * Decodes the usage counts of a component from nested JSON objects, each level read by the class
 * that owns it. The public decode creates an empty object and lets decodeComponentStatisticsKeys
 * fill it; derived kinds can call that same step, so the shared keys are read in one place only.
 */
#include "ModelKit/Service/ComponentStatistics.hpp"

namespace ModelKit {

using platform::json::Decoder;

std::shared_ptr<ComponentStatistics::ComponentUsedIn>
ComponentStatistics::ComponentUsedIn::decode(const Decoder& decoder) {
    auto keys = decoder.container();
    std::shared_ptr<ComponentUsedIn> usedIn(new ComponentUsedIn());
    usedIn->projectCount = keys.decode<std::int64_t>(CodingKeys::projectCount);
    usedIn->screenCount = keys.decode<std::int64_t>(CodingKeys::screenCount);
    return usedIn;
}

std::shared_ptr<ComponentStatistics::UsedIn> ComponentStatistics::UsedIn::decode(const Decoder& decoder) {
    auto keys = decoder.container();
    std::shared_ptr<UsedIn> usedIn(new UsedIn());
    usedIn->screenCount = keys.decode<std::int64_t>(CodingKeys::screenCount);
    return usedIn;
}

std::shared_ptr<ComponentStatistics::Variant> ComponentStatistics::Variant::decode(const Decoder& decoder) {
    auto keys = decoder.container();
    std::shared_ptr<Variant> variant(new Variant());
    // An object for a variant must hold its usage: leaving out the variant is allowed, leaving out
    // its "usedIn" is not.
    variant->usedIn = keys.decode<std::shared_ptr<UsedIn>>(CodingKeys::usedIn);
    return variant;
}

std::shared_ptr<ComponentStatistics::Similars> ComponentStatistics::Similars::decode(const Decoder& decoder) {
    auto keys = decoder.container();
    std::shared_ptr<Similars> similars(new Similars());
    // The number of similar components, separate from the number of screens using them: 3 similar
    // components may appear on 12 screens.
    similars->count = keys.decode<std::int64_t>(CodingKeys::count);
    similars->usedIn = keys.decode<std::shared_ptr<UsedIn>>(CodingKeys::usedIn);
    return similars;
}

std::shared_ptr<ComponentStatistics> ComponentStatistics::decode(const Decoder& decoder) {
    std::shared_ptr<ComponentStatistics> statistics(new ComponentStatistics());
    statistics->decodeComponentStatisticsKeys(decoder);
    return statistics;
}

void ComponentStatistics::decodeComponentStatisticsKeys(const Decoder& decoder) {
    auto keys = decoder.container();
    // The only required part. With just {"usedIn":{"projectCount":2,"screenCount":5}} the decode
    // succeeds with counts 2 and 5.
    usedIn = keys.decode<std::shared_ptr<ComponentUsedIn>>(CodingKeys::usedIn);
    // This and the similars are optional, so check both pointers before use.
    variant = keys.decodeIfPresent<std::shared_ptr<Variant>>(CodingKeys::variant);
    similars = keys.decodeIfPresent<std::shared_ptr<Similars>>(CodingKeys::similars);
}

} // namespace ModelKit
