/*
 * Checks that PropertyList::parse returns the values held in XML and binary property lists and
 * refuses input that is malformed, nested too deeply or too large. Ordinary documents come from
 * the Plist fixture and run once per format, while the extreme ones are put together by the
 * helpers here. Several tests also parse a helper's output at an accepted size, so that a refusal
 * points to the bound and not to a badly built document. The boundary cases take their sizes from
 * the constants of PropertyList and move with them.
 */
#include "Platform/PropertyList.hpp"

#include "Support/PropertyListFixture.hpp"
#include "Support/SanitizedBuild.hpp"

#include <gtest/gtest.h>

using fixture::Plist;
using fixture::PlistFormat;
using platform::PropertyList;

namespace {

// Arrays nested to the depth, each holding the next, with a text at the bottom.
Plist nested(std::size_t depth) {
    auto value = Plist::text("bottom");
    // The text counts as a level, so the loop starts at 1: a depth of 3 gives two arrays around
    // the text, and a depth of 1 the bare text.
    for (std::size_t level = 1; level < depth; ++level) {
        value = Plist::array({value});
    }
    return value;
}

std::string deepXML(std::size_t depth) {
    std::string text = R"(<?xml version="1.0" encoding="UTF-8"?><plist version="1.0">)";
    for (std::size_t level = 0; level < depth; ++level) {
        // The commented-out closing tag cancels the opening one for a count that takes comments
        // for markup, so such a count is back at zero after every level.
        text += "<array><!-- </array> -->";
    }
    for (std::size_t level = 0; level < depth; ++level) {
        text += "</array>";
    }
    return text + "</plist>";
}

// A binary property list of arrays, each holding the next, written out by hand.
std::string deepBinary(std::uint32_t depth) {
    std::string bytes = "bplist00";
    std::vector<std::uint32_t> offsets;
    auto appendBigEndian = [&](std::uint64_t value, int width) {
        for (int shift = (width - 1) * 8; shift >= 0; shift -= 8) {
            bytes += static_cast<char>((value >> shift) & 0xFF);
        }
    };
    for (std::uint32_t object = 0; object < depth; ++object) {
        // Taken before the object is written, so it is where the object starts: 8, 13, 18 and so
        // on, as each array but the last takes five bytes.
        offsets.push_back(static_cast<std::uint32_t>(bytes.size()));
        bool isLast = object + 1 == depth;
        // The high four bits mark an array and the low four hold its element count: 0xA1 has one
        // element, and the closing 0xA0 is empty and ends the chain.
        bytes += static_cast<char>(isLast ? 0xA0 : 0xA1);
        if (!isLast) {
            appendBigEndian(object + 1, 4);
        }
    }
    auto tableOffset = bytes.size();
    for (auto offset : offsets) {
        appendBigEndian(offset, 4);
    }
    // The trailer takes 32 bytes: six zeros, the width of an offset, the width of a reference,
    // then the number of objects, the top object and the start of the offset table. Both widths
    // must match the four bytes written for each offset and reference above.
    bytes += std::string(6, '\0');
    bytes += static_cast<char>(4);
    bytes += static_cast<char>(4);
    appendBigEndian(depth, 8);
    appendBigEndian(0, 8);
    appendBigEndian(tableOffset, 8);
    return bytes;
}

// A binary property list whose top-level array refers to one shared text from every element, written out by hand so
// that a million elements take a few megabytes.
std::string longBinaryArray(std::uint32_t count) {
    std::string bytes = "bplist00";
    auto appendBigEndian = [&](std::uint64_t value, int width) {
        for (int shift = (width - 1) * 8; shift >= 0; shift -= 8) {
            bytes += static_cast<char>((value >> shift) & 0xFF);
        }
    };
    std::uint64_t arrayOffset = bytes.size();
    // Low bits of 0xF say that the count follows as an integer object, and 0x12 announces an
    // integer of four bytes.
    bytes += static_cast<char>(0xAF);
    bytes += static_cast<char>(0x12);
    appendBigEndian(count, 4);
    // Each reference is a single byte naming object 1, the text, which is why the trailer gives a
    // reference width of 1.
    bytes += std::string(count, '\x01');
    std::uint64_t textOffset = bytes.size();
    // 0x51 is an ASCII text of one character. The escape stops before the `p`, which is no
    // hexadecimal digit.
    bytes += "\x51p";
    auto tableOffset = bytes.size();
    appendBigEndian(arrayOffset, 4);
    appendBigEndian(textOffset, 4);
    bytes += std::string(6, '\0');
    bytes += static_cast<char>(4);
    bytes += static_cast<char>(1);
    appendBigEndian(2, 8);
    appendBigEndian(0, 8);
    appendBigEndian(tableOffset, 8);
    return bytes;
}

// XML arrays nested to the depth, with markup around each level that a purely textual count of tags misreads.
struct HiddenNesting {
    const char* name;
    std::string prologue;
    // Inside the outermost array, before the nesting.
    std::string lead;
    std::string opening;
    std::string closing;
    // Follows the closed plist element, and can end a comment or instruction that a misled count
    // believes was opened before the nesting.
    std::string epilogue;
};

std::string hiddenNestingXML(const HiddenNesting& hiding, std::size_t depth) {
    std::string text = hiding.prologue + "<plist version=\"1.0\"><array>" + hiding.lead;
    for (std::size_t level = 0; level < depth; ++level) {
        text += hiding.opening;
    }
    for (std::size_t level = 0; level < depth; ++level) {
        text += hiding.closing;
    }
    return text + "</array></plist>" + hiding.epilogue;
}

class PropertyListTest : public testing::TestWithParam<PlistFormat> {};

} // namespace

TEST_P(PropertyListTest, ReadsEveryKindOfValue) {
    auto bytes = Plist::dictionary({
                                       {"text", Plist::text("Grüße")},
                                       {"negative", Plist::integer(-5)},
                                       {"real", Plist::real(0.25)},
                                       {"flag", Plist::boolean(true)},
                                       {"data", Plist::data(std::string("\0\x01", 2))},
                                       {"list", Plist::array({Plist::text("a"), Plist::integer(7)})},
                                   })
                     .serialized(GetParam());
    auto plist = PropertyList::parse(bytes);

    ASSERT_TRUE(plist);
    ASSERT_NE(plist->dictionary(), nullptr);
    EXPECT_EQ(*plist->member("text")->text(), "Grüße");
    EXPECT_EQ(plist->member("negative")->number(), -5);
    EXPECT_EQ(plist->member("real")->number(), 0.25);
    EXPECT_EQ(plist->member("flag")->boolean(), true);
    // The explicit length keeps the leading NUL, at which a string built from the bare literal
    // would end.
    EXPECT_EQ(std::get<PropertyList::Data>(plist->member("data")->value).bytes, std::string("\0\x01", 2));
    const auto* list = plist->member("list")->array();
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->size(), 2u);
    EXPECT_EQ(*(*list)[0].text(), "a");
    EXPECT_EQ((*list)[1].number(), 7);
    EXPECT_EQ(plist->member("missing"), nullptr);
    // Asking for a value as another kind gives an empty result, and looking up a member in an
    // array gives null.
    EXPECT_FALSE(plist->member("text")->number());
    EXPECT_EQ(plist->member("list")->member("a"), nullptr);
}

TEST_P(PropertyListTest, ReadsNestingUpToTheBoundAndRefusesDeeper) {
    EXPECT_TRUE(PropertyList::parse(nested(PropertyList::maximumDepth).serialized(GetParam())));
    EXPECT_FALSE(PropertyList::parse(nested(PropertyList::maximumDepth + 1).serialized(GetParam())));
}

INSTANTIATE_TEST_SUITE_P(BothFormats, PropertyListTest, testing::Values(PlistFormat::xml, PlistFormat::binary),
                         [](const auto& info) { return std::string(fixture::formatName(info.param)); });

TEST(PropertyList, RefusesNestingThatWouldExhaustTheParsersStack) {
    EXPECT_FALSE(PropertyList::parse(deepXML(100000)));
    EXPECT_FALSE(PropertyList::parse(deepBinary(100000)));
    // A shallow chain from the same helper is accepted, so the refusal above comes from the depth.
    EXPECT_TRUE(PropertyList::parse(deepBinary(8)));
}

TEST(PropertyList, RefusesNestingHiddenInMarkupThatTheParserSkips) {
    // The first case offers two closing tags in quotes for every opening one. The second hides the
    // nesting from a search for `?>` that starts after `<?`, as the next one is in the epilogue.
    // The last two put `>` in quotes: a scan that ends the tag there takes the `<!--` after it for
    // a comment running to the epilogue.
    const HiddenNesting cases[] = {
        {"closing tags in quoted attribute values", "", "", R"(<array a="</x></x>">)", "</array>", ""},
        {"an empty processing instruction", "<?>", "", "<array>", "</array>", "<!-- ?> -->"},
        {"a quoted document type", R"(<!DOCTYPE plist "><!--">)", "", "<array>", "</array>", "<!-- -->"},
        {"a quoted closing tag", "", R"(<array></array a="><!--">)", "<array>", "</array>", "<!-- -->"},
    };
    for (const auto& hiding : cases) {
        EXPECT_TRUE(PropertyList::parse(hiddenNestingXML(hiding, 3))) << hiding.name;
        // The outermost array adds a level, so this is just one past the bound.
        EXPECT_FALSE(PropertyList::parse(hiddenNestingXML(hiding, PropertyList::maximumDepth))) << hiding.name;
        EXPECT_FALSE(PropertyList::parse(hiddenNestingXML(hiding, 24000))) << hiding.name;
    }
}

TEST(PropertyList, ReadsAMillionElementsOfABinaryArray) {
    auto plist = PropertyList::parse(longBinaryArray(1000000));
    ASSERT_TRUE(plist);
    ASSERT_NE(plist->array(), nullptr);
    ASSERT_EQ(plist->array()->size(), 1000000u);
    EXPECT_EQ(*plist->array()->back().text(), "p");
}

TEST(PropertyList, RefusesBytesThatAreNoPropertyList) {
    // Nothing at all, text in neither format, a binary header with no trailer, and XML cut off
    // after a key without its value.
    for (std::string bytes : {std::string(), std::string("path = /tmp/a"), std::string("bplist00"),
                              std::string("<plist><dict><key>a</key>")}) {
        EXPECT_FALSE(PropertyList::parse(bytes)) << bytes;
    }
}

namespace {

// XML with the values in one array: `<true/>` is the shortest element there is.
std::string longXMLArray(std::size_t count) {
    std::string text = R"(<?xml version="1.0" encoding="UTF-8"?><plist version="1.0"><array>)";
    // Seven is the length of `<true/>`, so the loop appends without reallocating.
    text.reserve(text.size() + count * 7 + 20);
    for (std::size_t index = 0; index < count; ++index) {
        text += "<true/>";
    }
    return text + "</array></plist>";
}

} // namespace

// The XML parser grows a buffer a little at a time as it reads, and the sanitizers' allocators copy the buffer whole at
// each step, which takes minutes for a million values: under the sanitizers the XML list holds a tenth of them.
TEST(PropertyList, ReadsMoreValuesThanAMillionInEitherForm) {
    constexpr std::size_t count = 1'100'000;
    constexpr std::size_t xmlCount = fixture::isSanitizedBuild ? count / 10 : count;
    auto binary = PropertyList::parse(longBinaryArray(count));
    auto xml = PropertyList::parse(longXMLArray(xmlCount));
    ASSERT_TRUE(binary);
    ASSERT_TRUE(xml);
    EXPECT_EQ(binary->array()->size(), count);
    EXPECT_EQ(xml->array()->size(), xmlCount);
}

// The binary form stores two objects whatever its count, so its refusal shows that every reference
// to the shared text counts as a node.
TEST(PropertyList, RefusesMoreNodesThanTheBoundInEitherForm) {
    // The array itself is a node too.
    EXPECT_FALSE(PropertyList::parse(longBinaryArray(PropertyList::maximumNodeCount)));
    EXPECT_FALSE(PropertyList::parse(longXMLArray(PropertyList::maximumNodeCount)));
}

TEST(PropertyList, ReadsABinaryTextWholeWithTheNulCharactersInIt) {
    std::string text("page\0../../x", 12);
    std::string bytes = "bplist00";
    // The low four bits hold the length, here 12, giving 0x5C. A text of 15 or more would need a
    // separate count.
    bytes += static_cast<char>(0x50 | text.size());
    bytes += text;
    auto tableOffset = bytes.size();
    // The offset table has one entry of four bytes, 8, as the text directly follows the header.
    bytes += std::string(3, '\0') + static_cast<char>(8);
    bytes += std::string(6, '\0');
    bytes += static_cast<char>(4);
    bytes += static_cast<char>(1);
    bytes += std::string(7, '\0') + static_cast<char>(1);
    bytes += std::string(8, '\0');
    // The table starts at 8 + 1 + 12 = 21, which fits the last byte of the field.
    bytes += std::string(7, '\0') + static_cast<char>(tableOffset);
    auto plist = PropertyList::parse(bytes);
    ASSERT_TRUE(plist);
    ASSERT_NE(plist->text(), nullptr);
    // Comparing whole strings catches a text cut at the NUL, which would read as `page`.
    EXPECT_EQ(*plist->text(), text);
}
