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

// The upper-case text form, 8-4-4-4-12 hexadecimal digits; written here rather than through a formatting call, since
// conversion makes one for every object.
void writeText(const uuid_t uuid, std::span<char, uuidStringLength> text) {
    char* place = text.data();
    for (int index = 0; index < 16; ++index) {
        if (index == 4 || index == 6 || index == 8 || index == 10) {
            *place++ = '-';
        }
        std::memcpy(place, hexPairs[uuid[index]].data(), 2);
        place += 2;
    }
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
    uuid_t seed;
    std::atomic<std::uint64_t> count{0};

    UuidSequence() { uuid_generate_random(seed); }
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
    std::uint64_t offset = 0;
    for (int index = 8; index < 16; ++index) {
        offset = offset << 8 | sequence.seed[index];
    }
    // Adding a constant modulo 2^62 keeps distinct values distinct.
    std::uint64_t low = (scramble62(sequence.count.fetch_add(1, std::memory_order_relaxed)) + offset) & mask62;
    uuid_t uuid;
    for (int index = 0; index < 8; ++index) {
        uuid[index] = sequence.seed[index];
    }
    for (int index = 15; index >= 8; --index) {
        uuid[index] = static_cast<unsigned char>(low & 0xFF);
        low >>= 8;
    }
    // Version 4 (random) and the RFC 4122 variant, as any random UUID carries.
    uuid[6] = static_cast<unsigned char>((uuid[6] & 0x0F) | 0x40);
    uuid[8] = static_cast<unsigned char>((uuid[8] & 0x3F) | 0x80);
    writeText(uuid, text);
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
