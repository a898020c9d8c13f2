#include "Platform/Base64.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Decodes into bytes with a guard after them, which the decoder must leave alone however many bytes it writes at once.
std::optional<std::vector<std::uint8_t>> decodeBase64(std::string_view text) {
    auto size = platform::decodedBase64Size(text);
    if (!size) {
        return std::nullopt;
    }
    constexpr std::size_t guardSize = 16;
    constexpr std::uint8_t guard = 0xA5;
    std::vector<std::uint8_t> bytes(*size + guardSize, guard);
    auto decoded = platform::decodeBase64(text, std::span(bytes).first(*size));
    EXPECT_EQ(std::vector<std::uint8_t>(bytes.end() - guardSize, bytes.end()), std::vector(guardSize, guard)) << text;
    if (!decoded) {
        return std::nullopt;
    }
    bytes.resize(*size);
    return bytes;
}

std::vector<std::uint8_t> bytesOf(std::string_view text) {
    return {text.begin(), text.end()};
}

TEST(Base64Tests, DecodesEveryPaddingLengthAndTheWholeAlphabet) {
    struct Case {
        std::string_view text;
        std::vector<std::uint8_t> bytes;
    };
    const Case cases[] = {
        {"", {}},
        {"Zg==", bytesOf("f")},
        {"Zm8=", bytesOf("fo")},
        {"Zm9v", bytesOf("foo")},
        {"Zm9vYmFy", bytesOf("foobar")},
        {"+/8A", {0xFB, 0xFF, 0x00}},
        {"YnBsaXN0MDA=", bytesOf("bplist00")},
        {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/",
         {0x00, 0x10, 0x83, 0x10, 0x51, 0x87, 0x20, 0x92, 0x8B, 0x30, 0xD3, 0x8F, 0x41, 0x14, 0x93, 0x51,
          0x55, 0x97, 0x61, 0x96, 0x9B, 0x71, 0xD7, 0x9F, 0x82, 0x18, 0xA3, 0x92, 0x59, 0xA7, 0xA2, 0x9A,
          0xAB, 0xB2, 0xDB, 0xAF, 0xC3, 0x1C, 0xB3, 0xD3, 0x5D, 0xB7, 0xE3, 0x9E, 0xBB, 0xF3, 0xDF, 0xBF}},
    };
    for (const auto& testCase : cases) {
        EXPECT_EQ(decodeBase64(testCase.text), testCase.bytes) << testCase.text;
    }
}

TEST(Base64Tests, RefusesAnythingButPaddedStandardBase64) {
    const std::string_view cases[] = {
        "Zg",           // missing padding
        "Zg=",          // short padding
        "Z===",         // three padding characters
        "====",         // padding only
        "Zm9v\n",       // line break
        "Zm9v\r\nYmFy", // line break inside
        " Zm9v",        // space
        "Zm 9",         // space inside a group
        "Zm-_",         // URL-safe alphabet
        "Zg==Zm9v",     // padding before the end
        "Z=g=",         // padding inside a group
        "Zh==",         // bits left over by padding are not zero
        "Zm9=",         // bits left over by padding are not zero
        "Zm\xC3\xA9",   // non-ASCII
        std::string_view("Zm\0v", 4),
    };
    for (auto text : cases) {
        EXPECT_EQ(decodeBase64(text), std::nullopt) << text;
    }
}

std::string encoded(const std::vector<std::uint8_t>& bytes) {
    constexpr std::string_view alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string text;
    for (std::size_t index = 0; index < bytes.size(); index += 3) {
        std::uint32_t group = bytes[index] << 16;
        group |= index + 1 < bytes.size() ? bytes[index + 1] << 8 : 0;
        group |= index + 2 < bytes.size() ? bytes[index + 2] : 0;
        for (std::size_t place = 0; place < 4; ++place) {
            text += place <= bytes.size() - index ? alphabet[(group >> (18 - 6 * place)) & 0x3F] : '=';
        }
    }
    return text;
}

// Long texts are decoded several groups at a time: every length and every place of a damaged character must still
// come out right.
TEST(Base64Tests, DecodesAndRefusesTextsOfEveryLength) {
    for (std::size_t length = 0; length <= 80; ++length) {
        std::vector<std::uint8_t> bytes(length);
        for (std::size_t index = 0; index < length; ++index) {
            bytes[index] = static_cast<std::uint8_t>(index * 37 + 200);
        }
        auto text = encoded(bytes);
        EXPECT_EQ(decodeBase64(text), bytes) << text;
        auto dataLength = text.find('=') == std::string::npos ? text.size() : text.find('=');
        for (std::size_t place = 0; place < dataLength; ++place) {
            auto damaged = text;
            damaged[place] = '-';
            EXPECT_EQ(decodeBase64(damaged), std::nullopt) << damaged;
        }
    }
}

// Every byte value in every place of the groups decoded together, whether it is in the alphabet or not.
TEST(Base64Tests, TellsEveryCharacterInEveryPlaceOfALongText) {
    constexpr std::string_view alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::vector<std::uint8_t> bytes(72);
    for (std::size_t index = 0; index < bytes.size(); ++index) {
        bytes[index] = static_cast<std::uint8_t>(index * 101 + 7);
    }
    auto text = encoded(bytes);
    for (std::size_t place = 0; place < text.size(); ++place) {
        for (int value = 0; value < 256; ++value) {
            // Padding is no character in a place that holds data.
            if (value == '=') {
                continue;
            }
            auto changed = text;
            changed[place] = static_cast<char>(value);
            auto sextet = alphabet.find(static_cast<char>(value));
            if (sextet == std::string_view::npos) {
                EXPECT_EQ(decodeBase64(changed), std::nullopt) << place << " " << value;
                continue;
            }
            // The sextet's six bits replace those of the character it stands for.
            auto expected = bytes;
            auto bit = place * 6;
            for (std::size_t offset = 0; offset < 6; ++offset, ++bit) {
                std::uint8_t mask = 0x80 >> (bit % 8);
                auto& byte = expected[bit / 8];
                byte = (sextet >> (5 - offset)) & 1 ? byte | mask : byte & ~mask;
            }
            ASSERT_EQ(decodeBase64(changed), expected) << place << " " << value;
        }
    }
}

} // namespace
