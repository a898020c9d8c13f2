#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

namespace platform::text {

// A hash of every byte of a text, read a word at a time and never past the text's end, for texts looked up by their
// whole content. Each byte counts in one word only, so texts of one length that differ within one 8-byte word never
// share a hash.
inline std::uint64_t hashBytes(std::string_view text) {
    auto load = [](const char* bytes, auto word) {
        std::memcpy(&word, bytes, sizeof word);
        return std::uint64_t(word);
    };
    std::uint64_t hash = text.size() * 0x9E3779B97F4A7C15ULL;
    auto mix = [&hash](std::uint64_t word) { hash = (hash ^ word) * 0xBF58476D1CE4E5B9ULL; };
    const char* bytes = text.data();
    std::size_t size = text.size();
    if (size >= 8) {
        for (; size >= 8; bytes += 8, size -= 8) {
            mix(load(bytes, std::uint64_t()));
        }
        if (size > 0) {
            // The last word ends with the text, its bytes already counted shifted out.
            mix(load(bytes + size - 8, std::uint64_t()) >> (8 * (8 - size)));
        }
    } else if (size >= 4) {
        mix(load(bytes, std::uint32_t()) | load(bytes + size - 4, std::uint32_t()) << 32);
    } else if (size > 0) {
        auto byte = [&](std::size_t offset) { return std::uint64_t(static_cast<unsigned char>(bytes[offset])); };
        mix(byte(0) | byte(size / 2) << 8 | byte(size - 1) << 16);
    }
    return hash ^ (hash >> 31);
}

// The length in bytes of the line end that begins at the position of the UTF-8 text, or 0 where none does: a line
// ends at U+000A to U+000D, U+0085, U+2028 and U+2029, as a regular expression's "." and "$" take them.
inline std::size_t lineEndSize(std::string_view text, std::size_t position) {
    auto byte = [&](std::size_t offset) {
        return position + offset < text.size() ? static_cast<unsigned char>(text[position + offset]) : 0U;
    };
    if (byte(0) >= 0x0A && byte(0) <= 0x0D) {
        return 1;
    }
    if (byte(0) == 0xC2 && byte(1) == 0x85) {
        return 2;
    }
    return byte(0) == 0xE2 && byte(1) == 0x80 && (byte(2) == 0xA8 || byte(2) == 0xA9) ? 3 : 0;
}

// The whole UTF-8 text in lower case by the full Unicode case mapping, independent of any locale.
std::string lowercased(std::string_view text);

} // namespace platform::text
