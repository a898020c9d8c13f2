#include "Platform/Base64.hpp"

#include <array>
#include <bit>
#include <cstring>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace platform {

namespace {

constexpr std::string_view alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
constexpr char padding = '=';
constexpr std::size_t groupLength = 4;
// Four characters carry 24 bits; a character outside the alphabet sets the bit above them, wherever it stands.
constexpr std::uint32_t notInAlphabet = 1u << 24;

// For each place in a group of four, every character's six bits already shifted to that place, so that a group
// decodes with four look-ups and no shifting.
using PlacedSextets = std::array<std::array<std::uint32_t, 256>, groupLength>;

constexpr PlacedSextets makePlacedSextets() {
    PlacedSextets placed{};
    for (std::size_t place = 0; place < groupLength; ++place) {
        placed[place].fill(notInAlphabet);
        for (std::size_t index = 0; index < alphabet.size(); ++index) {
            placed[place][static_cast<unsigned char>(alphabet[index])] =
                static_cast<std::uint32_t>(index) << (6 * (groupLength - 1 - place));
        }
    }
    return placed;
}

constexpr PlacedSextets placedSextets = makePlacedSextets();

// The bits of the characters text[0] … text[count - 1] in the first places of a group.
std::uint32_t groupBits(const char* text, std::size_t count) {
    std::uint32_t bits = 0;
    for (std::size_t place = 0; place < count; ++place) {
        bits |= placedSextets[place][static_cast<unsigned char>(text[place])];
    }
    return bits;
}

void storeBigEndian(std::uint8_t* output, std::uint64_t word) {
    if constexpr (std::endian::native == std::endian::little) {
        word = __builtin_bswap64(word);
    }
    std::memcpy(output, &word, sizeof(word));
}

std::size_t paddingLength(std::string_view text) {
    auto lastData = text.find_last_not_of(padding);
    return lastData == std::string_view::npos ? text.size() : text.size() - lastData - 1;
}

#if defined(__x86_64__)

// Byte shuffles look up within each half of the register, so each half holds the whole table.
[[gnu::target("avx2")]] __m256i inBothHalves(__m128i table) {
    return _mm256_broadcastsi128_si256(table);
}

// Thirty-two characters at a time with AVX2, which every 64-bit Intel and AMD processor of the last ten years has. A
// character's high and low four bits each look up a set of classes, and the character is in the alphabet when the two
// sets share none; its high four bits then look up what to add to it to make its six bits, two multiply-adds pack each
// group's sextets into three bytes, and two shuffles gather the bytes. Thirty-two bytes are written for twenty-four,
// so at least eight more bytes must follow. False when a character outside the alphabet was met.
[[gnu::target("avx2")]] bool decodeBlocks(const char* input, std::uint8_t* output, std::size_t blockCount) {
    // Bits 0 to 3 stand for the rows 0x2_, 0x3_, 0x4_ and 0x6_, 0x5_ and 0x7_; bit 4 for the rows without letters.
    const auto lowNibbleClasses = inBothHalves(_mm_setr_epi8(0x15, 0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0x11,
                                                             0x13, 0x1A, 0x1B, 0x1B, 0x1B, 0x1A));
    const auto highNibbleClasses = inBothHalves(_mm_setr_epi8(0x10, 0x10, 0x01, 0x02, 0x04, 0x08, 0x04, 0x08, 0x10,
                                                              0x10, 0x10, 0x10, 0x10, 0x10, 0x10, 0x10));
    // By high four bits; '/' shares its row with '+' and takes the entry before it.
    const auto sextetOffsets = inBothHalves(_mm_setr_epi8(0, 16, 19, 4, -65, -65, -71, -71, 0, 0, 0, 0, 0, 0, 0, 0));
    const auto lowNibble = _mm256_set1_epi8(0x0F);
    const auto slash = _mm256_set1_epi8('/');
    // Each pair of sextets is first << 6 | second, each pair of pairs first << 12 | second.
    const auto pairWeights = _mm256_set1_epi32(0x01400140);
    const auto quadWeights = _mm256_set1_epi32(0x00011000);
    // Each half's twelve bytes to its front, then the two halves' bytes together.
    const auto bigEndianTriples = inBothHalves(_mm_setr_epi8(2, 1, 0, 6, 5, 4, 10, 9, 8, 14, 13, 12, -1, -1, -1, -1));
    const auto gatheredHalves = _mm256_setr_epi32(0, 1, 2, 4, 5, 6, 3, 7);
    auto damage = _mm256_setzero_si256();
    for (std::size_t block = 0; block < blockCount; ++block, input += 32, output += 24) {
        auto characters = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(input));
        auto high = _mm256_and_si256(_mm256_srli_epi32(characters, 4), lowNibble);
        auto low = _mm256_and_si256(characters, lowNibble);
        damage = _mm256_or_si256(damage, _mm256_and_si256(_mm256_shuffle_epi8(lowNibbleClasses, low),
                                                          _mm256_shuffle_epi8(highNibbleClasses, high)));
        auto offsets = _mm256_shuffle_epi8(sextetOffsets, _mm256_add_epi8(high, _mm256_cmpeq_epi8(characters, slash)));
        auto sextets = _mm256_add_epi8(characters, offsets);
        auto triples = _mm256_madd_epi16(_mm256_maddubs_epi16(sextets, pairWeights), quadWeights);
        auto bytes = _mm256_permutevar8x32_epi32(_mm256_shuffle_epi8(triples, bigEndianTriples), gatheredHalves);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(output), bytes);
    }
    return _mm256_testz_si256(damage, damage) != 0;
}

bool canDecodeBlocks() {
    static const bool supported = __builtin_cpu_supports("avx2");
    return supported;
}

#endif

} // namespace

std::optional<std::size_t> decodedBase64Size(std::string_view text) {
    if (text.size() % groupLength != 0) {
        return std::nullopt;
    }
    auto padded = paddingLength(text);
    if (padded > 2) {
        return std::nullopt;
    }
    return text.size() / groupLength * 3 - padded;
}

bool decodeBase64(std::string_view text, std::span<std::uint8_t> bytes) {
    auto data = text.substr(0, text.size() - paddingLength(text));
    auto wholeGroups = data.size() / groupLength;
    auto lastCount = data.size() % groupLength;
    auto* output = bytes.data();
    const auto* input = data.data();
    std::size_t group = 0;
#if defined(__x86_64__)
    // Blocks of eight groups, while three more groups follow to take the eight bytes too many.
    constexpr std::size_t blockGroups = 8;
    constexpr std::size_t followingGroups = 3;
    if (wholeGroups >= blockGroups + followingGroups && canDecodeBlocks()) {
        auto blockCount = (wholeGroups - followingGroups) / blockGroups;
        if (!decodeBlocks(input, output, blockCount)) {
            return false;
        }
        group = blockCount * blockGroups;
        input += group * groupLength;
        output += group * 3;
    }
#endif
    // Damage is gathered over all groups and looked at once at the end.
    std::uint32_t seen = 0;
    // Two groups at a time make six bytes, written as one eight-byte word while the bytes of later groups follow to
    // take the two bytes too many.
    for (; group + 3 <= wholeGroups; group += 2, input += 2 * groupLength, output += 6) {
        auto first = groupBits(input, groupLength);
        auto second = groupBits(input + groupLength, groupLength);
        seen |= first | second;
        storeBigEndian(output, static_cast<std::uint64_t>(first) << 40 | static_cast<std::uint64_t>(second) << 16);
    }
    for (; group < wholeGroups; ++group, input += groupLength, output += 3) {
        auto bits = groupBits(input, groupLength);
        seen |= bits;
        output[0] = static_cast<std::uint8_t>(bits >> 16);
        output[1] = static_cast<std::uint8_t>(bits >> 8);
        output[2] = static_cast<std::uint8_t>(bits);
    }
    // Two or three characters before the padding make one or two bytes. The bits they leave over belong to no byte;
    // an encoder writes them as zero, so anything else is damage.
    if (lastCount != 0) {
        auto bits = groupBits(input, lastCount);
        seen |= bits;
        output[0] = static_cast<std::uint8_t>(bits >> 16);
        if (lastCount == 3) {
            output[1] = static_cast<std::uint8_t>(bits >> 8);
        }
        auto leftOverMask = lastCount == 3 ? 0xFFu : 0xFFFFu;
        if ((bits & leftOverMask) != 0) {
            return false;
        }
    }
    return (seen & notInAlphabet) == 0;
}

} // namespace platform
