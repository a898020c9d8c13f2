#pragma once

// Private to the coding layer: the conversions between the opaque handles of the headers and the parser's types.

#include "Platform/Json/Decoder.hpp"

#include <simdjson.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

namespace platform::json::detail {

static_assert(sizeof(simdjson::dom::element) == sizeof(ElementHandle));
static_assert(std::is_trivially_copyable_v<simdjson::dom::element>);
static_assert(sizeof(simdjson::dom::array::iterator) == sizeof(ElementHandle));
static_assert(std::is_trivially_copyable_v<simdjson::dom::array::iterator>);

template <class T> inline ElementHandle toHandle(const T& value) {
    ElementHandle handle;
    std::memcpy(handle.bytes, &value, sizeof(value));
    return handle;
}

template <class T> inline T fromHandle(const ElementHandle& handle) {
    T value;
    std::memcpy(&value, handle.bytes, sizeof(value));
    return value;
}

inline simdjson::dom::element element(const ElementHandle& handle) { return fromHandle<simdjson::dom::element>(handle); }

// A number the parser cannot hold as the text wrote it: an integer beyond 64 bits, or a number beyond the range of
// doubles. Its place on the tape holds a double that is a NaN, which no parsed number is, carrying the number's
// index among its document's outsized numbers in its low bits.
struct OutsizedNumber {
    std::string text;
    // The nearest double; infinite beyond the range of doubles.
    double value;
};

constexpr std::uint64_t outsizedNumberMarker = 0x7FF8'0000'0000'0000;

// Every document a reader parses is one of these, so that a decoding failure can keep its document alive until
// its coding path is asked for, even after the reader has moved on.
struct SharedDocument : simdjson::dom::document, std::enable_shared_from_this<SharedDocument> {
    std::vector<OutsizedNumber> outsizedNumbers;
};

// Where a parsed value lies: its document and its index on the document's tape.
struct TapePosition {
    const simdjson::dom::document* document;
    std::size_t index;
};

inline TapePosition tapePosition(const ElementHandle& handle) { return fromHandle<TapePosition>(handle); }

// The parser's tape holds one 64-bit word per value (two for numbers), its kind in the top byte and its payload in
// the 56 bits below.
constexpr std::uint64_t tapePayloadMask = (std::uint64_t(1) << 56) - 1;

} // namespace platform::json::detail
