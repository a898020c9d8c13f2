/*
 * Reads typed C++ values from a parsed simdjson document and turns failures into decoding errors
 * that can name a coding path. A Decoder checks the kind of its value, then either reads it or
 * hands its handle and context to a keyed or unkeyed container; the container looks up a member or
 * steps to an element and gives back a new Decoder. Numbers are read straight from the tape's
 * words, while strings and Booleans go through the parser's element. Failures meet in one helper,
 * which puts off the search for the path. Handles and string views point into the document, so
 * they must not outlive it.
 */
#include "Platform/Json/Decoder.hpp"

#include "Platform/Json/MemberIndex.hpp"
#include "Platform/Json/SimdjsonHandle.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <limits>

namespace platform::json {

using detail::fromHandle;
using detail::toHandle;
namespace dom = simdjson::dom;

namespace {

std::string_view kindText(ValueKind kind) {
    switch (kind) {
    case ValueKind::null:
        return "null";
    case ValueKind::boolean:
        return "a boolean";
    case ValueKind::signedInteger:
    case ValueKind::unsignedInteger:
    case ValueKind::floatingPoint:
        return "a number";
    case ValueKind::string:
        return "a string";
    case ValueKind::array:
        return "an array";
    case ValueKind::object:
        return "a dictionary";
    }
    return "a value";
}

using detail::TapePosition;

TapePosition tapePosition(const dom::element& value) { return detail::tapePosition(toHandle(value)); }

// The kind of a value by its tape word's top byte; bytes that start no value read as null, as the parser's own type
// does.
constexpr auto valueKindOfTapeType = [] {
    std::array<ValueKind, 256> kinds{};
    kinds.fill(ValueKind::null);
    kinds['t'] = kinds['f'] = ValueKind::boolean;
    kinds['l'] = ValueKind::signedInteger;
    kinds['u'] = ValueKind::unsignedInteger;
    kinds['d'] = ValueKind::floatingPoint;
    kinds['"'] = ValueKind::string;
    kinds['['] = ValueKind::array;
    kinds['{'] = ValueKind::object;
    return kinds;
}();
// Ties these character literals to the parser's own tape codes, so that a parser with different
// ones stops the build instead of yielding wrong kinds.
static_assert(char(detail::TapeType::TRUE_VALUE) == 't' && char(detail::TapeType::FALSE_VALUE) == 'f' &&
              char(detail::TapeType::STRING) == '"' && char(detail::TapeType::NULL_VALUE) == 'n');

// A value's tape word, then for a number the word after it, which holds the number's bits. Numbers are read here
// rather than through the parser's element, which checks its type again on every read.
const std::uint64_t* tapeWordsOf(const ElementHandle& value) {
    auto position = detail::tapePosition(value);
    return position.document->tape.get() + position.index;
}

// The top 8 of the 64 bits hold the type character; the shift drops the 56 bits of payload below
// it.
char tapeTypeOf(const std::uint64_t* words) { return char(words[0] >> 56); }

// Call this only after the type has proved to be 'l', 'u' or 'd': for other types the next word is
// not this value's number. Copying the bytes reads the word as a signed integer or a double
// without breaking the aliasing rules.
template <class Number> Number numberAfter(const std::uint64_t* words) {
    Number number;
    std::memcpy(&number, words + 1, sizeof(number));
    return number;
}

// The number a parsed double that is a NaN marks; see detail::OutsizedNumber.
const detail::OutsizedNumber& outsizedNumber(const dom::element& value) {
    auto position = tapePosition(value);
    const auto& document = *static_cast<const detail::SharedDocument*>(position.document);
    // The word holds marker bits and an index together; clearing the marker leaves the place in
    // outsizedNumbers.
    auto index = document.tape[position.index + 1] & ~detail::outsizedNumberMarker;
    return document.outsizedNumbers[index];
}

// JSON text cannot write a NaN, so one found on the tape can only be a marker.
bool isOutsized(double number) { return std::isnan(number); }

// The number as the text wrote it, where the tape cannot say otherwise; doubles in their shortest form.
std::string numberText(const dom::element& value) {
    switch (value.type()) {
    case dom::element_type::INT64:
        return std::to_string(int64_t(value));
    case dom::element_type::UINT64:
        return std::to_string(uint64_t(value));
    default:
        // This test must come before the parser's own formatting, which would otherwise be given
        // the marker NaN instead of the number.
        if (isOutsized(double(value))) {
            return outsizedNumber(value).text;
        }
        return simdjson::to_string(value);
    }
}

// Gives a share in the document's ownership, which a bare handle does not have. It needs a
// document that a shared pointer already owns; a handle without a document gives null.
std::shared_ptr<const detail::SharedDocument> documentOf(const ElementHandle& at) {
    const auto* document = detail::tapePosition(at).document;
    if (document == nullptr) {
        return nullptr;
    }
    return static_cast<const detail::SharedDocument*>(document)->shared_from_this();
}

// The path is found only when the error is reported; lenient reads drop most failures unread.
[[noreturn]] void fail(DecodingError::Kind kind, const ElementHandle& at, std::string message,
                       std::optional<std::string> lastComponent = std::nullopt) {
    // The captured document looks unused but keeps the tape alive: the error may be caught after
    // the reader's last reference is gone, and codingPathOf would then follow a dangling handle.
    auto findCodingPath = [document = documentOf(at), at, lastComponent = std::move(lastComponent)] {
        auto path = codingPathOf(at);
        // A missing element has no place on the tape, so the caller names the last component and
        // it is added to the path of the enclosing value.
        if (lastComponent) {
            path.push_back(*lastComponent);
        }
        return path;
    };
    throw DecodingError::withCodingPathFinder(kind, std::move(findCodingPath), std::move(message));
}

// Why a number could not be read as the type: a number of one of the kinds given does not fit in it, and anything
// else is of the wrong type. Kept out of line and cold, so that the reads that succeed, nearly all of them, save no
// registers for it.
[[noreturn, gnu::noinline, gnu::cold]] void failUnreadableNumber(const Decoder& decoder, std::string_view type,
                                                                std::initializer_list<dom::element_type> unfitting) {
    // For example, 1.5 read as Int has type DOUBLE, which decodeInt64 lists, so the message says
    // that <1.5> does not fit in Int. A string is not listed and becomes a type mismatch, or
    // valueNotFound if the value is null.
    auto value = detail::element(decoder.element());
    if (std::find(unfitting.begin(), unfitting.end(), value.type()) != unfitting.end()) {
        decoder.failDataCorrupted("Parsed JSON number <" + numberText(value) + "> does not fit in " +
                                  std::string(type) + ".");
    }
    decoder.failTypeMismatch(type);
}

// Shared by the strict and the lenient read, each of which it is most of.
std::optional<double> readableDouble(const ElementHandle& value) {
    const auto* words = tapeWordsOf(value);
    switch (tapeTypeOf(words)) {
    case 'd': {
        auto number = numberAfter<double>(words);
        if (isOutsized(number)) [[unlikely]] {
            // The marker must be replaced before the number is returned. If the stored value is
            // infinite the read gives nothing, so decodeDouble fails and lenient reads get no
            // infinity.
            number = outsizedNumber(detail::element(value)).value;
            if (std::isinf(number)) {
                return std::nullopt;
            }
        }
        return number;
    }
    // Integers are accepted as doubles, rounded where they need more than 53 bits:
    // 9007199254740993 becomes 9007199254740992.
    case 'l':
        return static_cast<double>(numberAfter<std::int64_t>(words));
    case 'u':
        return static_cast<double>(numberAfter<std::uint64_t>(words));
    default:
        return std::nullopt;
    }
}

} // namespace

// Walks down from the root, at each level choosing the child that holds the target's tape index.
// In {"a":[5,6]} the array starts at index 3 and its numbers at 4 and 6, each taking two words.
// For target 6 the walk picks "a" (3), then passes [0] (4) and settles on [1] (6), giving "a",
// "[1]". The root itself has an empty path.
std::vector<std::string> codingPathOf(const ElementHandle& handle) {
    auto target = tapePosition(detail::element(handle));
    std::vector<std::string> path;
    if (target.document == nullptr) {
        return path;
    }
    // Children lie on the tape in document order, so the child holding the target is the last one that starts
    // at or before it.
    dom::element current = target.document->root();
    while (tapePosition(current).index != target.index) {
        std::optional<dom::element> next;
        std::string component;
        if (current.type() == dom::element_type::OBJECT) {
            for (auto field : dom::object(current)) {
                // Later siblings start even further on, so the search can stop; next and component
                // still describe the child before this one.
                if (tapePosition(field.value).index > target.index) {
                    break;
                }
                next = field.value;
                component = std::string(field.key);
            }
        } else if (current.type() == dom::element_type::ARRAY) {
            std::size_t position = 0;
            for (auto child : dom::array(current)) {
                if (tapePosition(child).index > target.index) {
                    break;
                }
                next = child;
                component = "[" + std::to_string(position) + "]";
                ++position;
            }
        }
        // A scalar, or a container with no child starting early enough, cannot lead further. The
        // path found so far is returned, and the empty next is not dereferenced.
        if (!next) {
            break;
        }
        path.push_back(std::move(component));
        current = *next;
    }
    return path;
}

// MARK: Decoder

ValueKind Decoder::kind() const { return valueKindOfTapeType[std::uint8_t(tapeTypeOf(tapeWordsOf(element_)))]; }

void Decoder::failDataCorrupted(std::string message) const {
    fail(DecodingError::Kind::dataCorrupted, element_, std::move(message));
}

void Decoder::failTypeMismatch(std::string_view expected) const {
    auto found = kind();
    // Null is told apart from other wrong kinds, so that callers can distinguish a value that is
    // not there from one of the wrong type.
    if (found == ValueKind::null) {
        fail(DecodingError::Kind::valueNotFound, element_,
             "Expected " + std::string(expected) + " value but found null instead.");
    }
    fail(DecodingError::Kind::typeMismatch, element_,
         "Expected to decode " + std::string(expected) + " but found " + std::string(kindText(found)) + " instead.");
}

bool Decoder::decodeBool() const {
    auto value = detail::element(element_);
    if (value.type() != dom::element_type::BOOL) {
        failTypeMismatch("Bool");
    }
    return bool(value);
}

double Decoder::decodeDouble() const {
    if (auto number = readableDouble(element_)) [[likely]] {
        return *number;
    }
    // Only DOUBLE is listed because both integer kinds convert to a double; the one number that
    // fails is an outsized one without a finite value.
    failUnreadableNumber(*this, "Double", {dom::element_type::DOUBLE});
}

std::optional<double> Decoder::doubleIfReadable() const { return readableDouble(element_); }

std::int64_t Decoder::decodeInt64() const {
    if (auto integer = int64IfReadable()) [[likely]] {
        return *integer;
    }
    failUnreadableNumber(*this, "Int", {dom::element_type::UINT64, dom::element_type::DOUBLE});
}

std::optional<std::int64_t> Decoder::int64IfReadable() const {
    const auto* words = tapeWordsOf(element_);
    switch (tapeTypeOf(words)) {
    case 'l':
        return numberAfter<std::int64_t>(words);
    // A double without a fraction counts as an integer: 3.0 gives 3, while 3.5 gives nothing.
    case 'd': {
        auto number = numberAfter<double>(words);
        // 2^63 itself is out of range; every double below it converts exactly. An outsized number, a NaN here,
        // is beyond it.
        if (std::trunc(number) == number && number >= -9223372036854775808.0 && number < 9223372036854775808.0) {
            // The range had to be checked first, since converting a double that does not fit in
            // the integer type is undefined behaviour.
            return static_cast<int64_t>(number);
        }
        return std::nullopt;
    }
    // Unsigned words end here too: simdjson uses 'u' only for integers above 9223372036854775807,
    // which cannot fit.
    default:
        return std::nullopt;
    }
}

// Accepts both integer kinds and doubles without a fraction, as long as the value lies from 0 to
// below 2^64: 7 and 7.0 give 7. A marker NaN fails the trunc comparison, because a NaN equals
// nothing, and is reported as not fitting.
std::uint64_t Decoder::decodeUInt64() const {
    const auto* words = tapeWordsOf(element_);
    switch (tapeTypeOf(words)) {
    case 'u':
        return numberAfter<std::uint64_t>(words);
    case 'l':
        if (auto number = numberAfter<std::int64_t>(words); number >= 0) {
            return static_cast<std::uint64_t>(number);
        }
        break;
    case 'd':
        if (auto number = numberAfter<double>(words);
            std::trunc(number) == number && number >= 0 && number < 18446744073709551616.0) {
            return static_cast<std::uint64_t>(number);
        }
        break;
    default:
        break;
    }
    // INT64 is listed here, unlike in decodeInt64, because a negative integer such as -1 is a
    // number that UInt cannot hold.
    failUnreadableNumber(*this, "UInt", {dom::element_type::INT64, dom::element_type::DOUBLE});
}

// The view points into the document's own string storage; use decodeString for text that must
// outlive the document.
std::string_view Decoder::decodeStringView() const {
    auto value = detail::element(element_);
    if (value.type() != dom::element_type::STRING) {
        failTypeMismatch("String");
    }
    return std::string_view(value);
}

bool Decoder::decodeFlag() const {
    // A number that is no integer falls through to the Boolean reading, which refuses it.
    if (isNumber(kind())) {
        // Only 1 is true: 0 and 2 give false, and 1.0 gives true because it reads as the integer
        // 1. For 1.5 there is no integer, and decodeBool then reports a type mismatch.
        if (auto integer = int64IfReadable()) {
            return *integer == 1;
        }
    }
    return decodeBool();
}

KeyedDecodingContainer Decoder::container() const {
    // The container's constructor checks nothing, so this test ensures that the member look-ups
    // start from an object.
    if (kind() != ValueKind::object) {
        failTypeMismatch("Dictionary<String, Any>");
    }
    return KeyedDecodingContainer(element_, context_);
}

UnkeyedDecodingContainer Decoder::unkeyedContainer() const {
    // The test must come before construction: the constructor converts the element to an array at
    // once, and would fail with the parser's error instead of a typeMismatch with a path.
    if (kind() != ValueKind::array) {
        failTypeMismatch("Array<Any>");
    }
    return UnkeyedDecodingContainer(element_, context_);
}

// MARK: KeyedDecodingContainer

std::optional<ElementHandle> KeyedDecodingContainer::find(std::string_view key) const {
    auto value = detail::findMember(detail::element(object_), key);
    if (!value) {
        return std::nullopt;
    }
    return toHandle(*value);
}

void KeyedDecodingContainer::findValues(const KeyTable& keys, std::span<KeyOrder> orders,
                                        std::span<std::uint32_t> positions) const {
    detail::findMembers(detail::tapePosition(object_), keys, orders, positions);
}

void KeyedDecodingContainer::failKeyNotFound(std::string_view key) const {
    // The error's path is that of the object; the missing key appears only in the message.
    fail(DecodingError::Kind::keyNotFound, object_, "No value associated with key \"" + std::string(key) + "\".");
}

Decoder KeyedDecodingContainer::decoder(std::string_view key) const {
    auto value = find(key);
    if (!value) {
        failKeyNotFound(key);
    }
    return Decoder(*value, context_);
}

// The key goes into the result even when nothing is found, so that a later required read can name
// it. Found holds only a view, so the key's characters must outlive it.
Found KeyedDecodingContainer::decoderIfPresent(std::string_view key) const {
    auto value = find(key);
    if (!value) {
        return Found(std::nullopt, key);
    }
    return Found(Decoder(*value, context_), key);
}

bool KeyedDecodingContainer::decodeNil(std::string_view key) const { return decoder(key).decodeNil(); }

bool KeyedDecodingContainer::isAbsent(std::string_view key) const {
    auto value = find(key);
    return !value || detail::element(*value).is_null();
}

std::optional<bool> KeyedDecodingContainer::decodeFlagIfPresent(std::string_view key) const {
    auto value = decoderIfPresent(key);
    // Only a missing or null value gives nothing here; a string, say, goes on to decodeFlag and
    // throws, where the lenient read below returns nothing.
    if (!value || value->decodeNil()) {
        return std::nullopt;
    }
    return value->decodeFlag();
}

std::optional<bool> KeyedDecodingContainer::decodeFlagLeniently(std::string_view key) const {
    return decodeFlagLeniently(decoderIfPresent(key));
}

std::optional<bool> KeyedDecodingContainer::decodeFlagLeniently(const Found& value) const {
    if (!value) {
        return std::nullopt;
    }
    // The kind is tested before each read so that no exception is thrown and caught: decodeBool
    // sees only Booleans, and null or a string leaves at the isNumber test.
    auto found = value->kind();
    if (found == ValueKind::boolean) {
        return value->decodeBool();
    }
    if (!isNumber(found)) {
        return std::nullopt;
    }
    auto integer = value->int64IfReadable();
    if (!integer) {
        return std::nullopt;
    }
    return *integer == 1;
}

KeyedDecodingContainer KeyedDecodingContainer::nestedContainer(std::string_view key) const {
    return decoder(key).container();
}

UnkeyedDecodingContainer KeyedDecodingContainer::nestedUnkeyedContainer(std::string_view key) const {
    return decoder(key).unkeyedContainer();
}

// The views point into the document, and a repeated key is listed each time it occurs.
std::vector<std::string_view> KeyedDecodingContainer::allKeys() const {
    std::vector<std::string_view> keys;
    for (auto field : dom::object(detail::element(object_))) {
        keys.push_back(field.key);
    }
    return keys;
}

void KeyedDecodingContainer::failDataCorrupted(std::string_view key, std::string message) const {
    // The key is added to the object's path by name, without a look-up, so this also works for a
    // key the object lacks.
    fail(DecodingError::Kind::dataCorrupted, object_, std::move(message), std::string(key));
}

// MARK: UnkeyedDecodingContainer

namespace {

// Kept out of line and cold, so that reading the current element saves no registers for it.
[[noreturn, gnu::noinline, gnu::cold]] void failAtEnd(const ElementHandle& array, std::size_t index) {
    // The index added is the one past the last element: reading on after three elements reports a
    // path ending in "[3]".
    fail(DecodingError::Kind::valueNotFound, array, "Unkeyed container is at end.",
         "[" + std::to_string(index) + "]");
}

} // namespace

UnkeyedDecodingContainer::UnkeyedDecodingContainer(ElementHandle array, const CodingContext* context)
    : array_(array), context_(context) {
    auto elements = dom::array(detail::element(array));
    // An empty array has a count of 0, so isAtEnd is true from the start and the stored iterator
    // is not dereferenced.
    count_ = elements.size();
    position_ = toHandle(elements.begin());
}

Decoder UnkeyedDecodingContainer::currentDecoder() const {
    // The iterator has no end check of its own; without this test the word after the last element
    // would be read as a value.
    if (isAtEnd()) [[unlikely]] {
        failAtEnd(array_, currentIndex_);
    }
    auto position = fromHandle<dom::array::iterator>(position_);
    return Decoder(toHandle(*position), context_);
}

// Must not be called at the end. The iterator steps over a nested array or object as a whole, and
// it has to move together with currentIndex_, which alone decides isAtEnd.
void UnkeyedDecodingContainer::advance() {
    auto position = fromHandle<dom::array::iterator>(position_);
    ++position;
    position_ = toHandle(position);
    ++currentIndex_;
}

bool UnkeyedDecodingContainer::decodeNil() {
    // Testing for the end first makes this return false there, where currentDecoder would throw. A
    // value that is not null stays current, so the caller can go on to decode it.
    if (isAtEnd() || !currentDecoder().decodeNil()) {
        return false;
    }
    advance();
    return true;
}

KeyedDecodingContainer UnkeyedDecodingContainer::nestedContainer() {
    // Advancing only after container() has succeeded leaves the position unchanged when the
    // element is no object. The nested container has its own handle, so moving on does not disturb
    // it.
    auto nested = currentDecoder().container();
    advance();
    return nested;
}

UnkeyedDecodingContainer UnkeyedDecodingContainer::nestedUnkeyedContainer() {
    // An element that is no array throws here, before the move, and can still be read another way
    // or skipped.
    auto nested = currentDecoder().unkeyedContainer();
    advance();
    return nested;
}

} // namespace platform::json
