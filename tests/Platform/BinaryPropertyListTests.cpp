#include "Platform/BinaryPropertyList.hpp"

#include <gtest/gtest.h>

#include <cstring>
#include <memory_resource>
#include <string>
#include <vector>

namespace {

using platform::BinaryPropertyList;
using Kind = BinaryPropertyList::Kind;

constexpr BinaryPropertyList::Limits generous{.maximumDepth = 16, .maximumNodeCount = 1000, .maximumByteCount = 1000};

// Keeping the decoded objects changes nothing about what is refused.
bool admits(const std::vector<std::uint8_t>& bytes, const BinaryPropertyList::Limits& limits = generous) {
    auto admitted = BinaryPropertyList::read(bytes, limits).has_value();
    std::pmr::monotonic_buffer_resource decodedObjects;
    EXPECT_EQ(BinaryPropertyList::read(bytes, limits, &decodedObjects).has_value(), admitted);
    return admitted;
}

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
    std::uint64_t declaredCount = 0;
};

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

std::string array(const std::vector<std::uint64_t>& references, std::size_t width = 1) {
    std::string bytes(1, static_cast<char>(0xA0 | references.size()));
    for (auto reference : references) {
        bytes += bigEndian(reference, width);
    }
    return bytes;
}

const std::string asciiX = "\x51x";

// An object: its marker, then its bytes.
std::string marked(char marker, const std::string& bytes) {
    std::string object(1, marker);
    object += bytes;
    return object;
}

TEST(BinaryPropertyListTests, CountsTheUnfoldedTreeAgainstTheBounds) {
    // [[], "x", {"x": "x"}]: six nodes, three levels deep, three bytes of text.
    auto bytes = binaryPropertyList({{array({1, 2, 3}), array({}), asciiX, std::string("\xD1\x02\x02", 3)}});
    struct Case {
        BinaryPropertyList::Limits limits;
        bool admitted;
    };
    const Case cases[] = {
        {{.maximumDepth = 3, .maximumNodeCount = 6, .maximumByteCount = 3}, true},
        {{.maximumDepth = 2, .maximumNodeCount = 6, .maximumByteCount = 3}, false},
        {{.maximumDepth = 3, .maximumNodeCount = 5, .maximumByteCount = 3}, false},
        {{.maximumDepth = 3, .maximumNodeCount = 6, .maximumByteCount = 2}, false},
    };
    for (const auto& testCase : cases) {
        EXPECT_EQ(admits(bytes, testCase.limits), testCase.admitted)
            << testCase.limits.maximumDepth << " " << testCase.limits.maximumNodeCount;
    }
}

TEST(BinaryPropertyListTests, AdmitsAnExtendedElementCount) {
    std::string longArray("\xAF\x10\x12", 3);
    longArray += std::string(18, '\x01');
    EXPECT_TRUE(admits(binaryPropertyList({{longArray, asciiX}})));
}

TEST(BinaryPropertyListTests, AdmitsOnlyStringKeysWithoutNulCharacters) {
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
        auto bytes = binaryPropertyList({{std::string("\xD1\x01\x01", 3), testCase.key}});
        EXPECT_EQ(admits(bytes), testCase.admitted) << testCase.name;
    }
}

TEST(BinaryPropertyListTests, RefusesCyclesAndTreesThatUnfoldBeyondTheBounds) {
    Layout selfReference{{array({0})}};
    Layout loop{{array({1}), array({0})}};
    Layout deepChain;
    for (std::uint64_t index = 0; index < 100000; ++index) {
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
    // One long key under every entry of a dictionary: each entry reads the whole key again.
    Layout sharedLongKey{{std::string("\xDF\x10\x64", 3) + std::string(100, '\x01') + std::string(100, '\x02'),
                          "\x5F\x11" + bigEndian(600, 2) + std::string(600, 'k'), asciiX}};
    ASSERT_TRUE(admits(binaryPropertyList(sharedLongKey),
                       {.maximumDepth = 2, .maximumNodeCount = 201, .maximumByteCount = 60100}));
    for (const auto& layout : {selfReference, loop, deepChain, doubling, sharedLongKey}) {
        EXPECT_FALSE(admits(binaryPropertyList(layout))) << layout.objects.size();
    }
}

TEST(BinaryPropertyListTests, RefusesDamagedStructure) {
    auto valid = binaryPropertyList({{array({1}), asciiX}});
    ASSERT_TRUE(admits(valid));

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
    offsetIntoTable[offsetIntoTable.size() - 32 - 1] = static_cast<std::uint8_t>(offsetIntoTable.size() - 33);
    damaged.push_back(offsetIntoTable);
    for (std::size_t index = 0; index < damaged.size(); ++index) {
        EXPECT_FALSE(admits(damaged[index])) << index;
    }
}

TEST(BinaryPropertyListTests, DecodesEveryKindOfValue) {
    struct Case {
        std::string name;
        std::string encoded;
        Kind kind;
        std::uint64_t integer;
        double real;
    };
    const Case cases[] = {
        {"false", "\x08", Kind::boolean, 0, 0},
        {"true", "\x09", Kind::boolean, 1, 0},
        {"one-byte integer", "\x10\xFF", Kind::integer, 255, 0},
        {"two-byte integer", "\x11\x01\x02", Kind::integer, 0x102, 0},
        {"four-byte integer", "\x12\x01\x02\x03\x04", Kind::integer, 0x1020304, 0},
        {"negative eight-byte integer", marked('\x13', std::string(8, '\xFF')), Kind::integer, ~std::uint64_t{0}, 0},
        {"sixteen-byte integer, of which the last eight count",
         marked('\x14', std::string(8, '\x7F') + bigEndian(5, 8)), Kind::integer, 5, 0},
        {"four-byte real", marked('\x22', bigEndian(0x3FC00000, 4)), Kind::real, 0, 1.5},
        {"eight-byte real", marked('\x23', bigEndian(0x3FF8000000000000, 8)), Kind::real, 0, 1.5},
        {"date", marked('\x33', bigEndian(0x4000000000000000, 8)), Kind::date, 0, 2},
        {"one-byte UID", "\x80\x07", Kind::uid, 7, 0},
        {"four-byte UID", "\x83\xFF\xFF\xFF\xFF", Kind::uid, 0xFFFFFFFF, 0},
    };
    for (const auto& testCase : cases) {
        auto bytes = binaryPropertyList({{testCase.encoded}});
        auto list = BinaryPropertyList::read(bytes, generous);
        ASSERT_TRUE(list) << testCase.name;
        auto object = list->top();
        EXPECT_EQ(object.kind, testCase.kind) << testCase.name;
        EXPECT_EQ(object.integer, testCase.integer) << testCase.name;
        EXPECT_EQ(object.real, testCase.real) << testCase.name;
    }
}

TEST(BinaryPropertyListTests, ReadsTextsWholeInUTF8) {
    auto utf16 = [](const std::vector<std::uint16_t>& units) {
        std::string encoded(1, static_cast<char>(0x60 | units.size()));
        for (auto unit : units) {
            encoded += bigEndian(unit, 2);
        }
        return encoded;
    };
    struct Case {
        std::string name;
        std::string encoded;
        std::string text;
    };
    const std::string grinning = "\xF0\x9F\x98\x80";
    const Case cases[] = {
        {"ASCII",
         "\x53"
         "abc",
         "abc"},
        {"ASCII with a NUL, read by its length",
         std::string("\x53"
                     "a\0b",
                     4),
         std::string("a\0b", 3)},
        {"ASCII with a long length", "\x5F\x10\x03xyz", "xyz"},
        {"UTF-16 of two and three bytes", utf16({0x00E9, 0x20AC}), "\xC3\xA9\xE2\x82\xAC"},
        {"UTF-16 surrogate pair", utf16({'A', 0xD83D, 0xDE00, 'B'}), "A" + grinning + "B"},
        {"UTF-16 with a NUL", utf16({'a', 0, 'b'}), std::string("a\0b", 3)},
        {"UTF-16 lead surrogate at the end", utf16({'A', 0xD83D}), "A"},
        {"UTF-16 trail surrogate alone", utf16({0xDE00, 'A'}), "A"},
        {"UTF-16 lead surrogate after a lead surrogate", utf16({0xD83D, 0xD83D, 0xDE00, 'A'}), "A"},
        {"UTF-16 lead surrogate that waits past a character", utf16({0xD83D, 'A', 0xDE00}), "A" + grinning},
    };
    for (const auto& testCase : cases) {
        auto bytes = binaryPropertyList({{testCase.encoded}});
        auto list = BinaryPropertyList::read(bytes, generous);
        ASSERT_TRUE(list) << testCase.name;
        auto object = list->top();
        EXPECT_TRUE(object.isString()) << testCase.name;
        EXPECT_EQ(BinaryPropertyList::text(object), testCase.text) << testCase.name;
        EXPECT_TRUE(BinaryPropertyList::hasText(object, testCase.text)) << testCase.name;
        EXPECT_FALSE(BinaryPropertyList::hasText(object, testCase.text + "x")) << testCase.name;
        EXPECT_EQ(BinaryPropertyList::hasText(object, testCase.text.substr(0, 1)), testCase.text.size() == 1)
            << testCase.name;
    }
}

TEST(BinaryPropertyListTests, WalksContainersAndFindsTheFirstKey) {
    // {"x": ["x", true], "y": 1, "x": false}, the array written as a set.
    auto bytes = binaryPropertyList({{std::string("\xD3\x01\x02\x01\x03\x04\x05", 7), asciiX, "\x51y",
                                      std::string("\xC2\x01\x06", 3), "\x10\x01", "\x08", "\x09"}});
    std::pmr::monotonic_buffer_resource decodedObjects;
    for (std::pmr::memory_resource* memory :
         {static_cast<std::pmr::memory_resource*>(nullptr), static_cast<std::pmr::memory_resource*>(&decodedObjects)}) {
        SCOPED_TRACE(memory ? "decoded objects kept" : "objects decoded when read");
        auto list = BinaryPropertyList::read(bytes, generous, memory);
        ASSERT_TRUE(list);
        auto top = list->top();
        ASSERT_EQ(top.kind, Kind::dictionary);
        ASSERT_EQ(top.count, 3u);
        EXPECT_EQ(BinaryPropertyList::text(list->element(top, 1)), "y");
        EXPECT_EQ(list->element(top, 4).integer, 1u);
        auto first = list->find(top, "x");
        ASSERT_TRUE(first);
        ASSERT_EQ(first->kind, Kind::array);
        ASSERT_EQ(first->count, 2u);
        EXPECT_EQ(BinaryPropertyList::text(list->element(*first, 0)), "x");
        EXPECT_EQ(list->element(*first, 1).integer, 1u);
        EXPECT_FALSE(list->find(top, "z"));
    }
}

// Beyond a bound on the object count no table is kept, and objects are read all the same.
TEST(BinaryPropertyListTests, ReadsAListOfVeryManyObjectsGivenMemoryForThem) {
    constexpr std::uint64_t objectCount = 70000;
    Layout layout{.objects = std::vector<std::string>(objectCount - 2, "\x08"), .referenceWidth = 4};
    layout.objects.push_back(asciiX);
    layout.objects.push_back(array({objectCount - 2}, 4));
    layout.topObject = objectCount - 1;
    auto bytes = binaryPropertyList(layout);
    std::pmr::monotonic_buffer_resource decodedObjects;
    auto list = BinaryPropertyList::read(bytes, generous, &decodedObjects);
    ASSERT_TRUE(list);
    auto top = list->top();
    ASSERT_EQ(top.kind, Kind::array);
    EXPECT_EQ(BinaryPropertyList::text(list->element(top, 0)), "x");
}

TEST(BinaryPropertyListTests, RefusesDamagedObjectsAndTrailers) {
    auto valid = binaryPropertyList({{array({1}), asciiX}});
    auto withOffset = [&](std::uint8_t objectIndex, std::uint64_t offset) {
        auto bytes = valid;
        auto entry = bytes.end() - 32 - 4 * (2 - objectIndex);
        auto encoded = bigEndian(offset, 4);
        std::copy(encoded.begin(), encoded.end(), entry);
        return bytes;
    };
    auto withTrailerByte = [&](std::size_t position, std::uint8_t value) {
        auto bytes = valid;
        bytes[bytes.size() - 32 + position] = value;
        return bytes;
    };
    auto withElement = [](const std::string& encoded) { return binaryPropertyList({{array({1}), encoded}}); };
    struct Case {
        std::string name;
        std::vector<std::uint8_t> bytes;
    };
    const Case cases[] = {
        {"truncated trailer", std::vector<std::uint8_t>(valid.begin(), valid.end() - 5)},
        {"another version",
         [&] {
             auto bytes = valid;
             bytes[7] = '1';
             return bytes;
         }()},
        {"offset beyond the bytes", withOffset(1, valid.size() + 100)},
        {"offset into the header", withOffset(1, 3)},
        {"offset width of nine bytes", withTrailerByte(6, 9)},
        {"reference width of nine bytes", withTrailerByte(7, 9)},
        {"object count that overflows the offset table's size",
         binaryPropertyList({{array({1}), asciiX}, 0, 1, std::uint64_t{1} << 62})},
        {"offset table that starts in the header", withTrailerByte(31, 4)},
        {"reference cycle through a dictionary", binaryPropertyList({{std::string("\xD1\x01\x00", 3), asciiX}})},
        {"null", withElement(std::string(1, '\0'))},
        {"fill byte", withElement("\x0F")},
        {"unknown marker", withElement("\x70")},
        {"integer of thirty-two bytes", withElement(marked('\x15', std::string(32, '\x01')))},
        {"integer running into the offset table", withElement("\x13\x01")},
        {"real of two bytes", withElement("\x21\x01\x02")},
        {"date of four bytes", withElement("\x32\x01\x02\x03\x04")},
        {"empty UTF-16 string", withElement("\x60")},
        {"UTF-16 string running into the offset table", withElement(std::string("\x62\x00x", 3))},
        {"data running into the offset table", withElement("\x45"
                                                           "ab")},
        {"length wider than eight bytes",
         withElement(marked('\x5F', marked('\x14', bigEndian(0, 8) + bigEndian(1, 8) + "x")))},
        {"UID beyond 32 bits", withElement("\x84\x01\x00\x00\x00\x00")},
        {"dictionary whose values run out", withElement(std::string("\xD1\x01", 2))},
    };
    ASSERT_TRUE(admits(valid));
    for (const auto& testCase : cases) {
        EXPECT_FALSE(admits(testCase.bytes)) << testCase.name;
    }
}

} // namespace
