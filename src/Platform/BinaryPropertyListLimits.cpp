/*
 * Decides whether a binary property list unfolds into a tree within the given depth and node
 * bounds, without building that tree. The trailer at the end of the bytes is read and checked
 * first, because the later index arithmetic relies on its widths, counts and table position. A
 * walk then goes depth first from the top object, turning object indexes into byte offsets through
 * the offset table and decoding each container's references. A failed read comes back as an empty
 * optional or false and ends the walk at once.
 */
#include "Platform/BinaryPropertyListLimits.hpp"

#include <algorithm>
#include <optional>
#include <string_view>
#include <vector>

namespace platform {

namespace {

constexpr std::string_view magic = "bplist";
constexpr std::size_t trailerSize = 32;

enum class Marker : std::uint8_t { asciiString = 0x5, utf16String = 0x6, array = 0xA, set = 0xC, dictionary = 0xD };

// Compares the offset with the size before subtracting, so the difference cannot wrap. The bytes
// 01 02 at width 2 give 0x0102, which is 258.
std::optional<std::uint64_t> bigEndian(std::span<const std::uint8_t> bytes, std::size_t offset, std::size_t width) {
    if (width == 0 || width > 8 || offset > bytes.size() || bytes.size() - offset < width) {
        return std::nullopt;
    }
    std::uint64_t value = 0;
    for (std::size_t index = 0; index < width; ++index) {
        value = (value << 8) | bytes[offset + index];
    }
    return value;
}

struct Trailer {
    std::size_t offsetWidth = 0;
    std::size_t referenceWidth = 0;
    std::uint64_t objectCount = 0;
    std::uint64_t topObject = 0;
    std::uint64_t offsetTableStart = 0;
};

// The size test leaves room for the whole trailer, so its three eight-byte numbers can be
// dereferenced without a check of their own.
std::optional<Trailer> readTrailer(std::span<const std::uint8_t> bytes) {
    if (bytes.size() < magic.size() + trailerSize ||
        std::string_view(reinterpret_cast<const char*>(bytes.data()), magic.size()) != magic) {
        return std::nullopt;
    }
    auto start = bytes.size() - trailerSize;
    Trailer trailer{bytes[start + 6], bytes[start + 7], *bigEndian(bytes, start + 8, 8),
                    *bigEndian(bytes, start + 16, 8), *bigEndian(bytes, start + 24, 8)};
    // Dividing the room for the table, instead of multiplying the object count, keeps a huge count
    // from overflowing: 100 bytes at offset width 2 hold at most 50 objects. A list with no
    // objects fails too, since its top index cannot be below zero.
    if (trailer.offsetWidth == 0 || trailer.offsetWidth > 8 || trailer.referenceWidth == 0 ||
        trailer.referenceWidth > 8 || trailer.topObject >= trailer.objectCount || trailer.offsetTableStart > start ||
        (start - trailer.offsetTableStart) / trailer.offsetWidth < trailer.objectCount) {
        return std::nullopt;
    }
    return trailer;
}

// Walks the tree that the parser would build, counting its nodes; a reference loop shows as a tree that never ends
// and so runs into the depth bound.
class Walk {
public:
    Walk(std::span<const std::uint8_t> bytes, const Trailer& trailer, const BinaryPropertyListLimits& limits)
        : bytes_(bytes), trailer_(trailer), limits_(limits) {}

    bool visit(std::uint64_t object, std::size_t depth) {
        // The depth bound also limits this function's own recursion. With a maximum depth of 2,
        // the top object and its elements pass, but an element of one of those elements fails at
        // depth 3.
        if (depth > limits_.maximumDepth || ++nodeCount_ > limits_.maximumNodeCount) {
            return false;
        }
        auto children = childrenOf(object);
        if (!children) {
            return false;
        }
        for (auto child : *children) {
            if (!visit(child, depth + 1)) {
                return false;
            }
        }
        return true;
    }

private:
    // Expects an index below the object count, which the trailer check ensures for the top object
    // and `references` for the others. The offset it returns lies before the offset table, so the
    // marker there can be read directly.
    std::optional<std::size_t> offsetOf(std::uint64_t object) const {
        auto offset =
            bigEndian(bytes_, trailer_.offsetTableStart + object * trailer_.offsetWidth, trailer_.offsetWidth);
        if (!offset || *offset < magic.size() || *offset >= trailer_.offsetTableStart) {
            return std::nullopt;
        }
        return static_cast<std::size_t>(*offset);
    }

    // Bytes between the position and the offset table, in units of the given width.
    std::uint64_t unitsBeforeTable(std::size_t position, std::size_t width) const {
        // A length integer can run past the start of the table; the clamp then gives 0 units where
        // the subtraction would wrap. With the table at 100, position 91 leaves 9 bytes, or 4
        // units of width 2.
        return (trailer_.offsetTableStart - std::min<std::uint64_t>(position, trailer_.offsetTableStart)) / width;
    }

    std::optional<std::vector<std::uint64_t>> childrenOf(std::uint64_t object) const {
        auto offset = offsetOf(object);
        if (!offset) {
            return std::nullopt;
        }
        auto marker = bytes_[*offset];
        auto type = static_cast<Marker>(marker >> 4);
        if (type != Marker::array && type != Marker::set && type != Marker::dictionary) {
            // An empty list marks a leaf, which is a success; only an empty optional means damage.
            return std::vector<std::uint64_t>{};
        }
        auto position = *offset + 1;
        auto count = elementCount(marker, position);
        if (!count) {
            return std::nullopt;
        }
        if (type != Marker::dictionary) {
            return references(position, *count);
        }
        // Must come before the doubling below: a count of 2^63 would double to 0 and pass as an
        // empty dictionary.
        if (*count > unitsBeforeTable(position, 2 * trailer_.referenceWidth)) {
            return std::nullopt;
        }
        // The keys' references come first, then the values': with 3 entries, 0 to 2 are keys and 3
        // to 5 values. Both are returned, so keys count as nodes as well.
        auto children = references(position, *count * 2);
        if (!children || !std::all_of(children->begin(), children->begin() + static_cast<std::ptrdiff_t>(*count),
                                      [this](auto key) { return isKey(key); })) {
            return std::nullopt;
        }
        return children;
    }

    // The parser keeps dictionary keys as C strings and aborts the process on a key with a NUL character in it, so
    // only strings without one are keys here.
    bool isKey(std::uint64_t object) const {
        auto offset = offsetOf(object);
        if (!offset) {
            return false;
        }
        auto marker = bytes_[*offset];
        auto type = static_cast<Marker>(marker >> 4);
        if (type != Marker::asciiString && type != Marker::utf16String) {
            return false;
        }
        auto position = *offset + 1;
        auto count = elementCount(marker, position);
        std::size_t unitWidth = type == Marker::utf16String ? 2 : 1;
        if (!count || *count > unitsBeforeTable(position, unitWidth)) {
            return false;
        }
        for (std::uint64_t index = 0; index < *count; ++index) {
            // A UTF-16 unit is compared as a whole, so the zero byte in 00 41 ("A") does not count
            // as a NUL.
            if (bigEndian(bytes_, position + index * unitWidth, unitWidth) == 0u) {
                return false;
            }
        }
        return true;
    }

    // The element count sits in the marker's low nibble, or, when that is 0xF, in an integer that follows.
    std::optional<std::uint64_t> elementCount(std::uint8_t marker, std::size_t& position) const {
        if ((marker & 0x0F) != 0x0F) {
            return marker & 0x0F;
        }
        if (position >= bytes_.size() || (bytes_[position] >> 4) != 0x1) {
            return std::nullopt;
        }
        // The low nibble is the power of two of the width. After marker 0x5F, the bytes 11 01 00
        // give a two-byte count of 256, and the position moves on by 3 to the contents. Widths
        // over 8 are refused by `bigEndian`.
        auto width = std::size_t{1} << (bytes_[position] & 0x0F);
        auto count = bigEndian(bytes_, position + 1, width);
        position += 1 + width;
        return count;
    }

    std::optional<std::vector<std::uint64_t>> references(std::size_t position, std::uint64_t count) const {
        // Bounds the count by the bytes present before memory is reserved for it.
        if (count > unitsBeforeTable(position, trailer_.referenceWidth)) {
            return std::nullopt;
        }
        std::vector<std::uint64_t> children;
        children.reserve(count);
        for (std::uint64_t index = 0; index < count; ++index) {
            auto child = bigEndian(bytes_, position + index * trailer_.referenceWidth, trailer_.referenceWidth);
            if (!child || *child >= trailer_.objectCount) {
                return std::nullopt;
            }
            children.push_back(*child);
        }
        return children;
    }

    std::span<const std::uint8_t> bytes_;
    const Trailer& trailer_;
    const BinaryPropertyListLimits& limits_;
    // Runs over the whole walk and is not lowered on return, unlike the depth, which belongs to
    // one branch.
    std::size_t nodeCount_ = 0;
};

} // namespace

bool BinaryPropertyListLimits::admits(std::span<const std::uint8_t> bytes) const {
    auto trailer = readTrailer(bytes);
    if (!trailer) {
        return false;
    }
    // Starting at depth 1 means that a maximum depth of 0 admits nothing.
    return Walk(bytes, *trailer, *this).visit(trailer->topObject, 1);
}

} // namespace platform
