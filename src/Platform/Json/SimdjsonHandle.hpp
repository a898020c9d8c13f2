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

#include <cstddef>

namespace platform::json::detail {

// The coding layer reads simdjson's private layout: an element is taken for its tape position, and the member
// look-ups read the tape's words and the string buffer themselves. The build accepts only simdjson 3.0 releases;
// these checks make any other layout fail to compile instead of being misread.
static_assert(simdjson::SIMDJSON_VERSION_MAJOR == 3 && simdjson::SIMDJSON_VERSION_MINOR == 0,
              "the JSON reader reads simdjson 3.0's tape and elements");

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

// An element is its tape reference and nothing else: where the document lies, then the index on its tape.
using TapeReference = simdjson::internal::tape_ref;
static_assert(sizeof(simdjson::dom::element) == sizeof(TapeReference) &&
              std::is_standard_layout_v<simdjson::dom::element>);
static_assert(std::is_standard_layout_v<TapeReference> && sizeof(TapeReference) == sizeof(TapePosition));
static_assert(std::is_same_v<decltype(TapeReference::doc), decltype(TapePosition::document)> &&
              offsetof(TapeReference, doc) == offsetof(TapePosition, document));
static_assert(std::is_same_v<decltype(TapeReference::json_index), decltype(TapePosition::index)> &&
              offsetof(TapeReference, json_index) == offsetof(TapePosition, index));

static_assert(offsetof(TapePosition, index) == ElementHandle::tapeIndexOffset &&
              sizeof(TapePosition::index) == sizeof(std::uint64_t));

inline TapePosition tapePosition(const ElementHandle& handle) { return fromHandle<TapePosition>(handle); }

// The parser's tape holds one 64-bit word per value (two for numbers), its kind in the top byte and its payload in
// the 56 bits below. An object's or array's payload holds the position past its end in its low 32 bits and its
// member count, saturating, in the 24 bits above; a string's or key's, where its text lies in the string buffer.
constexpr std::uint64_t tapePayloadMask = (std::uint64_t(1) << 56) - 1;
constexpr std::uint32_t tapeCountMask = 0xFFFFFF;
static_assert(tapePayloadMask == simdjson::internal::JSON_VALUE_MASK);
static_assert(tapeCountMask == simdjson::internal::JSON_COUNT_MASK);

// The kinds the member look-ups tell apart by the tape word's top byte.
using TapeType = simdjson::internal::tape_type;
static_assert(char(TapeType::START_OBJECT) == '{' && char(TapeType::START_ARRAY) == '[');
static_assert(char(TapeType::INT64) == 'l' && char(TapeType::UINT64) == 'u' && char(TapeType::DOUBLE) == 'd');

} // namespace platform::json::detail
