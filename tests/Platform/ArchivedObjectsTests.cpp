/*
 * Checks that keyed archives of fonts, colours, paragraph styles, URLs and attributed strings are
 * turned into plain values, and that malformed ones give an empty result. Most tests assemble
 * objects in an ArchiveBuilder, which hands out a Uid for each object so that others can refer to
 * it, then serialise from a root and unarchive the bytes. A second group reads archives out of
 * real documents; its fixture loads them once and skips the tests when they are absent. The last
 * test covers the JSON form of archived values.
 */
#include "Platform/ArchivedObjects.hpp"
#include "Platform/Base64.hpp"
#include "Platform/Json/Coding.hpp"

#include "Platform/Support/ArchiveBuilder.hpp"
#include "Platform/Support/ArchiveTexts.hpp"
#include "Support/CorpusDocument.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <functional>
#include <map>
#include <set>
#include <type_traits>

namespace {

using namespace platform;
using PlatformTests::ArchiveBuilder;
using Uid = ArchiveBuilder::Uid;

// A class chain is listed from the object's own class up to its root class. This one matches none
// of the supported kinds: as a root it is refused, as an attribute it survives as an unknown
// object.
const std::vector<std::string> customClasses{"QVCustomAttribute", "NSObject"};

// Looks up an attribute and records a test failure if it is missing, without ending the test. The
// result is a reference, so the fallback value has to be static to outlive the call.
const ArchiveValue& attribute(const AttributedString::Run& run, const std::string& key) {
    static const ArchiveValue absent;
    auto found = run.attributes.find(key);
    if (found == run.attributes.end()) {
        ADD_FAILURE() << "no attribute " << key;
        return absent;
    }
    return found->second;
}

// Gives no name both when the attribute is not a font and when the font has no name. A missing
// attribute additionally counts as a failure through attribute().
std::optional<std::string> fontName(const AttributedString::Run& run) {
    auto descriptor = attribute(run, "MSAttributedStringFontAttribute").get<ArchivedFontDescriptor>();
    return descriptor ? descriptor->postscriptName : std::nullopt;
}

TEST(ArchivedObjectsTests, UnarchivesAFontDescriptor) {
    ArchiveBuilder builder;
    auto font = unarchiveFontDescriptor(builder.archive(builder.fontDescriptor("Menlo-Bold", 13)));
    ASSERT_TRUE(font);
    EXPECT_EQ(font->postscriptName, "Menlo-Bold");
    EXPECT_EQ(font->pointSize, 13);

    // A descriptor without its attributes dictionary is still a font: the name is absent and the
    // size is 0, rather than the whole result being empty.
    ArchiveBuilder bare;
    auto withoutAttributes = unarchiveFontDescriptor(bare.archive(bare.object({"NSFontDescriptor", "NSObject"}, {})));
    ASSERT_TRUE(withoutAttributes);
    EXPECT_EQ(withoutAttributes->postscriptName, std::nullopt);
    EXPECT_EQ(withoutAttributes->pointSize, 0);
}

TEST(ArchivedObjectsTests, UnarchivesColorsOfEachColorSpaceForm) {
    struct Case {
        std::string name;
        std::vector<ArchiveBuilder::Member> members;
        // Components not named in an expectation keep the defaults of ArchivedColor and are
        // compared too. The custom colour space case has 1 as its fourth component and names no
        // alpha, so it relies on a default alpha of 1.
        ArchivedColor expected;
    };
    // Appends a zero byte to the components, as a C string stored with its terminator would have.
    // The NSComponents data below goes without it, so both endings must be readable.
    auto text = [](std::string components) {
        components.push_back('\0');
        return ArchiveBuilder::data(components);
    };
    // The cases are functions, so the plist nodes of a case are created when the loop reaches it
    // and go straight to the builder of that turn.
    const std::vector<std::function<Case()>> cases = {
        [&] {
            return Case{"calibrated RGB",
                        {{"NSColorSpace", plist_new_uint(1)}, {"NSRGB", text("0.25 0.5 1")}},
                        {.colorSpaceModel = 1, .redComponent = 0.25, .greenComponent = 0.5, .blueComponent = 1}};
        },
        [&] {
            // Spaces 1 and 2 both report model 1. A fourth number is the alpha; with three, as in
            // the case before, alpha keeps its default.
            return Case{"device RGB with alpha",
                        {{"NSColorSpace", plist_new_uint(2)}, {"NSRGB", text("0.1 0.2 0.3 0.4")}},
                        {.colorSpaceModel = 1,
                         .redComponent = 0.1,
                         .greenComponent = 0.2,
                         .blueComponent = 0.3,
                         .alphaComponent = 0.4}};
        },
        // Beside a custom colour space the older key holds converted values; the colour's own are the components.
        [&] {
            return Case{"RGB in a custom colour space",
                        {{"NSColorSpace", plist_new_uint(1)},
                         {"NSRGB", text("0.002851771656 0.07072386146 0.1503258198")},
                         {"NSComponents", ArchiveBuilder::data("0 0.09411764706 0.2 1")}},
                        {.colorSpaceModel = 1, .greenComponent = 0.09411764706, .blueComponent = 0.2}};
        },
        [&] {
            // Spaces 3 and 4 report model 0, and here the second number is the alpha, since white
            // has a single component.
            return Case{"calibrated white",
                        {{"NSColorSpace", plist_new_uint(3)}, {"NSWhite", text("0.5 0.25")}},
                        {.colorSpaceModel = 0, .whiteComponent = 0.5, .alphaComponent = 0.25}};
        },
        [&] {
            // A white of 1.2 is kept as it is and not clamped to 1. With one number the alpha
            // stays at its default.
            return Case{"device white out of range",
                        {{"NSColorSpace", plist_new_uint(4)}, {"NSWhite", text("1.2")}},
                        {.colorSpaceModel = 0, .whiteComponent = 1.2}};
        },
        [&] {
            // A colour space outside these four is no error: the colour is returned with model -1
            // and default components, so callers have to look at the model before using them.
            return Case{"another colour space",
                        {{"NSColorSpace", plist_new_uint(5)}, {"NSCMYK", text("0 0 0 1")}},
                        {.colorSpaceModel = -1}};
        },
    };
    for (const auto& makeCase : cases) {
        auto testCase = makeCase();
        ArchiveBuilder builder;
        auto color = unarchiveColor(builder.archive(builder.object({"NSColor", "NSObject"}, testCase.members)));
        ASSERT_TRUE(color) << testCase.name;
        EXPECT_EQ(color->colorSpaceModel, testCase.expected.colorSpaceModel) << testCase.name;
        EXPECT_DOUBLE_EQ(color->whiteComponent, testCase.expected.whiteComponent) << testCase.name;
        EXPECT_DOUBLE_EQ(color->redComponent, testCase.expected.redComponent) << testCase.name;
        EXPECT_DOUBLE_EQ(color->greenComponent, testCase.expected.greenComponent) << testCase.name;
        EXPECT_DOUBLE_EQ(color->blueComponent, testCase.expected.blueComponent) << testCase.name;
        EXPECT_DOUBLE_EQ(color->alphaComponent, testCase.expected.alphaComponent) << testCase.name;
    }
}

// The conversion swaps 1 and 2 and passes other numbers through, including 7. The line height of
// 19 must be unaffected by it.
TEST(ArchivedObjectsTests, ReportsArchivedAlignmentsInThePlatformsNumbering) {
    struct Case {
        std::int64_t archived;
        std::int64_t reported;
    };
    // Archives number right 1 and center 2; the platform center 1 and right 2.
    const Case cases[] = {{0, 0}, {1, 2}, {2, 1}, {3, 3}, {4, 4}, {7, 7}};
    for (auto testCase : cases) {
        ArchiveBuilder builder;
        auto style = unarchiveParagraphStyle(builder.archive(builder.paragraphStyle(testCase.archived, 19)));
        ASSERT_TRUE(style) << testCase.archived;
        EXPECT_EQ(style->alignment, testCase.reported) << testCase.archived;
        EXPECT_EQ(style->minimumLineHeight, 19);
    }
}

TEST(ArchivedObjectsTests, UnarchivesParagraphStylesAndUrls) {
    // A style that archives neither member reads as alignment 4, not 0, with no minimum line
    // height.
    ArchiveBuilder plain;
    auto defaults = unarchiveParagraphStyle(plain.archive(plain.object({"NSParagraphStyle", "NSObject"}, {})));
    ASSERT_TRUE(defaults);
    EXPECT_EQ(defaults->alignment, 4);
    EXPECT_EQ(defaults->minimumLineHeight, 0);

    ArchiveBuilder absolute;
    auto url = unarchiveUrl(absolute.archive(absolute.url("https://example.com/a?b=c")));
    ASSERT_TRUE(url);
    EXPECT_EQ(url->absoluteString, "https://example.com/a?b=c");

    // The second argument is the base URL, itself an archived object. Its path /a/b/ ends in a
    // slash, so ".." removes b and the result is /a/c/d; with /a/b as the base it would be /c/d.
    ArchiveBuilder relative;
    auto resolved = unarchiveUrl(relative.archive(relative.url("../c/d", relative.url("https://example.com/a/b/"))));
    ASSERT_TRUE(resolved);
    EXPECT_EQ(resolved->absoluteString, "https://example.com/a/c/d");
}

// Encodes bytes as Base64 with padding, three bytes to four letters, so that tests can pass
// archives as text. The single byte 0x4D becomes the group 0x4D0000, whose first two sextets are
// 19 and 16, giving "TQ==".
std::string base64(const std::vector<std::uint8_t>& bytes) {
    static constexpr std::string_view alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string text;
    for (std::size_t start = 0; start < bytes.size(); start += 3) {
        std::uint32_t group = std::uint32_t(bytes[start]) << 16;
        // The last group may hold one or two bytes. Reading only those present avoids running past
        // the end, and the missing ones stay zero bits.
        auto present = std::min<std::size_t>(3, bytes.size() - start);
        for (std::size_t offset = 1; offset < present; ++offset) {
            group |= std::uint32_t(bytes[start + offset]) << (16 - 8 * offset);
        }
        for (std::size_t sextet = 0; sextet < 4; ++sextet) {
            // One byte spreads over two sextets, two bytes over three and three bytes over four,
            // hence "<=". The sextets beyond that become padding.
            text += sextet <= present ? alphabet[(group >> (18 - 6 * sextet)) & 0x3F] : '=';
        }
    }
    return text;
}

TEST(ArchivedObjectsTests, UnarchivesBase64TextsOnceForEachKindOfObject) {
    ArchiveBuilder colorArchive;
    // The explicit length 6 takes in the literal's terminating zero byte after the five characters
    // of "1 0 0".
    auto colorText = base64(colorArchive.archive(
        colorArchive.object({"NSColor", "NSObject"}, {{"NSColorSpace", plist_new_uint(1)},
                                                      {"NSRGB", ArchiveBuilder::data(std::string("1 0 0", 6))}})));
    ArchiveBuilder fontArchive;
    auto fontText = base64(fontArchive.archive(fontArchive.fontDescriptor("Menlo-Bold", 13)));

    // The second pass repeats the same questions, so a result remembered from the first must
    // belong to the text and the requested type together. If it were remembered by text alone, the
    // colour text could answer a request for a font. Refusals have to repeat as well.
    for (int pass = 0; pass < 2; ++pass) {
        auto color = unarchiveBase64<ArchivedColor>(colorText);
        ASSERT_TRUE(color) << "pass " << pass;
        EXPECT_EQ(color->redComponent, 1);
        EXPECT_EQ(color->greenComponent, 0);
        EXPECT_FALSE(unarchiveBase64<ArchivedFontDescriptor>(colorText)) << "a colour is no font, pass " << pass;
        auto font = unarchiveBase64<ArchivedFontDescriptor>(fontText);
        ASSERT_TRUE(font) << "pass " << pass;
        EXPECT_EQ(font->postscriptName, "Menlo-Bold");
        EXPECT_FALSE(unarchiveBase64<ArchivedColor>(fontText)) << "a font is no colour, pass " << pass;
        EXPECT_FALSE(unarchiveBase64<ArchivedColor>("not Base64")) << "pass " << pass;
    }
}

// Every reader of one archived text is handed the same unarchived string, which no reader can change.
TEST(ArchivedObjectsTests, SharesTheAttributedStringOfOneTextAmongItsReaders) {
    ArchiveBuilder builder;
    auto attributes = builder.attributes({{"MSAttributedStringFontAttribute", builder.fontDescriptor("Menlo", 12)}});
    auto text = base64(builder.archive(builder.attributedString("Shared", attributes)));

    auto first = unarchiveSharedAttributedString(text);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->string, "Shared");
    ASSERT_EQ(first->runs.size(), 1u);
    EXPECT_EQ(first->runs[0].range, (Range{0, 6}));
    // Comparing shared pointers compares addresses, so this demands the very same object and not
    // merely an equal string.
    EXPECT_EQ(unarchiveSharedAttributedString(text), first);
    static_assert(std::is_same_v<decltype(first), std::shared_ptr<const AttributedString>>);

    EXPECT_FALSE(unarchiveSharedAttributedString("not Base64"));
    ArchiveBuilder fontArchive;
    EXPECT_FALSE(unarchiveSharedAttributedString(base64(fontArchive.archive(fontArchive.fontDescriptor("Menlo", 1)))))
        << "a font is no attributed string";
}

// Offers each reader its own archive, the archives of the four other kinds, and two that no reader
// may take. The attributed string's root is an NSMutableAttributedString, which covers the
// subclass half of the rule; the other roots are built from the builder's own helpers.
TEST(ArchivedObjectsTests, AcceptsOnlyARootOfTheRequestedClassOrASubclass) {
    ArchiveBuilder builder;
    struct Case {
        std::string name;
        std::function<bool(const std::vector<std::uint8_t>&)> unarchives;
        std::vector<std::uint8_t> accepted;
    };
    const Case cases[] = {
        {"font descriptor", [](const auto& bytes) { return unarchiveFontDescriptor(bytes).has_value(); },
         builder.archive(builder.fontDescriptor("Menlo", 12))},
        {"colour", [](const auto& bytes) { return unarchiveColor(bytes).has_value(); },
         builder.archive(builder.rgbColor("0 0 0"))},
        {"paragraph style", [](const auto& bytes) { return unarchiveParagraphStyle(bytes).has_value(); },
         builder.archive(builder.paragraphStyle(0, 0))},
        {"URL", [](const auto& bytes) { return unarchiveUrl(bytes).has_value(); },
         builder.archive(builder.url("https://example.com"))},
        {"attributed string", [](const auto& bytes) { return unarchiveAttributedString(bytes).has_value(); },
         builder.archive(builder.object({"NSMutableAttributedString", "NSAttributedString", "NSObject"},
                                        {{"NSString", ArchiveBuilder::reference(builder.string("a"))}}))},
    };
    // The first root is a plain string whose text happens to be a class name, which must not pass
    // for the class. The second is an object of an unsupported class.
    std::vector<std::vector<std::uint8_t>> refusedByAll = {builder.archive(builder.string("NSColor")),
                                                           builder.archive(builder.object(customClasses, {}))};
    for (const auto& testCase : cases) {
        EXPECT_TRUE(testCase.unarchives(testCase.accepted)) << testCase.name;
        for (const auto& other : cases) {
            // The cases live in one array, so comparing addresses tells whether both loops stand
            // at the same case.
            if (&other != &testCase) {
                EXPECT_FALSE(testCase.unarchives(other.accepted)) << testCase.name << " from " << other.name;
            }
        }
        for (const auto& refused : refusedByAll) {
            EXPECT_FALSE(testCase.unarchives(refused)) << testCase.name;
        }
    }
}

TEST(ArchivedObjectsTests, RefusesMalformedPlatformObjects) {
    struct Case {
        std::string name;
        // The archive is made by a function that receives the builder, because nested objects must
        // be added to the same builder as the root that refers to them.
        std::function<std::vector<std::uint8_t>(ArchiveBuilder&)> archive;
        std::function<bool(const std::vector<std::uint8_t>&)> unarchives;
    };
    // Returns a function that builds a colour from the given members. It is mutable because it
    // moves its captured members into the builder, so it can be called just once; the loop below
    // does so.
    auto color = [](std::vector<ArchiveBuilder::Member> members) {
        return [members](ArchiveBuilder& builder) mutable {
            return builder.archive(builder.object({"NSColor", "NSObject"}, std::move(members)));
        };
    };
    auto isColor = [](const auto& bytes) { return unarchiveColor(bytes).has_value(); };
    auto isFont = [](const auto& bytes) { return unarchiveFontDescriptor(bytes).has_value(); };
    const std::vector<std::function<Case()>> cases = {
        [&] {
            return Case{"colour without a colour space", color({{"NSRGB", ArchiveBuilder::data("0 0 0")}}), isColor};
        },
        [&] {
            return Case{"RGB colour without components", color({{"NSColorSpace", plist_new_uint(1)}}), isColor};
        },
        [&] {
            // Together with the next case this bounds the number of RGB components: three or four
            // are accepted, two and five are refused.
            return Case{"RGB colour with two components",
                        color({{"NSColorSpace", plist_new_uint(1)}, {"NSRGB", ArchiveBuilder::data("0 0")}}), isColor};
        },
        [&] {
            return Case{"RGB colour with five components",
                        color({{"NSColorSpace", plist_new_uint(1)}, {"NSRGB", ArchiveBuilder::data("0 0 0 1 1")}}),
                        isColor};
        },
        [&] {
            return Case{"RGB colour with a word",
                        color({{"NSColorSpace", plist_new_uint(1)}, {"NSRGB", ArchiveBuilder::data("0 red 0")}}),
                        isColor};
        },
        [&] {
            // The number 1 written as text is refused, although the same value as an integer would
            // select RGB.
            return Case{"colour space as text",
                        color({{"NSColorSpace", plist_new_string("1")}, {"NSRGB", ArchiveBuilder::data("0 0 0")}}),
                        isColor};
        },
        [&] {
            return Case{"font attributes that are no dictionary",
                        [](ArchiveBuilder& builder) {
                            return builder.archive(builder.object(
                                {"NSFontDescriptor", "NSObject"},
                                {{"NSFontDescriptorAttributes", ArchiveBuilder::reference(builder.string("Menlo"))}}));
                        },
                        isFont};
        },
        [&] {
            // A missing name is allowed, as the bare descriptor above shows, but a name of the
            // wrong type refuses the whole font.
            return Case{
                "font name that is no text",
                [](ArchiveBuilder& builder) {
                    auto attributes = builder.attributes({{"NSFontNameAttribute", builder.add(plist_new_uint(1))}});
                    return builder.archive(
                        builder.object({"NSFontDescriptor", "NSObject"},
                                       {{"NSFontDescriptorAttributes", ArchiveBuilder::reference(attributes)}}));
                },
                isFont};
        },
        [&] {
            return Case{"paragraph alignment as text",
                        [](ArchiveBuilder& builder) {
                            return builder.archive(builder.object({"NSParagraphStyle", "NSObject"},
                                                                  {{"NSAlignment", plist_new_string("2")}}));
                        },
                        [](const auto& bytes) { return unarchiveParagraphStyle(bytes).has_value(); }};
        },
        [&] {
            return Case{"URL without its text",
                        [](ArchiveBuilder& builder) {
                            return builder.archive(builder.object({"NSURL", "NSObject"}, {}));
                        },
                        [](const auto& bytes) { return unarchiveUrl(bytes).has_value(); }};
        },
        [&] {
            // The colour names an RGB space but has no components. Damage in one attribute refuses
            // the whole attributed string instead of dropping that attribute.
            return Case{
                "attributed string with a damaged colour in a run",
                [](ArchiveBuilder& builder) {
                    auto damaged = builder.object({"NSColor", "NSObject"}, {{"NSColorSpace", plist_new_uint(1)}});
                    return builder.archive(builder.attributedString("a", builder.attributes({{"NSColor", damaged}})));
                },
                [](const auto& bytes) { return unarchiveAttributedString(bytes).has_value(); }};
        },
    };
    for (const auto& makeCase : cases) {
        auto testCase = makeCase();
        ArchiveBuilder builder;
        EXPECT_FALSE(testCase.unarchives(testCase.archive(builder))) << testCase.name;
    }
}

// "a😀b👍🏽c" and a long tail: one UTF-16 unit per letter, two for 😀, four for 👍🏽.
const std::string emojiText = "a\U0001F600b\U0001F44D\U0001F3FDc" + std::string(200, 'x');

// Supplies the objects shared by the tests of styled emoji text: two attribute dictionaries and
// the builder that holds them. Members are initialised in declaration order, so the builder must
// stay first and the fonts ahead of the dictionaries that refer to them. Tests must build their
// root in this same builder, since the Uids mean nothing in another.
struct EmojiArchive {
    ArchiveBuilder builder;
    Uid menlo = builder.fontDescriptor("Menlo-Regular", 12);
    Uid emoji = builder.fontDescriptor("AppleColorEmoji", 12);
    // Index 0 in the run lists. It mixes archived objects with plain numbers: the kerning is a
    // real and the text transform an integer, and they are read back as different types.
    Uid plainAttributes =
        builder.attributes({{"MSAttributedStringFontAttribute", menlo},
                            {"NSColor", builder.rgbColor("0.5 0.25 0")},
                            {"NSParagraphStyle", builder.paragraphStyle(1, 16)}, // right
                            {"NSKern", builder.add(plist_new_real(-0.5))},
                            {"MSAttributedStringTextTransformAttribute", builder.add(plist_new_uint(1))}});
    // Index 1 in the run lists. Besides a font and a link it holds an object of an unsupported
    // class and a dictionary with a list inside, so that unknown and nested values pass through a
    // run.
    Uid emojiAttributes = builder.attributes(
        {{"MSAttributedStringFontAttribute", emoji},
         {"link", builder.url("https://example.com")},
         {"custom", builder.object(customClasses, {})},
         {"nested",
          builder.attributes({{"list", builder.array({builder.string("x"), builder.add(plist_new_bool(1))})}})}});
};

TEST(ArchivedObjectsTests, UnarchivesRunsWhoseUtf16LengthsAddUp) {
    EmojiArchive archive;
    auto& builder = archive.builder;
    // Each pair is a length in UTF-16 units and an index into the dictionaries. The lengths follow
    // the characters: 1 for a, 2 for the first emoji, 1 for b, 4 for the second with its skin
    // tone, then 201 for c and the 200 letters of the tail. They add up to 209, the length of the
    // text.
    auto root = builder.attributedString(emojiText, {archive.plainAttributes, archive.emojiAttributes},
                                         {{1, 0}, {2, 1}, {1, 0}, {4, 1}, {201, 0}});
    auto text = unarchiveAttributedString(builder.archive(root));
    ASSERT_TRUE(text);
    EXPECT_EQ(text->string, emojiText);
    ASSERT_EQ(text->runs.size(), 5u);
    // Ranges are a location and a length, and a location is the sum of the lengths before it: the
    // last starts at 1 + 2 + 1 + 4 = 8. Counting bytes or code points would give other numbers.
    const Range expectedRanges[] = {{0, 1}, {1, 2}, {3, 1}, {4, 4}, {8, 201}};
    const char* expectedFonts[] = {"Menlo-Regular", "AppleColorEmoji", "Menlo-Regular", "AppleColorEmoji",
                                   "Menlo-Regular"};
    for (std::size_t index = 0; index < text->runs.size(); ++index) {
        EXPECT_EQ(text->runs[index].range, expectedRanges[index]) << index;
        EXPECT_EQ(fontName(text->runs[index]), expectedFonts[index]) << index;
    }

    const auto& plain = text->runs.front();
    auto color = attribute(plain, "NSColor").get<ArchivedColor>();
    ASSERT_TRUE(color);
    EXPECT_EQ(color->colorSpaceModel, 1);
    EXPECT_EQ(color->greenComponent, 0.25);
    auto paragraph = attribute(plain, "NSParagraphStyle").get<ArchivedParagraphStyle>();
    ASSERT_TRUE(paragraph);
    // The style was archived with alignment 1, which comes out as 2 in the platform's numbering,
    // also when the style is nested in a run.
    EXPECT_EQ(paragraph->alignment, 2);
    EXPECT_EQ(paragraph->minimumLineHeight, 16);
    EXPECT_EQ(*attribute(plain, "NSKern").get<double>(), -0.5);
    EXPECT_EQ(*attribute(plain, "MSAttributedStringTextTransformAttribute").get<std::int64_t>(), 1);

    const auto& emoji = text->runs[1];
    EXPECT_EQ(attribute(emoji, "link").get<ArchivedUrl>()->absoluteString, "https://example.com");
    // An object of an unsupported class does not refuse the string; it is kept with its class name
    // alone to identify it.
    EXPECT_EQ(attribute(emoji, "custom").get<ArchivedUnknownObject>()->className, "QVCustomAttribute");
    auto nested = attribute(emoji, "nested").dictionary();
    ASSERT_TRUE(nested);
    auto list = nested->at("list").array();
    ASSERT_TRUE(list);
    ASSERT_EQ(list->size(), 2u);
    EXPECT_EQ(*list->at(0).get<std::string>(), "x");
    EXPECT_EQ(*list->at(1).get<bool>(), true);
}

TEST(ArchivedObjectsTests, JoinsNeighbouringRunsOfOneDictionaryAndSkipsEmptyOnes) {
    EmojiArchive archive;
    auto& builder = archive.builder;
    // The empty runs {0, 1} and {0, 0} vanish. The second one stands between two runs of
    // dictionary 1 and must not keep them apart, so 2 + 1 + 4 units join into one run of length 7
    // starting at 1.
    auto root = builder.attributedString(emojiText, {archive.plainAttributes, archive.emojiAttributes},
                                         {{1, 0}, {0, 1}, {2, 1}, {1, 1}, {0, 0}, {4, 1}, {201, 0}});
    auto text = unarchiveAttributedString(builder.archive(root));
    ASSERT_TRUE(text);
    ASSERT_EQ(text->runs.size(), 3u);
    EXPECT_EQ(text->runs[0].range, (Range{0, 1}));
    EXPECT_EQ(text->runs[1].range, (Range{1, 7}));
    EXPECT_EQ(text->runs[2].range, (Range{8, 201}));
}

TEST(ArchivedObjectsTests, UnarchivesEmptyAndUnstyledStrings) {
    ArchiveBuilder builder;
    auto attributes = builder.attributes({{"MSAttributedStringFontAttribute", builder.fontDescriptor("Menlo", 12)}});
    // An empty text has no units to cover, so it yields no runs even though a dictionary is given.
    // The archive form with a run table, tested next, must agree with this one.
    auto emptySingle = unarchiveAttributedString(builder.archive(builder.attributedString("", attributes)));
    ASSERT_TRUE(emptySingle);
    EXPECT_EQ(emptySingle->string, "");
    EXPECT_TRUE(emptySingle->runs.empty());

    auto emptyTable = unarchiveAttributedString(builder.archive(builder.attributedString("", {attributes}, {})));
    ASSERT_TRUE(emptyTable);
    EXPECT_TRUE(emptyTable->runs.empty());

    // Text without attributes still gets one run over its whole length, with an empty dictionary.
    // Code walking the runs therefore reaches all of the text, and only an empty text has no runs.
    auto unstyled = unarchiveAttributedString(builder.archive(builder.object(
        {"NSAttributedString", "NSObject"}, {{"NSString", ArchiveBuilder::reference(builder.string("plain"))}})));
    ASSERT_TRUE(unstyled);
    ASSERT_EQ(unstyled->runs.size(), 1u);
    EXPECT_EQ(unstyled->runs[0].range, (Range{0, 5}));
    EXPECT_TRUE(unstyled->runs[0].attributes.empty());
}

TEST(ArchivedObjectsTests, RefusesRunTablesThatDoNotFitTheText) {
    struct Case {
        std::string name;
        std::vector<ArchiveBuilder::Run> runs;
        // If not empty, these bytes replace the run table that the builder would write, for tables
        // that cannot be expressed as a list of runs.
        std::string rawTable;
    };
    // The text has 209 units; the first two tables add up to 208 and 210. The third adds up to 209
    // but names dictionary 2 where only 0 and 1 exist, so the index alone is at fault. The raw
    // tables break off within a pair, break off within a number, or hold a number too large for 64
    // bits.
    const Case cases[] = {
        {"runs shorter than the text", {{1, 0}, {2, 1}, {1, 0}, {4, 1}, {200, 0}}, {}},
        {"runs longer than the text", {{1, 0}, {2, 1}, {1, 0}, {4, 1}, {202, 0}}, {}},
        {"dictionary index out of range", {{1, 0}, {2, 2}, {206, 0}}, {}},
        {"length without an index", {}, "\x05"},
        {"number cut short", {}, std::string("\x80", 1)},
        {"number beyond 64 bits", {}, std::string(11, '\xFF') + '\x01'},
    };
    for (const auto& testCase : cases) {
        EmojiArchive archive;
        auto& builder = archive.builder;
        auto root =
            builder.attributedString(emojiText, {archive.plainAttributes, archive.emojiAttributes}, testCase.runs);
        // The string is built normally first, and its table member is then pointed at a data
        // object with the raw bytes. This must happen before archive() serialises the builder.
        if (!testCase.rawTable.empty()) {
            auto table =
                builder.object({"NSData", "NSObject"}, {{"NS.bytes", ArchiveBuilder::data(testCase.rawTable)}});
            builder.setMember(root, "NSAttributeInfo", ArchiveBuilder::reference(table));
        }
        EXPECT_FALSE(unarchiveAttributedString(builder.archive(root))) << testCase.name;
    }
}

TEST(ArchivedObjectsTests, RefusesAttributesOfTheWrongShape) {
    struct Case {
        std::string name;
        std::function<Uid(ArchiveBuilder&)> root;
    };
    // The cases cover both archive forms: one dictionary for the whole text, and a list of
    // dictionaries with a run table. Each case spoils a single part.
    const Case cases[] = {
        {"no text",
         [](ArchiveBuilder& builder) {
             return builder.object({"NSAttributedString", "NSObject"}, {});
         }},
        {"text that is a number",
         [](ArchiveBuilder& builder) {
             return builder.object({"NSAttributedString", "NSObject"},
                                   {{"NSString", ArchiveBuilder::reference(builder.add(plist_new_uint(3)))}});
         }},
        {"single attributes that are a list",
         [](ArchiveBuilder& builder) { return builder.attributedString("a", builder.array({})); }},
        {"listed attributes that are a string",
         [](ArchiveBuilder& builder) {
             return builder.attributedString("a", {builder.string("x")}, {{1, 0}});
         }},
        {"run table that is a string",
         [](ArchiveBuilder& builder) {
             // Starts from a well-formed string and swaps one member, so the refusal can be put
             // down to that member.
             auto root = builder.attributedString("a", {builder.attributes({})}, {{1, 0}});
             builder.setMember(root, "NSAttributeInfo", ArchiveBuilder::reference(builder.string("x")));
             return root;
         }},
        {"run table without attribute list",
         [](ArchiveBuilder& builder) {
             auto root = builder.attributedString("a", {builder.attributes({})}, {{1, 0}});
             // The run table stays while the list it indexes becomes null. The table's index 0
             // then refers to nothing, and the string is refused instead of being read as
             // unstyled.
             builder.setMember(root, "NSAttributes", ArchiveBuilder::reference(ArchiveBuilder::null));
             return root;
         }},
    };
    for (const auto& testCase : cases) {
        ArchiveBuilder builder;
        EXPECT_FALSE(unarchiveAttributedString(builder.archive(testCase.root(builder)))) << testCase.name;
    }
}

// Whatever a damaged byte does to an archive, reading it ends, and what it yields is consistent.
TEST(ArchivedObjectsTests, SurvivesEverySingleByteDamage) {
    EmojiArchive archive;
    auto& builder = archive.builder;
    auto bytes = builder.archive(builder.attributedString(emojiText, {archive.plainAttributes, archive.emojiAttributes},
                                                          {{1, 0}, {2, 1}, {1, 0}, {4, 1}, {201, 0}}));
    // The undamaged archive has to be readable; otherwise the loop could pass with refusals alone
    // and prove nothing.
    ASSERT_TRUE(unarchiveAttributedString(bytes));
    for (std::size_t position = 0; position < bytes.size(); ++position) {
        // The masks flip the lowest bit, a middle bit, the highest bit and the whole byte, so that
        // numbers, type markers and offsets are changed both slightly and grossly.
        for (std::uint8_t mask : {0x01, 0x10, 0x80, 0xFF}) {
            // A new copy for each try keeps the damage to one byte; the changes never add up.
            auto damaged = bytes;
            damaged[position] ^= mask;
            auto text = unarchiveAttributedString(damaged);
            // A refusal is a proper outcome, and so is a text when the damage hit something
            // harmless, such as a letter.
            if (!text) {
                continue;
            }
            // The runs that come back must start at 0 and follow one another without gap or
            // overlap, so each begins where the one before it ended.
            std::int64_t end = 0;
            for (const auto& run : text->runs) {
                EXPECT_EQ(run.range.location, end) << position;
                end = run.range.upperBound();
            }
        }
    }
}

// The archives of real documents written by Sketch 43.2 and 48.2, the versions that archive their text.
const char* const archivingCorpusDocuments[] = {"StackExchange_Stacks-Icons_icons-sketch43.sketch",
                                                "priceline_design-system-sketch_PricelineOne.sketch"};

// Collects the archived texts from the JSON files of both documents. If one document is absent the
// result is empty, even if the other was already read, because the tests below expect exact totals
// over the two.
std::vector<PlatformTests::ArchiveText> corpusArchiveTexts() {
    std::vector<PlatformTests::ArchiveText> found;
    for (const auto* name : archivingCorpusDocuments) {
        auto path = testsupport::corpusDocument(name);
        if (path.empty()) {
            return {};
        }
        testsupport::UnzippedDocument document(path);
        EXPECT_TRUE(document.isUnzipped()) << path;
        for (const auto& file : document.jsonFiles()) {
            auto texts = PlatformTests::archiveTexts(file);
            found.insert(found.end(), texts.begin(), texts.end());
        }
    }
    return found;
}

// Decodes the Base64 text of an archive into a buffer sized beforehand. Text that cannot be
// decoded is recorded as a failure naming the key that held it, and the test goes on with the
// buffer as it is.
std::vector<std::uint8_t> decoded(const PlatformTests::ArchiveText& archive) {
    std::vector<std::uint8_t> bytes(decodedBase64Size(archive.base64).value_or(0));
    EXPECT_TRUE(decodedBase64Size(archive.base64) && decodeBase64(archive.base64, bytes)) << archive.holderKey;
    return bytes;
}

// Counts UTF-16 units directly from valid UTF-8. Bytes of the form 10xxxxxx continue a character
// and add nothing, other bytes start one and add 1, and a lead byte from 0xF0 on adds another 1
// for the surrogate pair. The bytes 61 F0 9F 98 80, a letter and an emoji, give 1 + 2 = 3. The
// bytes must be unsigned, as a negative char would never reach 0xF0.
std::int64_t utf16Length(const std::string& text) {
    std::int64_t length = 0;
    for (unsigned char byte : text) {
        length += (byte & 0xC0) != 0x80 ? 1 : 0;
        length += byte >= 0xF0 ? 1 : 0;
    }
    return length;
}

using Rgba = std::array<double, 4>;

// Sketch 48 writes some run colours as a plain dictionary of their components instead of an archived colour.
std::optional<Rgba> dictionaryColor(const AttributedString::Run& run) {
    // A run without this attribute is ordinary and gives nothing. Once the attribute is there, it
    // must be a dictionary with four real components.
    auto found = run.attributes.find("MSAttributedStringColorDictionaryAttribute");
    if (found == run.attributes.end()) {
        return std::nullopt;
    }
    auto components = found->second.dictionary();
    EXPECT_TRUE(components);
    Rgba rgba{};
    const char* names[] = {"red", "green", "blue", "alpha"};
    // The test for components in the condition keeps the loop from running when the attribute is
    // no dictionary, which EXPECT_TRUE records without stopping.
    for (std::size_t index = 0; components && index < rgba.size(); ++index) {
        auto component = components->contains(names[index]) ? components->at(names[index]).get<double>() : nullptr;
        EXPECT_TRUE(component) << names[index];
        // A missing component becomes -1 so that it cannot pass for a true 0 in the later
        // comparison.
        rgba[index] = component ? *component : -1;
    }
    return rgba;
}

// Compares component by component with an absolute tolerance, because decimal text may be rounded:
// 0.09411764706 for 24/255 is off by about 1.2e-12 and passes, while a step of 1/255 is far
// outside.
bool nearlyEqual(const Rgba& first, const Rgba& second) {
    return std::ranges::equal(first, second, [](double a, double b) { return std::abs(a - b) < 1e-9; });
}

// Shares one reading of the documents among the tests that need them. GoogleTest calls
// SetUpTestSuite before the first of them and SetUp before each, so unzipping and parsing are not
// repeated for every test.
class ArchivedObjectsCorpusTests : public ::testing::Test {
protected:
    static void SetUpTestSuite() { archives_ = corpusArchiveTexts(); }
    static void TearDownTestSuite() { archives_.clear(); }

    void SetUp() override {
        if (archives_.empty()) {
            // Skipping in SetUp keeps the test body from running, so the exact totals are not
            // compared with an empty list.
            GTEST_SKIP() << "The outside corpus of Sketch 43 and 48 documents is absent from " << QUARVEL_CORPUS_DIR;
        }
    }

    // Shared by the tests of this suite, which only read it; a test that changed it would affect
    // those after it.
    static inline std::vector<PlatformTests::ArchiveText> archives_;
};

TEST_F(ArchivedObjectsCorpusTests, EveryArchivedTextHasItsTextAndRunsWithNamedFonts) {
    // The attribute names that Sketch 43 and 48 write into the runs of archived texts.
    const std::set<std::string> knownKeys{"MSAttributedStringFontAttribute",
                                          "NSColor",
                                          "MSAttributedStringColorDictionaryAttribute",
                                          "NSParagraphStyle",
                                          "NSKern",
                                          "MSAttributedStringTextTransformAttribute"};
    std::size_t texts = 0;
    for (const auto& archive : archives_) {
        if (archive.holderKey != "archivedAttributedString") {
            continue;
        }
        ++texts;
        auto text = unarchiveAttributedString(decoded(archive));
        ASSERT_TRUE(text) << archive.base64;
        EXPECT_FALSE(text->string.empty());
        ASSERT_FALSE(text->runs.empty()) << text->string;
        // The last run must end exactly at the length of the text, counted independently of the
        // unarchiver.
        EXPECT_EQ(text->runs.back().range.upperBound(), utf16Length(text->string)) << text->string;
        for (const auto& run : text->runs) {
            EXPECT_TRUE(fontName(run).has_value()) << text->string;
            for (const auto& [key, value] : run.attributes) {
                // An attribute name outside the set fails the test, which brings unexpected
                // attributes to notice instead of passing over them.
                EXPECT_TRUE(knownKeys.contains(key)) << key;
            }
            if (auto color = run.attributes.find("NSColor"); color != run.attributes.end()) {
                ASSERT_TRUE(color->second.get<ArchivedColor>());
                EXPECT_EQ(color->second.get<ArchivedColor>()->colorSpaceModel, 1);
            }
        }
    }
    // The exact total guards the loop: if the collection of archives found fewer texts, the checks
    // above would still pass on those that remain.
    EXPECT_EQ(texts, 156u);
}

TEST_F(ArchivedObjectsCorpusTests, TheMultiRunTextHasItsRealRuns) {
    for (const auto& archive : archives_) {
        if (archive.holderKey != "archivedAttributedString") {
            continue;
        }
        auto text = unarchiveAttributedString(decoded(archive));
        // The text is recognised by its opening words. Archives that do not unarchive are passed
        // over here, since the test before this one already fails on them.
        if (!text || !text->string.starts_with("- General shapes are around 16px")) {
            continue;
        }
        ASSERT_EQ(text->runs.size(), 4u);
        // The ranges join up: 0 + 560 = 560, 560 + 6 = 566, 566 + 350 = 916, and the last ends at
        // 918.
        const Range ranges[] = {{0, 560}, {560, 6}, {566, 350}, {916, 2}};
        const char* fonts[] = {"Menlo-Regular", "Menlo-Italic", "Menlo-Regular", "AppleColorEmoji"};
        for (std::size_t index = 0; index < 4; ++index) {
            EXPECT_EQ(text->runs[index].range, ranges[index]);
            EXPECT_EQ(fontName(text->runs[index]), fonts[index]);
        }
        // Stops at the first match, so the failure below is reached only when no archive held the
        // text.
        return;
    }
    ADD_FAILURE() << "the text with four runs was not found";
}

TEST_F(ArchivedObjectsCorpusTests, EveryArchivedAttributeOfTheTextStylesUnarchives) {
    std::size_t fonts = 0;
    std::size_t colors = 0;
    std::size_t paragraphs = 0;
    for (const auto& archive : archives_) {
        if (archive.holderKey == "MSAttributedStringFontAttribute") {
            ++fonts;
            auto font = unarchiveFontDescriptor(decoded(archive));
            ASSERT_TRUE(font);
            EXPECT_TRUE(font->postscriptName.has_value());
            EXPECT_GT(font->pointSize, 0);
        } else if (archive.holderKey == "NSColor") {
            ++colors;
            auto color = unarchiveColor(decoded(archive));
            ASSERT_TRUE(color);
            EXPECT_EQ(color->colorSpaceModel, 1);
        } else if (archive.holderKey == "NSParagraphStyle") {
            ++paragraphs;
            EXPECT_TRUE(unarchiveParagraphStyle(decoded(archive)));
        } else {
            // The remaining archives must be attributed strings, so a holder key not handled above
            // is reported rather than silently ignored.
            EXPECT_EQ(archive.holderKey, "archivedAttributedString");
        }
    }
    // Fixed totals show that none of the three branches was skipped or starved of archives.
    EXPECT_EQ(fonts, 289u);
    EXPECT_EQ(colors, 275u);
    EXPECT_EQ(paragraphs, 289u);
}

// A text layer of Sketch 48 whose runs hold plain colour dictionaries also archives its colour in its style: the
// dictionaries agree with the archived colour's components in its own colour space, not with the converted ones
// stored beside them.
TEST_F(ArchivedObjectsCorpusTests, ColorDictionariesOfRunsAgreeWithTheLayersArchivedColor) {
    // The style colours are gathered in a first pass over the archives, so the comparison does not
    // depend on whether a layer's style or its text comes first.
    std::map<std::string, Rgba> styleColors;
    for (const auto& archive : archives_) {
        // Colours without a text layer are left out. Stored under the empty identifier, they would
        // be matched with archived texts that have no layer either.
        if (archive.holderKey == "NSColor" && !archive.textLayerIdentifier.empty()) {
            auto color = unarchiveColor(decoded(archive));
            ASSERT_TRUE(color);
            styleColors[archive.textLayerIdentifier] = {color->redComponent, color->greenComponent,
                                                        color->blueComponent, color->alphaComponent};
        }
    }
    std::size_t pairs = 0;
    for (const auto& archive : archives_) {
        auto styleColor = styleColors.find(archive.textLayerIdentifier);
        if (archive.holderKey != "archivedAttributedString" || styleColor == styleColors.end()) {
            continue;
        }
        auto text = unarchiveAttributedString(decoded(archive));
        ASSERT_TRUE(text);
        for (const auto& run : text->runs) {
            if (auto color = dictionaryColor(run)) {
                // Counts the comparisons made. Runs without a colour dictionary are passed over,
                // so without the final check the test could succeed without comparing anything.
                ++pairs;
                EXPECT_TRUE(nearlyEqual(*color, styleColor->second)) << text->string;
            }
        }
    }
    EXPECT_GT(pairs, 0u);
}

// Sketch 48 names its shared text styles after their alignment ("1. h1 / center / navy"), which shows how the
// archives number the alignments.
TEST_F(ArchivedObjectsCorpusTests, NamedAlignmentsOfSharedStylesComeOutAsTheirPlatformNumbers) {
    struct Alignment {
        // The slashes and spaces belong to the search text, so that the word counts only as a
        // separate part of a style's name and not inside a longer one.
        std::string nameParticle;
        std::int64_t platformNumber;
        int seen = 0;
    };
    // Styles named left are expected as 4, not 0. Center comes out as 1 and right as 2, which the
    // conversion obtains from an archived 2 and 1.
    Alignment alignments[] = {{"/ left /", 4}, {"/ center /", 1}, {"/ right /", 2}};
    for (const auto& archive : archives_) {
        if (archive.holderKey != "NSParagraphStyle") {
            continue;
        }
        std::string name = archive.ownerName;
        // Lowercases the name so that its spelling does not matter. Taking the letter as unsigned
        // char is required, because std::tolower is undefined for negative values other than EOF.
        std::ranges::transform(name, name.begin(), [](unsigned char letter) { return std::tolower(letter); });
        // Iterates by reference, since the count has to reach the array that is checked at the
        // end.
        for (auto& alignment : alignments) {
            if (name.find(alignment.nameParticle) == std::string::npos) {
                continue;
            }
            ++alignment.seen;
            auto style = unarchiveParagraphStyle(decoded(archive));
            ASSERT_TRUE(style) << archive.ownerName;
            EXPECT_EQ(style->alignment, alignment.platformNumber) << archive.ownerName;
        }
    }
    for (const auto& alignment : alignments) {
        // Requires at least 40 styles for each alignment, so a particle that stopped matching
        // cannot pass unnoticed.
        EXPECT_GE(alignment.seen, 40) << alignment.nameParticle;
    }
}

} // namespace

// Plain values, arrays and dictionaries have a JSON form; data and platform objects have none.
TEST(ArchiveValue, WritesPlainValuesArraysAndDictionariesAsJson) {
    auto array = std::make_shared<const ArchiveArray>(ArchiveArray{{std::int64_t{-3}}, {2.5}, {std::monostate{}}});
    // The members are listed as b, a, list but appear in the text in key order, and the quote
    // within the string is escaped. In the array the integer, the real and the empty value stay
    // distinct, the last becoming null.
    ArchiveDictionary members{{"b", {true}}, {"a", {std::string("x\"y")}}, {"list", {array}}};
    ArchiveValue dictionary{std::make_shared<const ArchiveDictionary>(std::move(members))};
    EXPECT_EQ(json::encodeToText(dictionary), R"({"a":"x\"y","b":true,"list":[-3,2.5,null]})");
    // Encoding throws rather than leaving the value out or writing null, so data and platform
    // objects cannot get lost unnoticed.
    EXPECT_THROW(json::encodeToText(ArchiveValue{std::vector<std::uint8_t>{1}}), json::EncodingError);
    EXPECT_THROW(json::encodeToText(ArchiveValue{ArchivedColor{}}), json::EncodingError);
}
