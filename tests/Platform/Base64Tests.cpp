#include "Platform/ArchivedObjects.hpp"

#include <gtest/gtest.h>

#include <string>

namespace {

using platform::decodeBase64;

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

} // namespace
