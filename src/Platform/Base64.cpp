#include "Platform/ArchivedObjects.hpp"

#include <array>
#include <bit>
#include <cstring>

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

} // namespace

std::optional<std::vector<std::uint8_t>> decodeBase64(std::string_view text) {
    if (text.size() % groupLength != 0) {
        return std::nullopt;
    }
    auto padded = paddingLength(text);
    if (padded > 2) {
        return std::nullopt;
    }
    auto data = text.substr(0, text.size() - padded);
    auto wholeGroups = data.size() / groupLength;
    auto lastCount = data.size() % groupLength;
    std::vector<std::uint8_t> bytes(wholeGroups * 3 + (lastCount == 0 ? 0 : lastCount - 1));
    auto* output = bytes.data();
    const auto* input = data.data();
    // Archived text runs to megabytes: damage is gathered over all groups and looked at once at the end.
    std::uint32_t seen = 0;
    // Two groups at a time make six bytes, written as one eight-byte word while the bytes of later groups follow to
    // take the two bytes too many.
    std::size_t group = 0;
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
            return std::nullopt;
        }
    }
    if ((seen & notInAlphabet) != 0) {
        return std::nullopt;
    }
    return bytes;
}

} // namespace platform
