#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory_resource>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace platform {

// A binary property list ("bplist00") read in place: objects are decoded from the bytes when they are asked for, and
// strings, data and containers stay views into the bytes, which must outlive the list and its objects.
//
// Reading checks the whole tree below the top object first, so that any damage anywhere in it makes the list
// unreadable, and every object reached from the top afterwards is known to be sound. A binary property list stores
// each value once and lets containers refer to it by index, so a few bytes can describe a tree of unbounded depth or
// size, or a reference loop: the check bounds the tree the list unfolds into.
class BinaryPropertyList {
public:
    struct Limits {
        // The top object is at depth 1.
        std::size_t maximumDepth = 0;
        // Every value counts once for each container that refers to it.
        std::size_t maximumNodeCount = 0;
        // The bytes of the strings and data, dictionary keys among them, counted the same way: what a parser that
        // copies a value into every place that refers to it allocates, and what checking the keys reads.
        std::size_t maximumByteCount = 0;
    };

    enum class Kind : std::uint8_t {
        boolean,
        integer,
        real,
        date,
        data,
        asciiString,
        utf16String,
        uid,
        array,
        dictionary
    };

    // One stored object; a set reads as an array.
    struct Object {
        Kind kind = Kind::boolean;
        // A boolean, the bits of an integer, or the index of a UID.
        std::uint64_t integer = 0;
        // A real, or a date's seconds.
        double real = 0;
        // Data's bytes, an ASCII string's characters, a UTF-16 string's big-endian code units, or a container's
        // references: a dictionary's keys, then its values.
        std::span<const std::uint8_t> contents;
        // The elements of an array, the entries of a dictionary.
        std::uint64_t count = 0;

        bool isString() const { return kind == Kind::asciiString || kind == Kind::utf16String; }
    };

    // Nothing for bytes that are no binary property list, are damaged anywhere below the top object (bad trailer,
    // offsets, references, markers or lengths, a dictionary key that is no string or holds a NUL character), or
    // unfold beyond the limits.
    //
    // A reader that goes on to visit the objects may give memory for a table of them: the check then keeps each
    // object it decodes there, and reading them afterwards costs no decoding. The memory must outlive the list.
    static std::optional<BinaryPropertyList> read(std::span<const std::uint8_t> bytes, const Limits& limits,
                                                  std::pmr::memory_resource* decodedObjectMemory = nullptr);

    Object top() const;
    // An array's element; a dictionary's key at positions below its count, its values from the count on. Readers
    // and the check take every element this way, so it is inline.
    Object element(const Object& container, std::uint64_t position) const {
        return object(reference(container, position));
    }
    // A dictionary's value under the first key with the text.
    std::optional<Object> find(const Object& dictionary, std::string_view key) const;
    // The values under several keys, found in one pass over the dictionary's keys.
    template <std::size_t Count>
    std::array<std::optional<Object>, Count> find(const Object& dictionary,
                                                  const std::array<std::string_view, Count>& keys) const {
        std::array<std::optional<Object>, Count> values;
        for (std::uint64_t position = 0; position < dictionary.count; ++position) {
            auto key = element(dictionary, position);
            for (std::size_t index = 0; index < Count; ++index) {
                if (!values[index] && hasText(key, keys[index])) {
                    values[index] = element(dictionary, dictionary.count + position);
                    break;
                }
            }
        }
        return values;
    }

    // A string's text in UTF-8, read by its length: a NUL character is part of the text. UTF-16 text drops unpaired
    // surrogates, as the property-list parser that reads XML lists reads them.
    static std::string text(const Object& string);
    // An ASCII string's text, in place in the bytes; nothing for a UTF-16 string, whose text must be converted. Texts
    // are read for every key of every dictionary, so this is inline.
    static std::optional<std::string_view> textInPlace(const Object& string) {
        if (string.kind == Kind::utf16String) {
            return std::nullopt;
        }
        return std::string_view(reinterpret_cast<const char*>(string.contents.data()), string.contents.size());
    }
    static bool hasText(const Object& string, std::string_view text);

private:
    struct Walk;

    BinaryPropertyList(std::span<const std::uint8_t> objects, std::span<const std::uint8_t> offsets,
                       std::size_t offsetWidth, std::size_t referenceWidth, std::uint64_t topObject)
        : objects_(objects), offsets_(offsets), offsetWidth_(offsetWidth), referenceWidth_(referenceWidth),
          objectCount_(offsets.size() / offsetWidth), topObject_(topObject) {}

    // Every object below the top one passed the check when the list was read, so it is in the table when there is
    // one and decodes without fail when there is none; it decodes straight into the result, as this is the read of
    // every walk over the list.
    Object object(std::uint64_t index) const {
        if (index < decodedObjects_.size()) {
            return decodedObjects_[index];
        }
        Object object;
        decode(index, object);
        return object;
    }
    // Nothing but false when the object is damaged.
    bool decode(std::uint64_t index, Object& object) const;
    std::optional<std::uint64_t> length(std::uint8_t marker, std::size_t& position) const;
    // Offsets, references and lengths are big-endian numbers; offsets and references are one byte wide in lists of
    // up to 256 objects and two in most others.
    static std::uint64_t bigEndian(const std::uint8_t* bytes, std::size_t width) {
        if (width == 1) {
            return bytes[0];
        }
        if (width == 2) {
            return static_cast<std::uint64_t>(bytes[0]) << 8 | bytes[1];
        }
        std::uint64_t value = 0;
        for (std::size_t index = 0; index < width; ++index) {
            value = (value << 8) | bytes[index];
        }
        return value;
    }
    static std::uint64_t wideBigEndian(const std::uint8_t* bytes, std::size_t width);
    std::uint64_t reference(const Object& container, std::uint64_t position) const {
        return bigEndian(&container.contents[position * referenceWidth_], referenceWidth_);
    }
    bool admits(std::uint64_t index, std::size_t depth, bool isKey, Walk& walk);
    bool admitsElements(const Object& container, std::size_t depth, Walk& walk);

    // The bytes up to the offset table: every object lies within them.
    std::span<const std::uint8_t> objects_;
    std::span<const std::uint8_t> offsets_;
    std::size_t offsetWidth_;
    std::size_t referenceWidth_;
    std::uint64_t objectCount_;
    std::uint64_t topObject_;
    // Every object the check reached, by index, when the reader gave memory for them; else empty.
    std::span<Object> decodedObjects_;
};

} // namespace platform
