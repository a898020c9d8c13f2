#include "Platform/Uuid.hpp"

#include <uuid/uuid.h>

#include <array>
#include <atomic>
#include <cstdint>
#include <cstring>

namespace platform {

namespace {

// The two upper-case hexadecimal digits of every byte.
constexpr auto hexPairs = [] {
    constexpr char digits[] = "0123456789ABCDEF";
    std::array<std::array<char, 2>, 256> pairs{};
    for (std::size_t byte = 0; byte < pairs.size(); ++byte) {
        pairs[byte] = {digits[byte >> 4], digits[byte & 0x0F]};
    }
    return pairs;
}();

// The upper-case text form of a UUID's bytes from `first` on, 8-4-4-4-12 hexadecimal digits in all; written here
// rather than through a formatting call, since conversion makes one for every object. Returns the text's end.
char* writeText(const unsigned char* uuid, int first, char* place) {
    for (int index = first; index < 16; ++index) {
        if (index == 4 || index == 6 || index == 8 || index == 10) {
            *place++ = '-';
        }
        std::memcpy(place, hexPairs[uuid[index]].data(), 2);
        place += 2;
    }
    return place;
}

void writeText(const uuid_t uuid, std::span<char, uuidStringLength> text) {
    writeText(uuid, 0, text.data());
}

constexpr std::uint64_t mask62 = (std::uint64_t{1} << 62) - 1;

// A one-to-one mixing of 62-bit numbers: consecutive counts give distinct values that look random.
std::uint64_t scramble62(std::uint64_t value) {
    value ^= value >> 31;
    value = (value * 0x9E3779B97F4A7C15ull) & mask62;
    return value ^ (value >> 29);
}

// The random part every UUID of this process shares, and a count that tells them apart: the count fills the 62
// bits behind the variant, the random bits all others.
struct UuidSequence {
    // The text of the first eight bytes, the version's among them.
    static constexpr std::size_t sharedTextLength = 18;

    uuid_t seed;
    std::array<char, sharedTextLength> sharedText;
    // The last eight random bytes, added to each scrambled count.
    std::uint64_t offset = 0;
    std::atomic<std::uint64_t> count{0};

    UuidSequence() {
        uuid_generate_random(seed);
        for (int index = 8; index < 16; ++index) {
            offset = offset << 8 | seed[index];
        }
        // Version 4 (random), as any random UUID carries.
        seed[6] = static_cast<unsigned char>((seed[6] & 0x0F) | 0x40);
        std::array<char, uuidStringLength> text;
        writeText(seed, text);
        std::memcpy(sharedText.data(), text.data(), sharedTextLength);
    }
};

} // namespace

std::string makeUuidString() {
    uuid_t uuid;
    uuid_generate_random(uuid);
    std::string text(uuidStringLength, '-');
    writeText(uuid, std::span<char, uuidStringLength>(text.data(), uuidStringLength));
    return text;
}

void writeProcessUniqueUuidString(std::span<char, uuidStringLength> text) {
    static UuidSequence sequence;
    // Adding a constant modulo 2^62 keeps distinct values distinct; the RFC 4122 variant, as any random UUID
    // carries, takes the two bits above.
    std::uint64_t low = (scramble62(sequence.count.fetch_add(1, std::memory_order_relaxed)) + sequence.offset) & mask62;
    low |= std::uint64_t{0x80} << 56;
    uuid_t uuid;
    for (int index = 15; index >= 8; --index, low >>= 8) {
        uuid[index] = static_cast<unsigned char>(low);
    }
    std::memcpy(text.data(), sequence.sharedText.data(), UuidSequence::sharedTextLength);
    writeText(uuid, 8, text.data() + UuidSequence::sharedTextLength);
}

bool isUuidString(std::string_view text) {
    constexpr std::size_t length = 36;
    if (text.size() != length) {
        return false;
    }
    std::string terminated(text);
    uuid_t uuid;
    return uuid_parse(terminated.c_str(), uuid) == 0;
}

} // namespace platform
