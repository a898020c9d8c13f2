#include "Platform/BinaryPropertyList.hpp"

#include <unicode/utf8.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <limits>
#include <memory>

namespace platform {

namespace {

using Kind = BinaryPropertyList::Kind;

constexpr std::string_view header = "bplist00";
constexpr std::size_t trailerSize = 32;

// The high nibble of an object's first byte.
enum Marker : std::uint8_t {
    scalar = 0x0,
    integer = 0x1,
    real = 0x2,
    date = 0x3,
    data = 0x4,
    asciiString = 0x5,
    utf16String = 0x6,
    uid = 0x8,
    array = 0xA,
    set = 0xC,
    dictionary = 0xD,
};
constexpr std::uint8_t falseMarker = 0x08;
constexpr std::uint8_t trueMarker = 0x09;
constexpr std::uint8_t longLength = 0x0F;

bool fits(std::uint64_t count, std::uint64_t unitWidth, std::size_t available) {
    return count <= available / unitWidth;
}

std::uint16_t codeUnit(std::span<const std::uint8_t> units, std::size_t index) {
    return static_cast<std::uint16_t>((units[2 * index] << 8) | units[2 * index + 1]);
}

// A lead surrogate waits for the next trail surrogate, even past other characters; a second lead surrogate drops
// both, and a trail surrogate without a lead is dropped.
std::string utf8Text(std::span<const std::uint8_t> units) {
    std::string text;
    text.reserve(units.size() / 2 * 3);
    std::optional<UChar32> lead;
    auto append = [&text](UChar32 character) {
        std::uint8_t encoded[U8_MAX_LENGTH];
        std::size_t length = 0;
        U8_APPEND_UNSAFE(encoded, length, character);
        text.append(reinterpret_cast<const char*>(encoded), length);
    };
    for (std::size_t index = 0; index < units.size() / 2; ++index) {
        auto unit = codeUnit(units, index);
        if (U16_IS_LEAD(unit)) {
            lead = lead ? std::nullopt : std::optional<UChar32>(unit);
        } else if (U16_IS_TRAIL(unit)) {
            if (lead) {
                append(U16_GET_SUPPLEMENTARY(*lead, unit));
                lead.reset();
            }
        } else {
            append(unit);
        }
    }
    return text;
}

// The property-list parser keeps dictionary keys as C strings and aborts the process on a key with a NUL character
// in it, so only strings without one are keys.
bool isKeyText(Kind kind, std::span<const std::uint8_t> contents) {
    if (kind == Kind::asciiString) {
        return std::memchr(contents.data(), 0, contents.size()) == nullptr;
    }
    if (kind != Kind::utf16String) {
        return false;
    }
    for (std::size_t index = 0; index < contents.size() / 2; ++index) {
        if (codeUnit(contents, index) == 0) {
            return false;
        }
    }
    return true;
}

} // namespace

struct BinaryPropertyList::Walk {
    // A list stores a value once and refers to it from every place it stands in, so the walk meets the same keys and
    // scalars again and again: the values met last are remembered by their index, in a few slots, and not decoded
    // anew.
    struct SeenValue {
        std::uint64_t index = std::numeric_limits<std::uint64_t>::max();
        Kind kind = Kind::boolean;
        std::span<const std::uint8_t> contents;
        std::optional<bool> isKeyText;
    };
    static constexpr std::size_t seenValueSlots = 64;

    const Limits& limits;
    std::size_t nodeCount = 0;
    std::size_t byteCount = 0;
    std::array<SeenValue, seenValueSlots> seenValues{};
};

std::optional<BinaryPropertyList> BinaryPropertyList::read(std::span<const std::uint8_t> bytes, const Limits& limits,
                                                           std::pmr::memory_resource* decodedObjectMemory) {
    if (bytes.size() < header.size() + trailerSize || !std::equal(header.begin(), header.end(), bytes.begin())) {
        return std::nullopt;
    }
    const auto* trailer = bytes.data() + bytes.size() - trailerSize;
    std::size_t offsetWidth = trailer[6];
    std::size_t referenceWidth = trailer[7];
    auto objectCount = bigEndian(trailer + 8, 8);
    auto topObject = bigEndian(trailer + 16, 8);
    auto tableStart = bigEndian(trailer + 24, 8);
    auto trailerStart = bytes.size() - trailerSize;
    if (offsetWidth == 0 || offsetWidth > 8 || referenceWidth == 0 || referenceWidth > 8 || topObject >= objectCount ||
        tableStart < header.size() || tableStart >= trailerStart ||
        !fits(objectCount, offsetWidth, trailerStart - tableStart)) {
        return std::nullopt;
    }
    BinaryPropertyList list(bytes.first(tableStart), bytes.subspan(tableStart, objectCount * offsetWidth), offsetWidth,
                            referenceWidth, topObject);
    // An offset table may list many more objects than a list of its size holds: beyond a bound, objects are decoded
    // anew each time they are read rather than paid for in memory.
    constexpr std::uint64_t maximumDecodedObjectCount = 1 << 16;
    if (decodedObjectMemory && objectCount <= maximumDecodedObjectCount) {
        list.decodedObjects_ = {
            static_cast<Object*>(decodedObjectMemory->allocate(objectCount * sizeof(Object), alignof(Object))),
            objectCount};
    }
    Walk walk{limits};
    if (!list.admits(topObject, 1, false, walk)) {
        return std::nullopt;
    }
    return list;
}

// Of a number wider than eight bytes the last eight count, as the property-list parser reads it.
std::uint64_t BinaryPropertyList::wideBigEndian(const std::uint8_t* bytes, std::size_t width) {
    return width > 8 ? bigEndian(bytes + width - 8, 8) : bigEndian(bytes, width);
}

BinaryPropertyList::Object BinaryPropertyList::top() const {
    return object(topObject_);
}

std::optional<BinaryPropertyList::Object> BinaryPropertyList::find(const Object& dictionary,
                                                                   std::string_view key) const {
    return find(dictionary, std::array{key})[0];
}

std::string BinaryPropertyList::text(const Object& string) {
    if (string.kind == Kind::utf16String) {
        return utf8Text(string.contents);
    }
    return std::string(*textInPlace(string));
}

bool BinaryPropertyList::hasText(const Object& string, std::string_view text) {
    if (string.kind == Kind::utf16String) {
        return utf8Text(string.contents) == text;
    }
    if (string.kind != Kind::asciiString) {
        return false;
    }
    return *textInPlace(string) == text;
}

bool BinaryPropertyList::decode(std::uint64_t index, Object& object) const {
    if (index >= objectCount_) {
        return false;
    }
    auto offset = bigEndian(&offsets_[index * offsetWidth_], offsetWidth_);
    if (offset < header.size() || offset >= objects_.size()) {
        return false;
    }
    auto marker = objects_[offset];
    std::size_t nibble = marker & 0x0F;
    auto position = offset + 1;
    switch (marker >> 4) {
    case scalar:
        if (marker != falseMarker && marker != trueMarker) {
            return false;
        }
        object.kind = Kind::boolean;
        object.integer = marker == trueMarker;
        return true;
    case integer: {
        // One, two, four, eight or sixteen bytes.
        std::size_t width = std::size_t{1} << nibble;
        if (nibble > 4 || width > objects_.size() - position) {
            return false;
        }
        object.kind = Kind::integer;
        object.integer = wideBigEndian(&objects_[position], width);
        return true;
    }
    case real:
    case date: {
        bool isDouble = nibble == 3;
        if (!(isDouble || (nibble == 2 && marker >> 4 == real)) || (isDouble ? 8u : 4u) > objects_.size() - position) {
            return false;
        }
        object.kind = marker >> 4 == real ? Kind::real : Kind::date;
        auto bits = bigEndian(&objects_[position], isDouble ? 8 : 4);
        object.real = isDouble ? std::bit_cast<double>(bits) : std::bit_cast<float>(static_cast<std::uint32_t>(bits));
        return true;
    }
    case data:
    case asciiString:
    case utf16String: {
        auto count = length(marker, position);
        std::size_t unitWidth = marker >> 4 == utf16String ? 2 : 1;
        // The property-list parser takes an empty UTF-16 string for a damaged one.
        if (!count || !fits(*count, unitWidth, objects_.size() - position) || (unitWidth == 2 && *count == 0)) {
            return false;
        }
        object.kind = marker >> 4 == data ? Kind::data : unitWidth == 2 ? Kind::utf16String : Kind::asciiString;
        object.contents = objects_.subspan(position, *count * unitWidth);
        return true;
    }
    case uid: {
        auto width = nibble + 1;
        if (width > objects_.size() - position) {
            return false;
        }
        object.kind = Kind::uid;
        object.integer = wideBigEndian(&objects_[position], width);
        if (object.integer > std::numeric_limits<std::uint32_t>::max()) {
            return false;
        }
        return true;
    }
    case array:
    case set:
    case dictionary: {
        auto count = length(marker, position);
        std::size_t referencesPerElement = marker >> 4 == dictionary ? 2 : 1;
        if (!count || !fits(*count, referencesPerElement * referenceWidth_, objects_.size() - position)) {
            return false;
        }
        object.kind = referencesPerElement == 2 ? Kind::dictionary : Kind::array;
        object.count = *count;
        object.contents = objects_.subspan(position, *count * referencesPerElement * referenceWidth_);
        return true;
    }
    default:
        return false;
    }
}

// The length sits in the marker's low nibble or, when that is all ones, in an integer of up to eight bytes after it.
std::optional<std::uint64_t> BinaryPropertyList::length(std::uint8_t marker, std::size_t& position) const {
    if ((marker & 0x0F) != longLength) {
        return marker & 0x0F;
    }
    if (position >= objects_.size() || (objects_[position] >> 4) != integer || (objects_[position] & 0x0F) > 3) {
        return std::nullopt;
    }
    std::size_t width = std::size_t{1} << (objects_[position] & 0x0F);
    if (width >= objects_.size() - position) {
        return std::nullopt;
    }
    auto count = bigEndian(&objects_[position + 1], width);
    position += 1 + width;
    return count;
}

// Visits the tree the list unfolds into; a reference loop shows as a tree that never ends and so runs into the depth
// bound.
bool BinaryPropertyList::admits(std::uint64_t index, std::size_t depth, bool isKey, Walk& walk) {
    if (depth > walk.limits.maximumDepth || ++walk.nodeCount > walk.limits.maximumNodeCount) {
        return false;
    }
    auto& seen = walk.seenValues[index % Walk::seenValueSlots];
    if (seen.index != index) {
        Object object;
        if (!decode(index, object)) {
            return false;
        }
        if (index < decodedObjects_.size()) {
            std::construct_at(&decodedObjects_[index], object);
        }
        if (object.kind == Kind::dictionary || object.kind == Kind::array) {
            return !isKey && admitsElements(object, depth, walk);
        }
        seen = {index, object.kind, object.contents, std::nullopt};
    }
    auto bytes = seen.contents.size();
    if (bytes > walk.limits.maximumByteCount - walk.byteCount) {
        return false;
    }
    walk.byteCount += bytes;
    if (!isKey) {
        return true;
    }
    if (!seen.isKeyText) {
        seen.isKeyText = isKeyText(seen.kind, seen.contents);
    }
    return *seen.isKeyText;
}

bool BinaryPropertyList::admitsElements(const Object& container, std::size_t depth, Walk& walk) {
    auto keyCount = container.kind == Kind::dictionary ? container.count : 0;
    auto referenceCount = container.contents.size() / referenceWidth_;
    for (std::uint64_t position = 0; position < referenceCount; ++position) {
        if (!admits(reference(container, position), depth + 1, position < keyCount, walk)) {
            return false;
        }
    }
    return true;
}

} // namespace platform
