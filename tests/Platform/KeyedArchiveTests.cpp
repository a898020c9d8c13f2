/*
 * Builds small keyed archives in memory, reads them back with KeyedArchive::read, and checks the
 * values that come out or that damaged input gives no archive. ArchiveBuilder hands out a Uid for
 * an object as it is added, so references point to objects added earlier unless setMember adds one
 * afterwards; archive() then serialises everything under a chosen root. Tests of readable input
 * walk down from root(), while those of refused input share helpers that spoil one entry. Some
 * limits are bracketed: a moderate size must be read and a larger one refused, which leaves the
 * exact bound open.
 */
#include "Platform/KeyedArchive.hpp"

#include "Platform/Support/ArchiveBuilder.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

namespace {

using platform::KeyedArchive;
using PlatformTests::ArchiveBuilder;
using Uid = ArchiveBuilder::Uid;

// None of these names is a plain class such as NSString or NSArray, so an object of these classes
// stays an instance. The first name is the one className() must give.
const std::vector<std::string> recordClasses{"QVRecord", "QVBase", "NSObject"};

// Copies the range into a vector so that the tests can compare it with a list of expected bytes.
std::vector<std::uint8_t> bytesOf(KeyedArchive::Data data) {
    return {data.begin(), data.end()};
}

// The result refers into the archive, which must outlive it. Without an instance at the root the
// failure is recorded and an empty static instance is returned, since a reference has to point at
// something that outlives the call.
const KeyedArchive::Instance& rootInstance(const std::optional<KeyedArchive>& archive) {
    static const KeyedArchive::Instance none;
    if (!archive || !archive->root().instance()) {
        ADD_FAILURE() << "no archived instance at the root";
        return none;
    }
    return *archive->root().instance();
}

// One record carries its values both ways: written directly in the member, and as a reference to
// an archived object. A caller of member() must see no difference between them.
TEST(KeyedArchiveTests, ResolvesValuesInPlaceAndBehindReferences) {
    ArchiveBuilder builder;
    // The class list names NSString only after the mutable class, so the reader has to look
    // through the whole list, not just at the first name, to take the text out of NS.string.
    auto mutableText =
        builder.object({"NSMutableString", "NSString", "NSObject"}, {{"NS.string", plist_new_string("mutable")}});
    auto mutableData =
        builder.object({"NSMutableData", "NSData", "NSObject"}, {{"NS.data", ArchiveBuilder::data("ab")}});
    auto list = builder.array({builder.string("first"), builder.add(plist_new_uint(2))});
    auto table = builder.attributes({{"key", builder.add(plist_new_real(0.5))}});
    // The count is stored unsigned as 2^64 - 5, that is 18446744073709551611, and must read back
    // as -5. The bytes are built with an explicit length of 2, because the leading zero would
    // otherwise end the string and leave it empty.
    auto root = builder.object(
        recordClasses,
        {{"flag", plist_new_bool(1)},
         {"count", plist_new_uint(static_cast<std::uint64_t>(-5))},
         {"ratio", plist_new_real(1.5)},
         {"inlineText", plist_new_string("in place")},
         {"bytes", ArchiveBuilder::reference(builder.add(ArchiveBuilder::data(std::string("\0\xFF", 2))))},
         {"text", ArchiveBuilder::reference(builder.string("plain"))},
         {"mutableText", ArchiveBuilder::reference(mutableText)},
         {"mutableData", ArchiveBuilder::reference(mutableData)},
         {"list", ArchiveBuilder::reference(list)},
         {"table", ArchiveBuilder::reference(table)},
         {"nothing", ArchiveBuilder::reference(ArchiveBuilder::null)},
         {"references", [] {
              // This array sits in the member itself, unlike "list", which is an archived array
              // object with a class. Its items are still references and must be resolved.
              // Appending hands the item over to the array, so it is not freed here.
              auto references = plist_new_array();
              plist_array_append_item(references, ArchiveBuilder::reference(ArchiveBuilder::null));
              return references;
          }()}});
    // The bytes are a temporary that is gone after this statement, while the checks below still
    // read texts and data: the archive has to keep whatever its values refer to.
    auto archive = KeyedArchive::read(builder.archive(root));
    const auto& record = rootInstance(archive);

    EXPECT_EQ(std::vector<std::string>(record.classNames.begin(), record.classNames.end()), recordClasses);
    EXPECT_EQ(record.className(), "QVRecord");
    EXPECT_TRUE(record.isKindOf("QVBase"));
    EXPECT_FALSE(record.isKindOf("NSString"));
    // The class entry is used up in finding classNames and does not show as a member.
    EXPECT_EQ(record.member("$class"), nullptr);
    // Gives a value for a missing key too, so that the checks can chain calls on it. The fallback
    // is static because a reference to it leaves the lambda, and its text matches none of the
    // expected ones.
    auto member = [&](std::string_view key) -> const KeyedArchive::Value& {
        static const KeyedArchive::Value absent{std::string_view("absent")};
        auto value = record.member(key);
        return value ? *value : absent;
    };
    EXPECT_EQ(*member("flag").get<bool>(), true);
    EXPECT_EQ(*member("count").get<std::int64_t>(), -5);
    // The same integer is also available as a floating-point number, whereas get<std::int64_t>()
    // above asks for the stored kind.
    EXPECT_EQ(member("count").number(), -5.0);
    EXPECT_EQ(*member("ratio").get<double>(), 1.5);
    EXPECT_EQ(*member("inlineText").string(), "in place");
    EXPECT_EQ(bytesOf(*member("bytes").data()), (std::vector<std::uint8_t>{0x00, 0xFF}));
    EXPECT_EQ(*member("text").string(), "plain");
    EXPECT_EQ(*member("mutableText").string(), "mutable");
    EXPECT_EQ(bytesOf(*member("mutableData").data()), (std::vector<std::uint8_t>{'a', 'b'}));
    // The pointer is asserted before it is followed, since a failed EXPECT would go on to
    // dereference null.
    ASSERT_NE(member("list").array(), nullptr);
    ASSERT_EQ(member("list").array()->size(), 2u);
    EXPECT_EQ(*(*member("list").array())[0].string(), "first");
    EXPECT_EQ(*(*member("list").array())[1].get<std::int64_t>(), 2);
    ASSERT_NE(member("table").dictionary(), nullptr);
    ASSERT_NE(member("table").dictionary()->find("key"), nullptr);
    EXPECT_EQ(member("table").dictionary()->find("key")->number(), 0.5);
    // A reference to the null object gives a member that is present and null. A key that was not
    // archived gives a null pointer instead, as checked at the end.
    EXPECT_TRUE(member("nothing").isNull());
    ASSERT_NE(member("references").array(), nullptr);
    EXPECT_TRUE((*member("references").array())[0].isNull());
    EXPECT_EQ(record.member("missing"), nullptr);
}

// A class that lists several of the plain classes takes the string form before data, data before the array and the
// array before the dictionary; names that only resemble them leave an instance.
TEST(KeyedArchiveTests, AClassOfSeveralPlainKindsTakesTheFirstForm) {
    // The plain forms stand in their order of precedence; instance is what remains when no class
    // matches.
    enum class Form { string, data, array, dictionary, instance };
    struct Case {
        std::vector<std::string> classes;
        Form form;
    };
    // The order within a class list must not matter: the first case names NSDictionary before
    // NSData and still expects data. The last one differs from the plain names by a suffix, an
    // ending or the case of letters, so only exact matches may count.
    const Case cases[] = {
        {{"QVData", "NSDictionary", "NSData", "NSArray", "NSObject"}, Form::data},
        {{"QVString", "NSArray", "NSString", "NSDictionary", "NSData"}, Form::string},
        {{"QVList", "NSDictionary", "NSArray", "NSObject"}, Form::array},
        {{"QVTable", "NSDictionary"}, Form::dictionary},
        {{"NSStrings", "NSDatum", "NSArrays", "NSDictionarY", "nsstring"}, Form::instance},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.classes.front());
        ArchiveBuilder builder;
        // The object has the members of all four plain forms, so the class list alone decides.
        // Both arrays are empty and thus equally long, which a dictionary needs in order to be
        // read.
        auto root = builder.object(test.classes, {{"NS.string", plist_new_string("text")},
                                                  {"NS.data", ArchiveBuilder::data("ab")},
                                                  {"NS.objects", [] { return plist_new_array(); }()},
                                                  {"NS.keys", [] { return plist_new_array(); }()}});
        auto archive = KeyedArchive::read(builder.archive(root));
        ASSERT_TRUE(archive);
        const auto& value = archive->root();
        auto form = value.string()       ? Form::string
                    : value.data()       ? Form::data
                    : value.array()      ? Form::array
                    : value.dictionary() ? Form::dictionary
                                         : Form::instance;
        EXPECT_EQ(form, test.form);
        // Checked on its own because the chain above also ends at instance for a value that has no
        // form at all, such as null.
        EXPECT_EQ(value.instance() != nullptr, test.form == Form::instance);
    }
}

// The same string is reached four times, by two members and twice from one array. Meeting an
// object again is no cycle; only an object that leads back to itself is refused.
TEST(KeyedArchiveTests, ResolvesAnObjectSharedByManyReferencesEachTime) {
    ArchiveBuilder builder;
    auto shared = builder.string("shared");
    auto root = builder.object(recordClasses, {{"first", ArchiveBuilder::reference(shared)},
                                               {"second", ArchiveBuilder::reference(shared)},
                                               {"list", ArchiveBuilder::reference(builder.array({shared, shared}))}});
    auto archive = KeyedArchive::read(builder.archive(root));
    const auto& record = rootInstance(archive);
    EXPECT_EQ(*record.member("first")->string(), "shared");
    EXPECT_EQ(*record.member("second")->string(), "shared");
    EXPECT_EQ(*(*record.member("list")->array())[1].string(), "shared");
}

// The parser links a binary property list's arrays as lists: a long list of references, to an object that each of
// them resolves anew, must be read in one pass.
TEST(KeyedArchiveTests, ReadsALongListOfReferencesInOnePass) {
    // Large enough to make the cost show: fetching each item by walking from the head of a linked
    // list would take about 250000 * 250000 / 2, or 31 billion, steps. No time is measured, so a
    // slow reader shows as a test that hardly ends.
    constexpr std::size_t count = 250000;
    ArchiveBuilder builder;
    auto shared = builder.string("shared");
    auto references = plist_new_array();
    for (std::size_t index = 0; index < count; ++index) {
        plist_array_append_item(references, ArchiveBuilder::reference(shared));
    }
    auto root = builder.object(recordClasses, {{"list", references}});
    auto archive = KeyedArchive::read(builder.archive(root));

    const auto* list = rootInstance(archive).member("list");
    ASSERT_NE(list, nullptr);
    ASSERT_NE(list->array(), nullptr);
    ASSERT_EQ(list->array()->size(), count);
    EXPECT_EQ(*list->array()->back().string(), "shared");
}

// The root need not be an instance: a string object there resolves just as it does behind a
// member.
TEST(KeyedArchiveTests, ReadsAPlainRoot) {
    ArchiveBuilder builder;
    auto archive = KeyedArchive::read(builder.archive(builder.string("text")));
    ASSERT_TRUE(archive);
    EXPECT_EQ(*archive->root().string(), "text");
}

// Keeps the order in which the dictionary holds its members, so a comparison checks the sorting
// and the absence of repeats as well as the names.
std::vector<std::string> keysOf(const KeyedArchive::Dictionary& dictionary) {
    std::vector<std::string> keys;
    for (const auto& member : dictionary.members) {
        keys.emplace_back(member.key);
    }
    return keys;
}

// The builder cannot repeat a key in one dictionary: a key written under a stand-in name of the same length is renamed
// in the bytes.
void renameKey(std::vector<std::uint8_t>& bytes, std::string_view standIn, std::string_view key) {
    // Only the first match is changed, so the name sought must not occur earlier in the bytes.
    // Equal lengths matter because a binary property list finds its objects by offset: a longer
    // key would overwrite what follows.
    auto found = std::search(bytes.begin(), bytes.end(), standIn.begin(), standIn.end());
    // A fatal assertion returns from this helper only; the calling test is marked as failed but
    // carries on.
    ASSERT_NE(found, bytes.end()) << standIn;
    std::copy(key.begin(), key.end(), found);
}

TEST(KeyedArchiveTests, OrdersDictionaryKeysAndKeepsTheLastOfARepeatedKey) {
    struct Case {
        std::string name;
        std::vector<std::string> keys;
        std::vector<std::string> expectedKeys;
    };
    std::vector<std::string> many;
    // Yields 30 keys: key9 down to key0, then key19 down to key0. The first ten are therefore
    // repeated, with key9 at positions 0 and 20, and nothing arrives in sorted order.
    for (int index = 29; index >= 0; --index) {
        many.push_back("key" + std::to_string(index % 20));
    }
    std::vector<std::string> manySorted;
    for (int index = 0; index < 20; ++index) {
        manySorted.push_back("key" + std::to_string(index));
    }
    // The keys are ordered as text and not by number: key10 to key19 come between key1 and key2.
    std::sort(manySorted.begin(), manySorted.end());
    const std::vector<Case> cases = {
        {"unordered", {"b", "a", "c"}, {"a", "b", "c"}},
        {"repeated", {"k", "a", "k", "b", "k"}, {"a", "b", "k"}},
        {"many, repeated", many, manySorted},
    };
    for (const auto& testCase : cases) {
        ArchiveBuilder builder;
        std::vector<std::pair<Uid, Uid>> entries;
        // Each value is the position of its entry, so the value found under a repeated key tells
        // which of its entries was kept.
        for (std::size_t index = 0; index < testCase.keys.size(); ++index) {
            entries.emplace_back(builder.string(testCase.keys[index]),
                                 builder.add(plist_new_uint(static_cast<std::uint64_t>(index))));
        }
        auto archive = KeyedArchive::read(builder.archive(builder.dictionary(entries)));
        ASSERT_TRUE(archive) << testCase.name;
        const auto* dictionary = archive->root().dictionary();
        ASSERT_NE(dictionary, nullptr) << testCase.name;
        EXPECT_EQ(keysOf(*dictionary), testCase.expectedKeys) << testCase.name;
        for (const auto& key : testCase.expectedKeys) {
            // Searching backwards finds the last occurrence, and the distance to the reversed end
            // less one is its forward position. For k, a, k, b, k the key "k" is met at once,
            // giving 5 - 1 = 4, and "a" gives 2 - 1 = 1.
            auto last = std::find(testCase.keys.rbegin(), testCase.keys.rend(), key);
            auto expected = static_cast<std::int64_t>(std::distance(last, testCase.keys.rend()) - 1);
            ASSERT_NE(dictionary->find(key), nullptr) << testCase.name << " " << key;
            EXPECT_EQ(*dictionary->find(key)->get<std::int64_t>(), expected) << testCase.name << " " << key;
        }
        EXPECT_EQ(dictionary->find("absent"), nullptr) << testCase.name;
    }
}

TEST(KeyedArchiveTests, KeepsTheLastOfARepeatedMemberAndTheFirstClass) {
    ArchiveBuilder builder;
    // The values differ so that the survivor can be told: once "qy" is renamed, "qx" stands there
    // twice, with 1 and then 2, and 2 is expected.
    auto root = builder.object(recordClasses, {{"qx", plist_new_uint(1)}, {"qy", plist_new_uint(2)}});
    // A later class entry is no member and is not followed: a dangling one does no harm.
    builder.setMember(root, "$clasX", plist_new_uid(99));
    auto bytes = builder.archive(root);
    renameKey(bytes, "qy", "qx");
    renameKey(bytes, "$clasX", "$class");

    auto archive = KeyedArchive::read(bytes);
    const auto& record = rootInstance(archive);
    // The class still comes from the first entry. Had the later one replaced it, its reference to
    // object 99 would have made the whole read fail, as the dangling class does among the refused
    // archives.
    EXPECT_EQ(record.className(), "QVRecord");
    EXPECT_EQ(keysOf(record.members), std::vector<std::string>{"qx"});
    ASSERT_NE(record.member("qx"), nullptr);
    EXPECT_EQ(*record.member("qx")->get<std::int64_t>(), 2);
}

// A binary property list stores text outside ASCII as UTF-16, so a class name, a key and values
// all need converting to UTF-8 here, next to ASCII ones that do not. The emoji lies beyond U+FFFF:
// its two surrogate units must join into one character of four bytes.
TEST(KeyedArchiveTests, ConvertsUtf16NamesAndTexts) {
    ArchiveBuilder builder;
    auto root = builder.object({"QVRécord", "NSObject"}, {{"clé", plist_new_string("naïve")},
                                                          {"plain", plist_new_string("ascii")},
                                                          {"text", ArchiveBuilder::reference(builder.string("😀"))}});
    auto archive = KeyedArchive::read(builder.archive(root));
    const auto& record = rootInstance(archive);
    EXPECT_EQ(record.className(), "QVRécord");
    EXPECT_EQ(keysOf(record.members), (std::vector<std::string>{"clé", "plain", "text"}));
    ASSERT_NE(record.member("clé"), nullptr);
    EXPECT_EQ(*record.member("clé")->string(), "naïve");
    EXPECT_EQ(*record.member("plain")->string(), "ascii");
    EXPECT_EQ(*record.member("text")->string(), "😀");
}

// Each case damages an otherwise readable archive in one way.
struct DamagedArchive {
    std::string name;
    // Called only when the case runs, so each archive is built afresh with a builder of its own.
    std::function<std::vector<std::uint8_t>()> make;
};

// Sets one top-level entry of an archive that is otherwise readable, with a string at its root.
// The cases for a missing entry pass a null value.
std::vector<std::uint8_t> withTopLevel(std::string key, plist_t value) {
    ArchiveBuilder builder;
    return builder.archive(builder.string("text"), {{std::move(key), value}});
}

// The value is made by a function that receives the builder, because it may have to refer to an
// object added to this same archive. With "$class" as the key it takes the place of the class the
// record was given.
std::vector<std::uint8_t> withRootMember(const std::string& key, std::function<plist_t(ArchiveBuilder&)> value) {
    ArchiveBuilder builder;
    auto root = builder.object(recordClasses, {});
    builder.setMember(root, key, value(builder));
    return builder.archive(root);
}

// Makes a dictionary without any class entry, for shapes that builder.object would not produce.
// The dictionary takes over the values, so the caller must not free them.
plist_t rawDictionary(std::vector<std::pair<std::string, plist_t>> entries) {
    auto dictionary = plist_new_dict();
    for (auto& [key, value] : entries) {
        plist_dict_set_item(dictionary, key.c_str(), value);
    }
    return dictionary;
}

// Builds from the far end, since a record can only refer to an object that already has a Uid. The
// result is `length` records, each holding the next, with a string last: chain(2) is record,
// record, "end".
std::vector<std::uint8_t> chain(std::size_t length) {
    ArchiveBuilder builder;
    auto next = builder.string("end");
    for (std::size_t index = 0; index < length; ++index) {
        next = builder.object(recordClasses, {{"next", ArchiveBuilder::reference(next)}});
    }
    return builder.archive(next);
}

// Together with the refused chain of 100 this places the depth limit somewhere from 30 up to 100
// records.
TEST(KeyedArchiveTests, ReadsAChainOfModerateDepth) {
    EXPECT_TRUE(KeyedArchive::read(chain(30)));
}

// One object with a name of 1 MiB is resolved ten times, about 10 MiB of names in all, and must be
// accepted. The refused counterpart resolves the same object 100 times, for about 100 MiB.
TEST(KeyedArchiveTests, ReadsALongMemberNameResolvedAFewTimes) {
    ArchiveBuilder builder;
    auto named = builder.object(recordClasses, {{std::string(1 << 20, 'k'), plist_new_uint(1)}});
    auto archive = KeyedArchive::read(builder.archive(builder.array(std::vector<Uid>(10, named))));
    ASSERT_TRUE(archive);
    ASSERT_NE(archive->root().array(), nullptr);
    EXPECT_EQ(archive->root().array()->size(), 10u);
}

// Refusal is for the whole archive: a single bad entry, even deep inside, gives no result instead
// of a partial one.
TEST(KeyedArchiveTests, RefusesDamagedCyclicAndOversizedArchives) {
    const std::vector<DamagedArchive> cases = {
        {"no bytes", [] { return std::vector<std::uint8_t>{}; }},
        {"no property list",
         [] {
             return std::vector<std::uint8_t>{'h', 'e', 'l', 'l', 'o'};
         }},
        {"no dictionary at the top",
         [] {
             auto list = plist_new_array();
             auto bytes = ArchiveBuilder::binary(list);
             // The list was never handed to a builder, so it is still owned here and has to be
             // freed after serialising.
             plist_free(list);
             return bytes;
         }},
        {"another archiver", [] { return withTopLevel("$archiver", plist_new_string("NSArchiver")); }},
        {"no archiver", [] { return withTopLevel("$archiver", nullptr); }},
        {"no objects", [] { return withTopLevel("$objects", nullptr); }},
        {"objects not in an array", [] { return withTopLevel("$objects", plist_new_dict()); }},
        {"no top", [] { return withTopLevel("$top", nullptr); }},
        {"no root", [] { return withTopLevel("$top", plist_new_dict()); }},
        {"root that is no reference",
         [] {
             // The root is a plain number, not a UID, and is refused for its kind whatever object
             // that number might index.
             return withTopLevel("$top", rawDictionary({{"root", plist_new_uint(1)}}));
         }},
        {"dangling root",
         [] {
             return withTopLevel("$top", rawDictionary({{"root", plist_new_uid(99)}}));
         }},
        {"dangling member", [] { return withRootMember("member", [](auto&) { return plist_new_uid(99); }); }},
        {"dangling class", [] { return withRootMember("$class", [](auto&) { return plist_new_uid(99); }); }},
        {"class that is no class description",
         []() {
             // The reference itself is good, but it leads to a string where a dictionary
             // describing the class is needed.
             return withRootMember("$class", [](ArchiveBuilder& builder) {
                 return ArchiveBuilder::reference(builder.string("QVRecord"));
             });
         }},
        {"class description without a name",
         [] {
             return withRootMember("$class", [](ArchiveBuilder& builder) {
                 return ArchiveBuilder::reference(builder.add(rawDictionary({{"$classes", plist_new_array()}})));
             });
         }},
        {"object without a class",
         [] {
             ArchiveBuilder builder;
             return builder.archive(builder.add(rawDictionary({{"member", plist_new_uint(1)}})));
         }},
        {"object that is a bare array",
         [] {
             // An array may stand directly in a member, but as an archived object it needs a
             // class, as builder.array gives it.
             ArchiveBuilder builder;
             return builder.archive(builder.add(plist_new_array()));
         }},
        {"member that is a dictionary in place",
         [] { return withRootMember("member", [](auto&) { return plist_new_dict(); }); }},
        {"member that is a date", [] { return withRootMember("member", [](auto&) { return plist_new_date(0, 0); }); }},
        {"dictionary with more keys than objects",
         [] {
             // One key against no objects: the two arrays are matched by position, so their
             // lengths must agree.
             ArchiveBuilder builder;
             auto keys = plist_new_array();
             plist_array_append_item(keys, ArchiveBuilder::reference(builder.string("a")));
             return builder.archive(
                 builder.object({"NSDictionary", "NSObject"}, {{"NS.keys", keys}, {"NS.objects", plist_new_array()}}));
         }},
        {"dictionary key that is no string",
         [] {
             ArchiveBuilder builder;
             return builder.archive(builder.dictionary({{builder.add(plist_new_uint(1)), builder.string("a")}}));
         }},
        {"string object without its text",
         [] {
             ArchiveBuilder builder;
             return builder.archive(builder.object({"NSString", "NSObject"}, {}));
         }},
        {"reference to itself",
         [] {
             // The record is added empty first, because its own Uid is needed to make the
             // reference.
             ArchiveBuilder builder;
             auto root = builder.object(recordClasses, {});
             builder.setMember(root, "self", ArchiveBuilder::reference(root));
             return builder.archive(root);
         }},
        {"cycle of two objects",
         [] {
             // The second record can refer to the first at once; the loop is closed by setting the
             // first one's member afterwards.
             ArchiveBuilder builder;
             auto first = builder.object(recordClasses, {});
             auto second = builder.object(recordClasses, {{"next", ArchiveBuilder::reference(first)}});
             builder.setMember(first, "next", ArchiveBuilder::reference(second));
             return builder.archive(first);
         }},
        {"cycle through an array",
         [] {
             // Here the way back leads through an array item, so following members alone would not
             // notice the cycle.
             ArchiveBuilder builder;
             auto root = builder.object(recordClasses, {});
             builder.setMember(root, "list", ArchiveBuilder::reference(builder.array({root})));
             return builder.archive(root);
         }},
        {"chain too deep", [] { return chain(100); }},
        {"long member name copied beyond the bound",
         [] {
             ArchiveBuilder builder;
             auto named = builder.object(recordClasses, {{std::string(1 << 20, 'k'), plist_new_uint(1)}});
             return builder.archive(builder.array(std::vector<Uid>(100, named)));
         }},
        {"references that double at every level",
         [] {
             // Only 41 objects besides the class descriptions, yet each level doubles the work:
             // resolving every reference anew would reach the leaf 2^40 times, about 1.1 trillion.
             // The archive has no cycle, so looking for cycles does not stop it.
             ArchiveBuilder builder;
             auto next = builder.string("leaf");
             for (int level = 0; level < 40; ++level) {
                 next = builder.object(recordClasses, {{"left", ArchiveBuilder::reference(next)},
                                                       {"right", ArchiveBuilder::reference(next)}});
             }
             return builder.archive(next);
         }},
    };
    for (const auto& damaged : cases) {
        EXPECT_FALSE(KeyedArchive::read(damaged.make())) << damaged.name;
    }
}

TEST(KeyedArchiveTests, RefusesEveryTruncationOfAnArchive) {
    ArchiveBuilder builder;
    auto bytes = builder.archive(builder.attributedString("text", builder.attributes({{"key", builder.string("v")}})));
    // Shows first that the full archive is readable, so that a refusal below can come only from
    // the cut.
    ASSERT_TRUE(KeyedArchive::read(bytes));
    for (std::size_t length = 0; length < bytes.size(); ++length) {
        // The prefix is copied into a vector of just that length, so the reader is not handed
        // memory that still holds the missing bytes. A binary property list ends with a trailer
        // that locates its contents, so even a cut of one byte must be noticed.
        std::vector<std::uint8_t> prefix(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(length));
        EXPECT_FALSE(KeyedArchive::read(prefix)) << length;
    }
}

} // namespace
