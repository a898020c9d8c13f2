#pragma once

#include "Platform/Json/Coding.hpp"

#include <concepts>
#include <optional>
#include <string_view>
#include <vector>

namespace QuarvelKit {

// An element type that tells, without throwing, of the common elements it cannot read: `decodeIfReadable` gives
// nothing for them, and the elements it reads are those its decoder reads.
template <class Element>
concept DecodesIfReadable = requires(const platform::json::Decoder& decoder) {
    { Element::decodeIfReadable(decoder) } -> std::same_as<std::optional<Element>>;
};

// Reads the elements of an opened array, passing over those that fail to decode; the others keep their order.
// Never fails. The caller's container is not advanced.
template <class Element> std::vector<Element> children(platform::json::UnkeyedDecodingContainer elements) {
    std::vector<Element> result;
    result.reserve(elements.count());
    while (!elements.isAtEnd()) {
        try {
            if constexpr (DecodesIfReadable<Element>) {
                if (auto element = Element::decodeIfReadable(elements.currentDecoder())) {
                    result.push_back(std::move(*element));
                }
                elements.skip();
            } else {
                result.push_back(elements.decode<Element>());
            }
        } catch (const platform::Error&) {
            elements.skip();
        }
    }
    return result;
}

// The lenient list a value holds; no value, null or a value that is not an array gives the empty list.
template <class Element> std::vector<Element> childrenIfPresent(const platform::json::Found& value) {
    if (!value || value->kind() != platform::json::ValueKind::array) {
        return {};
    }
    return children<Element>(value->unkeyedContainer());
}

// The lenient list under a key, read by the rule above.
template <class Element>
std::vector<Element> childrenIfPresent(const platform::json::KeyedDecodingContainer& keys, std::string_view key) {
    return childrenIfPresent<Element>(keys.decoderIfPresent(key));
}

} // namespace QuarvelKit
