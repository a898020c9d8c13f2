/*
 * Reads a group's layout in two stages: the class text first picks freeform or flex, then only a
 * flex layout goes on to its direction, justification, alignment and gap. A class text or an
 * enumeration integer outside the known sets fails the whole read with a message quoting the
 * value, so no default layout ever stands in for an unknown one.
 */
#include "QuarvelKit/Models/Sketch/LayerGroupLayout.hpp"

#include <cstdint>
#include <optional>
#include <string>

namespace QuarvelKit {

using platform::json::Decoder;
using platform::json::KeyedDecodingContainer;

namespace {

enum class Class { freeform, flex };

// Inferred layouts count as freeform, and the difference between the two is not kept. The match is
// exact; an empty result leaves it to the caller to fail.
std::optional<Class> classFor(std::string_view text) {
    if (text == "MSImmutableFreeformGroupLayout" || text == "MSImmutableInferredGroupLayout") {
        return Class::freeform;
    }
    if (text == "MSImmutableFlexGroupLayout") {
        return Class::flex;
    }
    return std::nullopt;
}

std::string quoted(std::string_view text) {
    return "“" + std::string(text) + "”";
}

// Reads a required integer member into its enumeration; an integer outside the enumeration fails with the message
// naming it.
template <class Enum>
Enum decodeCase(const KeyedDecodingContainer& keys, const platform::json::Found& found, std::string_view description) {
    auto raw = keys.decode<std::int64_t>(found);
    if (auto value = platform::json::fromRawValue<Enum>(raw)) {
        return *value;
    }
    // No return follows, so this call has to leave by throwing. The read of the class below relies
    // on the same when it dereferences the optional after the check.
    keys.failDataCorrupted(found.key(), "Decoding " + std::string(description) + " failed with value " +
                                            quoted(std::to_string(raw)));
}

} // namespace

LayerGroupLayout LayerGroupLayout::decode(const Decoder& decoder) {
    auto keys = decoder.container();
    auto text = keys.decoder(CodingKeys::layoutClass).decodeStringView();
    auto layoutClass = classFor(text);
    if (!layoutClass) {
        keys.failDataCorrupted(CodingKeys::layoutClass,
                               "Decoding group layout class failed with value " + quoted(text));
    }
    if (*layoutClass == Class::freeform) {
        return {Freeform{}};
    }
    // Freeform layouts, the common kind, hold no more than their class: only flex layouts are walked for more.
    static constexpr platform::json::KeySet flexKeys{CodingKeys::direction, CodingKeys::justifyContent,
                                                     CodingKeys::alignItems, CodingKeys::gap};
    auto members = keys.members<flexKeys>();
    Flex flex;
    // All four members are required, so the defaults of Flex never fill a gap in the data. A
    // stored direction of 1 gives vertical, while 2 fails with "Decoding flex direction failed
    // with value “2”".
    flex.direction = decodeCase<FlexDirection>(keys, members[CodingKeys::direction], "flex direction");
    flex.justifyContent = decodeCase<JustifyContent>(keys, members[CodingKeys::justifyContent], "justify content");
    flex.alignItems = decodeCase<AlignItems>(keys, members[CodingKeys::alignItems], "align items");
    flex.gap = members.decode<double>(CodingKeys::gap);
    return {flex};
}

} // namespace QuarvelKit
