/*
 * Checks BinaryPropertyList::read, and the accessors of the list it returns, against property
 * lists assembled by hand or at random. Layout, bigEndian, array and marked build the bytes;
 * admits reads them with and without a memory resource and expects the same verdict. Tests with
 * fixed input cover bounds, damaged bytes, decoded values, texts and lookup. The last test
 * generates a graph of ShapedObject, writes it with encoded, and compares the reader's verdict
 * with that of PlainWalk, which works on the graph and never sees the bytes.
 */
#include "Platform/BinaryPropertyList.hpp"

#include <gtest/gtest.h>

#include <cstring>
#include <memory_resource>
#include <random>
#include <string>
#include <vector>

namespace {

using platform::BinaryPropertyList;
using Kind = BinaryPropertyList::Kind;

// Large enough for the small lists below, so that a refusal under these limits points to the
// structure, yet small enough to stop lists that unfold far beyond their stored size.
constexpr BinaryPropertyList::Limits generous{.maximumDepth = 16, .maximumNodeCount = 1000, .maximumByteCount = 1000};

// Keeping the decoded objects changes nothing about what is refused.
bool admits(const std::vector<std::uint8_t>& bytes, const BinaryPropertyList::Limits& limits = generous) {
    // The verdict without a memory resource is the one returned. The second read gets a fresh
    // resource on each call, so nothing kept from an earlier list can influence it.
    auto admitted = BinaryPropertyList::read(bytes, limits).has_value();
    std::pmr::monotonic_buffer_resource decodedObjects;
    EXPECT_EQ(BinaryPropertyList::read(bytes, limits, &decodedObjects).has_value(), admitted);
    return admitted;
}

// Counts the index down from width - 1 to 0, so the most significant byte comes first:
// bigEndian(600, 2) gives 02 58. A value too large for the width loses its upper bytes.
std::string bigEndian(std::uint64_t value, std::size_t width) {
    std::string bytes;
    for (std::size_t index = width; index-- > 0;) {
        bytes.push_back(static_cast<char>((value >> (index * 8)) & 0xFF));
    }
    return bytes;
}

// A binary property list made of the given encoded objects, with one-byte references and four-byte offsets.
struct Layout {
    // An object's position here is its reference number, and position 0 is the top object unless
    // topObject says otherwise.
    std::vector<std::string> objects;
    std::uint64_t topObject = 0;
    // Only written into the trailer. It does not change the references already encoded in objects,
    // so it must match the width given to array, except where a mismatch is the point of the test.
    std::uint8_t referenceWidth = 1;
    std::uint64_t declaredCount = 0;
};

// For an array of one reference and a one-character string, the header takes bytes 0 to 7, the
// objects start at 8 and 10, the offset table at 12 and the trailer at 20, which makes 52 bytes.
// Tests that patch single bytes rely on this order and on the trailer being the last 32 bytes.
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
    // Zero cannot be declared, as it selects the real count.
    auto count = layout.declaredCount ? layout.declaredCount : layout.objects.size();
    bytes += std::string(6, '\0');
    bytes += static_cast<char>(4);
    bytes += static_cast<char>(layout.referenceWidth);
    bytes += bigEndian(count, 8) + bigEndian(layout.topObject, 8) + bigEndian(tableStart, 8);
    return {bytes.begin(), bytes.end()};
}

// Holds for up to 14 references. Longer containers are written out by hand with 0xAF or 0xDF and a
// separate count.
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

// The string is stored once but counts three times, as an element, a key and a value: nodes and
// bytes are charged for each visit, not for each stored object. Each refused case has one bound a
// single step too low and the others exactly met.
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
    // The count 0x12 is 18 and sits in an integer object of its own behind the marker. With the
    // array itself the tree has 19 nodes.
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
    // Strings with a NUL get an explicit length, since a literal converted without one would end
    // at the first NUL. In the last case the low half of 0x5F calls for an integer with the
    // length, but 'x' is 0x78, which is no integer marker.
    const Case cases[] = {
        {"ASCII", asciiX, true},
        {"UTF-16", std::string("\x61\x00x", 3), true},
        {"ASCII with NUL", std::string("\x52x\0", 3), false},
        {"UTF-16 with NUL", std::string("\x62\x00x\x00\x00", 5), false},
        {"integer", std::string("\x10\x05", 2), false},
        {"string whose length is no integer", "\x5Fx", false},
    };
    for (const auto& testCase : cases) {
        // The same object serves as key and value, so a case is admitted only if it is acceptable
        // in both places.
        auto bytes = binaryPropertyList({{std::string("\xD1\x01\x01", 3), testCase.key}});
        EXPECT_EQ(admits(bytes), testCase.admitted) << testCase.name;
    }
}

TEST(BinaryPropertyListTests, RefusesCyclesAndTreesThatUnfoldBeyondTheBounds) {
    Layout selfReference{{array({0})}};
    Layout loop{{array({1}), array({0})}};
    Layout deepChain;
    // Object n holds one reference to object n + 1, and the empty array at index 100000 ends the
    // chain. The chain has no loop; it is refused because it goes far deeper than 16 levels.
    for (std::uint64_t index = 0; index < 100000; ++index) {
        deepChain.objects.push_back(array({index + 1}, 4));
    }
    deepChain.objects.push_back(array({}));
    deepChain.referenceWidth = 4;
    // Every level refers to the next one twice: forty levels unfold into a trillion nodes.
    Layout doubling;
    // With the string at the end, 41 stored objects unfold into 2^41 - 1 nodes, so a short input
    // can demand an enormous walk unless the bounds cut it off.
    for (std::uint64_t index = 0; index < 40; ++index) {
        doubling.objects.push_back(array({index + 1, index + 1}));
    }
    doubling.objects.push_back(asciiX);
    // One long key under every entry of a dictionary: each entry reads the whole key again.
    Layout sharedLongKey{{std::string("\xDF\x10\x64", 3) + std::string(100, '\x01') + std::string(100, '\x02'),
                          "\x5F\x11" + bigEndian(600, 2) + std::string(600, 'k'), asciiX}};
    // The 100 keys of 600 bytes and 100 values of one byte make 60100 bytes, in 1 + 200 nodes on
    // two levels. Being admitted here shows that the list is well formed. Under the generous
    // limits depth and nodes still fit, so the refusal below comes from the byte bound, which the
    // second key already exceeds.
    ASSERT_TRUE(admits(binaryPropertyList(sharedLongKey),
                       {.maximumDepth = 2, .maximumNodeCount = 201, .maximumByteCount = 60100}));
    for (const auto& layout : {selfReference, loop, deepChain, doubling, sharedLongKey}) {
        // The object count tells the layouts apart in a failure message: 1, 2, 100001, 41 and 3.
        EXPECT_FALSE(admits(binaryPropertyList(layout))) << layout.objects.size();
    }
}

TEST(BinaryPropertyListTests, RefusesDamagedStructure) {
    auto valid = binaryPropertyList({{array({1}), asciiX}});
    ASSERT_TRUE(admits(valid));

    // The empty vector and the bare header have no room for a trailer. Without its last byte, the
    // list has a trailer that is read one byte too early, so all its fields are shifted.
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
    // Patches the low byte of the last table entry, at position 19 of 52, to hold 19. Object 1
    // then claims to start within the table, although the offset still lies inside the bytes.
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
    // Integers of one, two and four bytes are unsigned, so 0xFF reads as 255. Eight-byte ones keep
    // their bits in an unsigned field, so minus one appears as all ones. A UID also arrives in
    // integer and a date in real; the field that a kind does not use is expected to be zero.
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
    // The low half of the marker counts 16-bit units, not bytes, so a surrogate pair counts as
    // two. The lambda is good for up to 14 units.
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
    // The surrogate pair D83D DE00 is U+1F600, four bytes in UTF-8. Unpaired surrogates vanish
    // from the text instead of causing a refusal. A second lead cancels the first without taking
    // its place, so the trail after it is dropped too, while a lead followed by an ordinary
    // character still waits for its trail. The literal "\x53" stands apart from "abc" because a, b
    // and c would be read as further hex digits.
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
        // The first byte alone matches only when it is the whole text. This catches a comparison
        // that stops at a NUL, as in "a\0b" against "a", or that accepts a prefix, including a
        // UTF-8 sequence cut short.
        EXPECT_EQ(BinaryPropertyList::hasText(object, testCase.text.substr(0, 1)), testCase.text.size() == 1)
            << testCase.name;
    }
}

TEST(BinaryPropertyListTests, WalksContainersAndFindsTheFirstKey) {
    // {"x": ["x", true], "y": 1, "x": false}, the array written as a set.
    auto bytes = binaryPropertyList({{std::string("\xD3\x01\x02\x01\x03\x04\x05", 7), asciiX, "\x51y",
                                      std::string("\xC2\x01\x06", 3), "\x10\x01", "\x08", "\x09"}});
    std::pmr::monotonic_buffer_resource decodedObjects;
    // Both entries are cast to the same pointer type because the element type of a braced list in
    // a range-based for must be deduced from all of them alike.
    for (std::pmr::memory_resource* memory :
         {static_cast<std::pmr::memory_resource*>(nullptr), static_cast<std::pmr::memory_resource*>(&decodedObjects)}) {
        SCOPED_TRACE(memory ? "decoded objects kept" : "objects decoded when read");
        auto list = BinaryPropertyList::read(bytes, generous, memory);
        ASSERT_TRUE(list);
        auto top = list->top();
        ASSERT_EQ(top.kind, Kind::dictionary);
        ASSERT_EQ(top.count, 3u);
        EXPECT_EQ(BinaryPropertyList::text(list->element(top, 1)), "y");
        // Elements of a dictionary are numbered through keys and then values, while count gives
        // the pairs. With three pairs the value of key 1 is element 3 + 1, the integer 1.
        EXPECT_EQ(list->element(top, 4).integer, 1u);
        auto first = list->find(top, "x");
        ASSERT_TRUE(first);
        // A set is reported as an array. Getting a container here, and not the boolean false, also
        // shows that the first of the two "x" entries wins.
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
    // Objects 0 to 69997 are booleans nobody refers to, 69998 is the string and 69999 the array on
    // top. Its reference does not fit into one or two bytes, hence the width of four. The tree has
    // just two nodes, so the generous bounds hold despite the number of stored objects.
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
        // Counts back from the trailer over the four-byte entries of the two objects: for object 1
        // the entry starts 36 bytes before the end, for object 0 it starts 40 before it.
        auto entry = bytes.end() - 32 - 4 * (2 - objectIndex);
        auto encoded = bigEndian(offset, 4);
        std::copy(encoded.begin(), encoded.end(), entry);
        return bytes;
    };
    // Positions count from the start of the trailer: 6 is the offset width, 7 the reference width
    // and 31 the lowest byte of the table start.
    auto withTrailerByte = [&](std::size_t position, std::uint8_t value) {
        auto bytes = valid;
        bytes[bytes.size() - 32 + position] = value;
        return bytes;
    };
    // Puts the object under test below an array, so that it is reached by a reference like any
    // ordinary value.
    auto withElement = [](const std::string& encoded) { return binaryPropertyList({{array({1}), encoded}}); };
    struct Case {
        std::string name;
        std::vector<std::uint8_t> bytes;
    };
    // A count of 2^62 with four-byte offsets makes a table of 2^64 bytes, which wraps to 0 in 64
    // bits and would seem to fit if the product were not guarded. A length in a sixteen-byte
    // integer is refused even though its value is 1, and a five-byte UID because 0x0100000000
    // needs 33 bits. Objects that are too short are followed directly by the offset table, so
    // their missing bytes must not be taken from there.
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
    // Every case built from the valid list differs from it by its damage, so the refusals count
    // for something only if this list is admitted.
    ASSERT_TRUE(admits(valid));
    for (const auto& testCase : cases) {
        EXPECT_FALSE(admits(testCase.bytes)) << testCase.name;
    }
}

// The shape of a generated list: what each stored object is and which objects it refers to.
struct ShapedObject {
    // A scalar stands for any value without text or data bytes. A damaged object is written with a
    // marker that the reader refuses, but it matters only if the walk reaches it.
    enum class Form { scalar, asciiString, utf16String, data, array, dictionary, damaged };
    Form form = Form::scalar;
    // A dictionary's keys, then its values.
    std::vector<std::uint64_t> references;
    // Counts stored bytes, so a UTF-16 string has two for each unit. It stays zero for scalars and
    // containers, which add nothing to the byte bound.
    std::size_t byteCount = 0;
    bool hasNul = false;

    bool isContainer() const { return form == Form::array || form == Form::dictionary; }
    bool isKeyText() const { return (form == Form::asciiString || form == Form::utf16String) && !hasNul; }
};

// The check spelled out the plain way: every reference is followed anew, so the tree is visited as it unfolds, and a
// loop runs into the depth bound. It also tells the size of the tree it visited.
struct PlainWalk {
    const std::vector<ShapedObject>& objects;
    BinaryPropertyList::Limits limits;
    std::size_t nodeCount = 0;
    std::size_t byteCount = 0;
    std::size_t height = 0;

    // The caller starts with the top object at depth 1 and isKey false. The counts add up over the
    // whole recursion and are never reset, so each verdict needs a new PlainWalk, and the sizes
    // are complete only after a result of true.
    bool admits(std::uint64_t index, std::size_t depth, bool isKey) {
        // The depth comes first because it is what ends a loop: each turn goes deeper until the
        // bound is passed. The index is checked before objects is accessed below, which makes a
        // dangling reference a plain refusal.
        if (depth > limits.maximumDepth || ++nodeCount > limits.maximumNodeCount || index >= objects.size()) {
            return false;
        }
        height = std::max(height, depth);
        const auto& object = objects[index];
        if (object.form == ShapedObject::Form::damaged) {
            return false;
        }
        if (object.isContainer()) {
            if (isKey) {
                return false;
            }
            // Keys fill the first half of a dictionary's references: of four, positions 0 and 1
            // are keys. An array has no keys, so none of its elements is held to the rules for
            // them.
            auto keyCount = object.form == ShapedObject::Form::dictionary ? object.references.size() / 2 : 0;
            for (std::size_t position = 0; position < object.references.size(); ++position) {
                if (!admits(object.references[position], depth + 1, position < keyCount)) {
                    return false;
                }
            }
            return true;
        }
        // Compares with what is left instead of adding first. byteCount never exceeds the bound,
        // so the subtraction cannot wrap: with 998 of 1000 used, an object of 3 bytes is refused
        // and one of 2 fits.
        if (object.byteCount > limits.maximumByteCount - byteCount) {
            return false;
        }
        byteCount += object.byteCount;
        return !isKey || object.isKeyText();
    }
};

// Writes an object so that it agrees with its shape, drawing only details that do not affect the
// verdict, such as which scalar it is or where a NUL stands.
std::string encoded(const ShapedObject& object, std::mt19937& random) {
    using Form = ShapedObject::Form;
    // For a dictionary the count is the number of pairs, half the references: {1, 2, 3, 4} becomes
    // D2 01 02 03 04. One byte for each reference suffices, as generated lists have at most 12
    // objects and the dangling index is at most 12.
    auto references = [&](std::uint8_t marker, std::size_t count) {
        std::string bytes(1, static_cast<char>(marker | count));
        for (auto reference : object.references) {
            bytes += static_cast<char>(reference);
        }
        return bytes;
    };
    auto characters = [&](std::size_t count, std::size_t width) {
        std::string bytes(count * width, 'k');
        if (object.hasNul) {
            // The remainder is taken before the multiplication, so the zeros start at a whole
            // character. In UTF-16 two zero bytes across a boundary would not be a NUL. hasNul
            // requires a count above zero, or the remainder would divide by zero.
            bytes.replace(random() % count * width, width, width, '\0');
        }
        return bytes;
    };
    switch (object.form) {
    case Form::scalar: {
        const std::string scalars[] = {"\x08", "\x09", "\x10\x05", "\x80\x03", marked('\x23', bigEndian(0, 8))};
        return scalars[random() % std::size(scalars)];
    }
    case Form::asciiString:
        return static_cast<char>(0x50 | object.byteCount) + characters(object.byteCount, 1);
    case Form::utf16String:
        // The marker takes the number of units: six bytes give 0x63.
        return static_cast<char>(0x60 | object.byteCount / 2) + characters(object.byteCount / 2, 2);
    case Form::data:
        return static_cast<char>(0x40 | object.byteCount) + std::string(object.byteCount, 'd');
    case Form::array:
        return references(0xA0, object.references.size());
    case Form::dictionary:
        return references(0xD0, object.references.size() / 2);
    case Form::damaged:
        return "\x70";
    }
    return {};
}

// Mostly references to later objects, so that values are shared and chains run deep; now and then one to any object,
// which may close a loop, or to none.
std::vector<ShapedObject> randomShape(std::mt19937& random) {
    using Form = ShapedObject::Form;
    // Repeated entries act as weights: 3 of 11 draws give a dictionary, 3 an ASCII string and 2 an
    // array.
    const Form forms[] = {Form::scalar,     Form::asciiString, Form::asciiString, Form::utf16String, Form::data,
                          Form::array,      Form::array,       Form::dictionary,  Form::dictionary,  Form::dictionary,
                          Form::asciiString};
    std::vector<ShapedObject> objects(1 + random() % 12);
    auto reference = [&](std::size_t from) -> std::uint64_t {
        auto draw = random() % 20;
        // One draw in twenty yields the index just past the last object, a dangling reference.
        if (draw == 0) {
            return objects.size();
        }
        // The last object has no later one to refer to, and the remainder below would divide by
        // zero for it, so it takes any index. Otherwise, with five objects, a reference from
        // object 2 leads to 3 or 4.
        if (draw < 3 || from + 1 == objects.size()) {
            return random() % objects.size();
        }
        return from + 1 + random() % (objects.size() - from - 1);
    };
    for (std::size_t index = 0; index < objects.size(); ++index) {
        auto& object = objects[index];
        object.form = random() % 40 == 0 ? Form::damaged : forms[random() % std::size(forms)];
        switch (object.form) {
        case Form::asciiString:
        case Form::data:
            object.byteCount = random() % 5;
            // An empty string cannot hold a NUL, so the length is checked before the draw. Data
            // never gets the flag, as it cannot be a key in the first place.
            object.hasNul = object.form == Form::asciiString && object.byteCount > 0 && random() % 8 == 0;
            break;
        case Form::utf16String:
            // At least one unit, because an empty UTF-16 string is refused by the reader, while an
            // empty ASCII string or empty data is not. PlainWalk knows no such rule.
            object.byteCount = 2 * (1 + random() % 3);
            object.hasNul = random() % 4 == 0;
            break;
        case Form::array:
        case Form::dictionary: {
            // A dictionary gets an even number, from 0 to 6, so that its references split into as
            // many keys as values.
            auto count = (random() % 4) * (object.form == Form::dictionary ? 2 : 1);
            for (std::size_t position = 0; position < count; ++position) {
                object.references.push_back(reference(index));
            }
            break;
        }
        default:
            break;
        }
    }
    return objects;
}

// Bounds right at the size of the tree, one short of it, or far off, so that every bound is met exactly.
BinaryPropertyList::Limits limitsAround(std::size_t height, std::size_t nodeCount, std::size_t byteCount,
                                        std::mt19937& random) {
    // Half the draws keep the exact size, a quarter go one below and a quarter use 1000. A size of
    // zero stays zero, since one less would wrap around to a huge bound.
    auto around = [&](std::size_t size) -> std::size_t {
        switch (random() % 4) {
        case 0:
            return size == 0 ? 0 : size - 1;
        case 1:
            return 1000;
        default:
            return size;
        }
    };
    return {.maximumDepth = around(height), .maximumNodeCount = around(nodeCount), .maximumByteCount = around(byteCount)};
}

TEST(BinaryPropertyListTests, AdmitsExactlyWhatVisitingTheUnfoldedTreeAdmits) {
    // The fixed seed repeats the same lists on each run, so the round number in a failure is
    // enough to find its list again. Adding or moving a draw changes all rounds after it.
    std::mt19937 random(20240517);
    std::size_t admitted = 0;
    std::size_t refused = 0;
    for (int round = 0; round < 20000; ++round) {
        auto objects = randomShape(random);
        Layout layout;
        layout.topObject = random() % objects.size();
        for (const auto& object : objects) {
            layout.objects.push_back(encoded(object, random));
        }
        auto bytes = binaryPropertyList(layout);
        // A tree without loops cannot be deeper than its number of objects, at most 12, so this
        // depth bound refuses loops without refusing long chains. The walk serves to measure the
        // tree; its sizes are used only if it was admitted.
        PlainWalk sizing{objects, {.maximumDepth = 12, .maximumNodeCount = 1000, .maximumByteCount = 1000}};
        auto limits = sizing.admits(layout.topObject, 1, false)
                          ? limitsAround(sizing.height, sizing.nodeCount, sizing.byteCount, random)
                          : generous;
        // Starts from zero counts with the chosen limits, since the sizing walk has used up its
        // own. The answer may be a refusal even for a sound tree, when a bound was drawn one
        // short.
        auto expected = PlainWalk{objects, limits}.admits(layout.topObject, 1, false);
        ASSERT_EQ(admits(bytes, limits), expected) << "round " << round;
        ++(expected ? admitted : refused);
    }
    // Guards the generator: if nearly all lists fell on one side, agreement between the two checks
    // would show little. At least 8000 of the 20000 rounds are thus known to be split over both
    // verdicts.
    EXPECT_GT(admitted, 4000u);
    EXPECT_GT(refused, 4000u);
}

} // namespace
