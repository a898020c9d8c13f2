#include "Platform/ArchivedObjects.hpp"

#include <array>

namespace platform {

namespace {

constexpr std::string_view alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
constexpr char padding = '=';
constexpr int notInAlphabet = -1;

constexpr std::array<int, 256> makeSextets() {
    std::array<int, 256> sextets{};
    sextets.fill(notInAlphabet);
    for (std::size_t index = 0; index < alphabet.size(); ++index) {
        sextets[static_cast<unsigned char>(alphabet[index])] = static_cast<int>(index);
    }
    return sextets;
}

constexpr std::array<int, 256> sextets = makeSextets();

int sextetOf(char character) {
    return sextets[static_cast<unsigned char>(character)];
}

std::size_t paddingLength(std::string_view text) {
    auto lastData = text.find_last_not_of(padding);
    return lastData == std::string_view::npos ? text.size() : text.size() - lastData - 1;
}

} // namespace

std::optional<std::vector<std::uint8_t>> decodeBase64(std::string_view text) {
    if (text.size() % 4 != 0) {
        return std::nullopt;
    }
    auto padded = paddingLength(text);
    if (padded > 2) {
        return std::nullopt;
    }
    auto data = text.substr(0, text.size() - padded);
    // Four characters make three bytes; archived text runs to megabytes, so whole groups are decoded at once.
    std::vector<std::uint8_t> bytes(data.size() / 4 * 3 + (data.size() % 4 == 0 ? 0 : data.size() % 4 - 1));
    auto* output = bytes.data();
    std::size_t index = 0;
    for (; index + 4 <= data.size(); index += 4) {
        int first = sextetOf(data[index]);
        int second = sextetOf(data[index + 1]);
        int third = sextetOf(data[index + 2]);
        int fourth = sextetOf(data[index + 3]);
        if ((first | second | third | fourth) < 0) {
            return std::nullopt;
        }
        auto group = static_cast<std::uint32_t>(first << 18 | second << 12 | third << 6 | fourth);
        *output++ = static_cast<std::uint8_t>(group >> 16);
        *output++ = static_cast<std::uint8_t>(group >> 8);
        *output++ = static_cast<std::uint8_t>(group);
    }
    // Two or three characters before the padding make one or two bytes.
    std::uint32_t bits = 0;
    int bitCount = 0;
    for (; index < data.size(); ++index) {
        auto sextet = sextetOf(data[index]);
        if (sextet == notInAlphabet) {
            return std::nullopt;
        }
        bits = (bits << 6) | static_cast<std::uint32_t>(sextet);
        bitCount += 6;
        if (bitCount >= 8) {
            bitCount -= 8;
            *output++ = static_cast<std::uint8_t>(bits >> bitCount);
            bits &= (1u << bitCount) - 1;
        }
    }
    // The bits left over by padding belong to no byte; an encoder writes them as zero, so anything else is damage.
    if (bits != 0) {
        return std::nullopt;
    }
    return bytes;
}

} // namespace platform
