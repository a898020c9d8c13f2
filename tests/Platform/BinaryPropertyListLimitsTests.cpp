/*
 * Writes small binary property lists byte by byte and checks whether
 * BinaryPropertyListLimits::admits accepts them under given bounds. A Layout holds the encoded
 * objects and the trailer values, and binaryPropertyList turns it into bytes, with bigEndian and
 * array supplying the numbers and the array objects. References are positions in Layout::objects,
 * so the order of that vector decides what an array or dictionary points to. The damage test first
 * makes sure that its undamaged list is admitted, so that its refusals mean something.
 */
#include "Platform/BinaryPropertyListLimits.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using platform::BinaryPropertyListLimits;

constexpr BinaryPropertyListLimits generous{.maximumDepth = 16, .maximumNodeCount = 1000};

// Takes the highest of the width bytes first: bigEndian(0x0102, 2) gives 01 02. Bits above the
// width are dropped, so the caller must pick a width that holds the value.
std::string bigEndian(std::uint64_t value, std::size_t width) {
    std::string bytes;
    for (std::size_t index = width; index-- > 0;) {
        bytes.push_back(static_cast<char>((value >> (index * 8)) & 0xFF));
    }
    return bytes;
}

// A binary property list made of the given encoded objects, with one-byte references and four-byte offsets.
struct Layout {
    std::vector<std::string> objects;
    std::uint64_t topObject = 0;
    std::uint8_t referenceWidth = 1;
    // Zero stands for the real number of objects. Another value goes into the trailer as it is, so
    // that a test can claim more objects than there are.
    std::uint64_t declaredCount = 0;
};

// Offsets are noted while the objects are appended, because the table behind them must hold where
// each object starts, counted from the first byte. The last 32 bytes are the trailer: six zeros,
// the offset width, the reference width, then object count, top object and table start in eight
// bytes each.
std::vector<std::uint8_t> binaryPropertyList(const Layout& layout) {
    std::string bytes = "bplist00";
    std::vector<std::uint64_t> offsets;
    for (const auto& object : layout.objects) {
        offsets.push_back(bytes.size());
        bytes += object;
    }
    auto tableStart = bytes.size();
    for (auto offset : offsets) {
        bytes += bigEndian(offset, 4);
    }
    auto count = layout.declaredCount ? layout.declaredCount : layout.objects.size();
    bytes += std::string(6, '\0');
    bytes += static_cast<char>(4);
    bytes += static_cast<char>(layout.referenceWidth);
    bytes += bigEndian(count, 8) + bigEndian(layout.topObject, 8) + bigEndian(tableStart, 8);
    return {bytes.begin(), bytes.end()};
}

// The count shares a byte with the marker, so at most 14 references fit: a low half of 15
// announces a separate count.
std::string array(const std::vector<std::uint64_t>& references, std::size_t width = 1) {
    std::string bytes(1, static_cast<char>(0xA0 | references.size()));
    for (auto reference : references) {
        bytes += bigEndian(reference, width);
    }
    return bytes;
}

const std::string asciiX = "\x51x";

TEST(BinaryPropertyListLimitsTests, CountsTheUnfoldedTreeAgainstBothBounds) {
    // [[], "x", {"x": "x"}]: six nodes, three levels deep.
    auto bytes = binaryPropertyList({{array({1, 2, 3}), array({}), asciiX, std::string("\xD1\x02\x02", 3)}});
    struct Case {
        BinaryPropertyListLimits limits;
        bool admitted;
    };
    const Case cases[] = {
        {{.maximumDepth = 3, .maximumNodeCount = 6}, true},
        {{.maximumDepth = 2, .maximumNodeCount = 6}, false},
        {{.maximumDepth = 3, .maximumNodeCount = 5}, false},
    };
    for (const auto& testCase : cases) {
        EXPECT_EQ(testCase.limits.admits(bytes), testCase.admitted)
            << testCase.limits.maximumDepth << " " << testCase.limits.maximumNodeCount;
    }
}

TEST(BinaryPropertyListLimitsTests, AdmitsAnExtendedElementCount) {
    // The low half of 0xAF says that the count follows as an integer: 0x10 0x12 is a one-byte 18,
    // matched by 18 references to object 1.
    std::string longArray("\xAF\x10\x12", 3);
    longArray += std::string(18, '\x01');
    EXPECT_TRUE(generous.admits(binaryPropertyList({{longArray, asciiX}})));
}

TEST(BinaryPropertyListLimitsTests, AdmitsOnlyStringKeysWithoutNulCharacters) {
    struct Case {
        std::string name;
        std::string key;
        bool admitted;
    };
    const Case cases[] = {
        {"ASCII", asciiX, true},
        {"UTF-16", std::string("\x61\x00x", 3), true},
        {"ASCII with NUL", std::string("\x52x\0", 3), false},
        {"UTF-16 with NUL", std::string("\x62\x00x\x00\x00", 5), false},
        {"integer", std::string("\x10\x05", 2), false},
        {"string whose length is no integer", "\x5Fx", false},
    };
    for (const auto& testCase : cases) {
        // Object 1 is both the key and the value of the single entry. An integer is fine as a
        // value, so it is refused for its place as a key.
        auto bytes = binaryPropertyList({{std::string("\xD1\x01\x01", 3), testCase.key}});
        EXPECT_EQ(generous.admits(bytes), testCase.admitted) << testCase.name;
    }
}

TEST(BinaryPropertyListLimitsTests, RefusesCyclesAndTreesThatUnfoldBeyondTheBounds) {
    Layout selfReference{{array({0})}};
    Layout loop{{array({1}), array({0})}};
    Layout deepChain;
    for (std::uint64_t index = 0; index < 100000; ++index) {
        // Indices run up to 100000 here, so references take four bytes, and referenceWidth below
        // must say the same.
        deepChain.objects.push_back(array({index + 1}, 4));
    }
    deepChain.objects.push_back(array({}));
    deepChain.referenceWidth = 4;
    // Every level refers to the next one twice: forty levels unfold into a trillion nodes.
    Layout doubling;
    for (std::uint64_t index = 0; index < 40; ++index) {
        doubling.objects.push_back(array({index + 1, index + 1}));
    }
    doubling.objects.push_back(asciiX);
    for (const auto& layout : {selfReference, loop, deepChain, doubling}) {
        EXPECT_FALSE(generous.admits(binaryPropertyList(layout))) << layout.objects.size();
    }
}

TEST(BinaryPropertyListLimitsTests, RefusesDamagedStructure) {
    auto valid = binaryPropertyList({{array({1}), asciiX}});
    ASSERT_TRUE(generous.admits(valid));

    std::vector<std::vector<std::uint8_t>> damaged;
    damaged.emplace_back();
    damaged.push_back(std::vector<std::uint8_t>(valid.begin(), valid.begin() + 8));
    damaged.push_back(std::vector<std::uint8_t>(valid.begin(), valid.end() - 1));
    auto wrongMagic = valid;
    wrongMagic[0] = 'x';
    damaged.push_back(wrongMagic);
    damaged.push_back(binaryPropertyList({{array({2}), asciiX}}));                     // dangling reference
    damaged.push_back(binaryPropertyList({{array({1}), asciiX}, 2}));                  // top object out of range
    damaged.push_back(binaryPropertyList({{array({1}), asciiX}, 0, 1, 1000}));         // more objects than offsets
    damaged.push_back(binaryPropertyList({{array({1}), asciiX}, 0, 0}));               // no reference width
    damaged.push_back(binaryPropertyList({{std::string("\xA5\x01", 2), asciiX}}));     // references run out
    damaged.push_back(binaryPropertyList({{std::string("\xAF\x13\x01", 3), asciiX}})); // count integer cut short
    damaged.push_back(binaryPropertyList({{std::string("\xAF\x51x", 3), asciiX}}));    // count that is no integer
    auto offsetIntoTable = binaryPropertyList({{array({1}), asciiX}});
    // The list is 52 bytes long and its table fills bytes 12 to 19. Byte 19, the low byte of
    // object 1's offset, is set to 19, so that object would start inside the table.
    offsetIntoTable[offsetIntoTable.size() - 32 - 1] = static_cast<std::uint8_t>(offsetIntoTable.size() - 33);
    damaged.push_back(offsetIntoTable);
    for (std::size_t index = 0; index < damaged.size(); ++index) {
        EXPECT_FALSE(generous.admits(damaged[index])) << index;
    }
}

} // namespace
