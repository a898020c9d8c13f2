/*
 * Checks the JSON reading side: a Reader parses text or a file under a CodingContext, and the
 * result opens into keyed and unkeyed containers that decode values by type. The tests follow a
 * value from the text through a container to its C++ type and compare what fails, with which kind
 * of error and at which coding path. Lookups are checked one key at a time and for a whole KeySet,
 * and both must agree. Further tests cover lenient reads, enums with raw values, numbers beyond
 * integer or double range, and reusing one Reader for several texts. Containers are used while
 * their Reader still holds the text they came from; errors must outlast it.
 */
#include "Platform/Json/Coding.hpp"
#include "Platform/FileSystem.hpp"
#include "Platform/Json/Reader.hpp"
#include "QuarvelTool/TemporaryFolder.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <utility>

using namespace platform::json;

namespace {

// Reads the value under "v" of {"v": <json>} as T.
template <class T> T readValue(const std::string& json) {
    // The reader ends with this call, so T has to be a type that holds its own value, as the
    // numbers, strings and enums used here do.
    Reader reader;
    CodingContext context;
    auto keys = reader.parse("{\"v\":" + json + "}", context).container();
    return keys.decode<T>("v");
}

template <class T> bool reads(const std::string& json) {
    // Only a decoding error counts as "does not read". An exception of another type passes through
    // and fails the test, so a crash in the reader cannot pass for a type mismatch.
    try {
        readValue<T>(json);
        return true;
    } catch (const DecodingError&) {
        return false;
    }
}

DecodingError decodingErrorOf(const std::function<void()>& action) {
    try {
        action();
    } catch (const DecodingError& error) {
        return error;
    }
    // Reached when the action did not throw. The failure is recorded first, and the made-up error
    // merely lets the caller's checks go on, so a caller that expects corrupted data still fails.
    ADD_FAILURE() << "expected a decoding error";
    return DecodingError(DecodingError::Kind::dataCorrupted, {}, "");
}

} // namespace

TEST(DecoderPrimitives, BooleansNumbersAndTextsNeverStandInForEachOther) {
    struct Case {
        std::string json;
        bool asBool, asDouble, asInteger, asString;
    };
    // Each row lists which types accept the text. For example, 1 reads as a double and an integer
    // but not as a boolean, while 1.5 reads as a double alone.
    const Case cases[] = {
        {"true", true, false, false, false},   {"false", true, false, false, false},
        {"1", false, true, true, false},       {"0", false, true, true, false},
        {"\"1\"", false, false, false, true},  {"\"true\"", false, false, false, true},
        {"1.5", false, true, false, false},    {"null", false, false, false, false},
        {"[1]", false, false, false, false},   {"{}", false, false, false, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(reads<bool>(c.json), c.asBool) << c.json;
        EXPECT_EQ(reads<double>(c.json), c.asDouble) << c.json;
        EXPECT_EQ(reads<int>(c.json), c.asInteger) << c.json;
        EXPECT_EQ(reads<std::string>(c.json), c.asString) << c.json;
    }
}

TEST(DecoderPrimitives, IntegersReadOnlyFromWholeNumbersInRange) {
    struct Case {
        std::string json;
        bool asInt64, asInt32, asUInt64;
    };
    // A fraction of zero does not matter, so 3.0 is an integer. The rest lie at the edges:
    // 2147483648 is one past the largest 32-bit value, and 9223372036854775808 is one past the
    // largest signed 64-bit value yet fits the unsigned type.
    const Case cases[] = {
        {"3", true, true, true},
        {"3.0", true, true, true},
        {"3.5", false, false, false},
        {"-3", true, true, false},
        {"9223372036854775807", true, false, true},
        {"9223372036854775808", false, false, true},   // 2^63
        {"9.223372036854775808e18", false, false, true}, // 2^63 written as a double
        {"18446744073709551615", false, false, true},
        {"2147483648", true, false, true},
        {"1e400", false, false, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(reads<std::int64_t>(c.json), c.asInt64) << c.json;
        EXPECT_EQ(reads<std::int32_t>(c.json), c.asInt32) << c.json;
        EXPECT_EQ(reads<std::uint64_t>(c.json), c.asUInt64) << c.json;
    }
    EXPECT_EQ(readValue<std::int64_t>("3.0"), 3);
    // The lowest value has no positive counterpart in 64 bits, so code that read the digits first
    // and negated them afterwards as signed would overflow.
    EXPECT_EQ(readValue<std::int64_t>("-9223372036854775808"), INT64_MIN);
}

TEST(DecoderPrimitives, DoublesReadFromAnyNumberExactly) {
    EXPECT_EQ(readValue<double>("7"), 7.0);
    // Equality is exact on purpose: this text has the 17 digits needed to tell the value from its
    // neighbour 0.3.
    EXPECT_EQ(readValue<double>("0.30000000000000004"), 0.30000000000000004);
    // The largest unsigned 64-bit value has no exact double. Both sides round to 2^64, so the
    // comparison holds.
    EXPECT_EQ(readValue<double>("18446744073709551615"), 18446744073709551615.0);
    EXPECT_EQ(readValue<double>("-0.1"), -0.1);
}

TEST(DecoderPrimitives, SketchFlagsReadIntegersFirstThenBooleans) {
    struct Case {
        std::string json;
        std::optional<bool> flag;
    };
    // As an integer only 1 means true, so 2 and -1 are false and not errors. 1.0 is a whole number
    // and counts as 1; 1.5 is neither an integer nor a boolean and throws.
    const Case cases[] = {{"1", true},     {"0", false},   {"2", false},          {"-1", false},
                          {"1.0", true},   {"true", true}, {"false", false},      {"1.5", std::nullopt},
                          {"\"1\"", std::nullopt},          {"null", std::nullopt}};
    for (const auto& c : cases) {
        Reader reader;
        CodingContext context;
        auto keys = reader.parse("{\"v\":" + c.json + "}", context).container();
        if (c.flag) {
            EXPECT_EQ(keys.decodeFlag("v"), *c.flag) << c.json;
        } else {
            EXPECT_THROW(keys.decodeFlag("v"), DecodingError) << c.json;
        }
    }
}

TEST(DecoderErrors, KindsAndCodingPaths) {
    // Three empty objects come before the one with the frame, so the path must show index 3 and
    // not a default of 0.
    const std::string json = R"({"pages":[{"layers":[{},{},{},{"frame":{"x":1,"y":null,"w":"1"}}]}]})";
    struct Case {
        std::string key;
        DecodingError::Kind kind;
    };
    const Case cases[] = {
        {"height", DecodingError::Kind::keyNotFound},
        {"y", DecodingError::Kind::valueNotFound},
        {"w", DecodingError::Kind::typeMismatch},
    };
    for (const auto& c : cases) {
        Reader reader;
        CodingContext context;
        auto root = reader.parse(json, context);
        auto error = decodingErrorOf([&] {
            auto frame = root.container()
                             .nestedUnkeyedContainer("pages")
                             .nestedContainer()
                             .nestedUnkeyedContainer("layers");
            // Skipping has to advance the index that ends up in the coding path; three skips lead
            // to layers[3].
            frame.skip();
            frame.skip();
            frame.skip();
            frame.nestedContainer().nestedContainer("frame").decode<double>(c.key);
        });
        EXPECT_EQ(error.kind(), c.kind) << c.key;
        std::string expectedPath = "pages[0].layers[3].frame";
        // A missing key has no value to point at, so the path stops at its container: "height"
        // fails at pages[0].layers[3].frame, but the null "y" at pages[0].layers[3].frame.y.
        if (c.kind != DecodingError::Kind::keyNotFound) {
            expectedPath += "." + c.key;
        }
        EXPECT_EQ(codingPathText(error.codingPath()), expectedPath) << c.key;
        EXPECT_NE(error.description().find(expectedPath), std::string::npos) << error.description();
    }
}

TEST(DecoderErrors, InvalidJsonIsCorruptedData) {
    Reader reader;
    CodingContext context;
    // The text breaks off inside the array, so the failure comes from parse() itself, before a
    // container exists.
    auto error = decodingErrorOf([&] { reader.parse("{\"a\": [1, 2", context); });
    EXPECT_EQ(error.kind(), DecodingError::Kind::dataCorrupted);
}

TEST(KeyedDecoding, OptionalAndLenientReads) {
    Reader reader;
    CodingContext context;
    auto keys = reader.parse(R"({"n": null, "t": "text", "x": 2})", context).container();

    EXPECT_FALSE(keys.decodeIfPresent<double>("missing"));
    EXPECT_FALSE(keys.decodeIfPresent<double>("n"));
    EXPECT_EQ(keys.decodeIfPresent<double>("x"), 2.0);
    // Optional covers a missing key and null, not a wrong type: the text under "t" still throws
    // here, while the lenient read below turns it into nothing.
    EXPECT_THROW(keys.decodeIfPresent<double>("t"), DecodingError);

    EXPECT_FALSE(keys.decodeLeniently<double>("t"));
    EXPECT_FALSE(keys.decodeLeniently<double>("missing"));
    EXPECT_FALSE(keys.decodeLeniently<std::vector<int>>("x"));
    EXPECT_EQ(keys.decodeLeniently<double>("x"), 2.0);

    // A key with a null value is present. Code that must tell null from missing can use contains()
    // and decodeNil(), because decodeIfPresent() gives nothing for both.
    EXPECT_TRUE(keys.contains("n"));
    EXPECT_TRUE(keys.decodeNil("n"));
    EXPECT_THROW(keys.decodeNil("missing"), DecodingError);
    EXPECT_EQ(keys.allKeys(), (std::vector<std::string_view>{"n", "t", "x"}));
}

TEST(KeyedDecoding, LooksUpKeysThatShareLengthAndOuterLettersAndRepeatedKeys) {
    Reader reader;
    CodingContext context;
    // The first two keys differ in their second letter alone, so a comparison of length and outer
    // letters would confuse them. The empty string is an ordinary key too.
    auto keys = reader.parse(R"({"axyb": 1, "azyb": 2, "dup": 3, "dup": 4, "": 5})", context).container();
    EXPECT_EQ(keys.decode<int>("azyb"), 2);
    EXPECT_EQ(keys.decode<int>("axyb"), 1);
    EXPECT_EQ(keys.decode<int>("dup"), 3) << "the first of repeated keys counts";
    EXPECT_EQ(keys.decode<int>(""), 5);
    EXPECT_FALSE(keys.contains("awyb"));
    // "axy" is the start of a present key, and must not match it.
    EXPECT_FALSE(keys.contains("axy"));
}

TEST(KeyedDecoding, ObjectsOfAnySizeFindEveryMember) {
    // Size 0 gives "{}", where even k0 must be missing. The other sizes run from a single member
    // to 200 and include both neighbours of 64.
    for (int size : {0, 1, 10, 11, 63, 64, 65, 200}) {
        std::string json = "{";
        for (int member = 0; member < size; ++member) {
            json += (member ? "," : "") + std::string("\"k") + std::to_string(member) + "\":" + std::to_string(member);
        }
        json += "}";
        Reader reader;
        CodingContext context;
        auto keys = reader.parse(json, context).container();
        // Reading from the last member to the first means a lookup cannot depend on the keys being
        // asked for in the order of the text.
        for (int member = size - 1; member >= 0; --member) {
            ASSERT_EQ(keys.decode<int>("k" + std::to_string(member)), member) << size << " members";
        }
        EXPECT_FALSE(keys.contains("k" + std::to_string(size))) << size << " members";
    }
}

TEST(KeyedDecoding, FindsSeveralKeysInOneWalkWithTheRulesOfSingleLookUps) {
    // The set is a template argument of members(), so it has to be a compile-time constant.
    static constexpr KeySet keys{"a", "b", "n", "missing", "t"};
    Reader reader;
    CodingContext context;
    // The text has its keys in another order than the set, repeats "b" and lacks "missing", so one
    // walk meets every rule checked below.
    auto object = reader.parse(R"({"b": 2, "a": 1, "b": 3, "n": null, "t": "x"})", context).container();
    auto members = object.members<keys>();
    EXPECT_EQ(members.decode<int>("a"), 1);
    EXPECT_EQ(members.decode<int>("b"), 2) << "the first of repeated keys counts";
    EXPECT_FALSE(members.decodeIfPresent<int>("n"));
    EXPECT_FALSE(members.decodeIfPresent<int>("missing"));
    EXPECT_THROW(members.decodeIfPresent<int>("t"), DecodingError);

    // The same missing key is read both ways, and the two messages must be equal, so callers can
    // change from one way to the other without changing their errors.
    auto single = decodingErrorOf([&] { object.decode<int>("missing"); });
    auto found = decodingErrorOf([&] { members.decode<int>("missing"); });
    EXPECT_EQ(found.kind(), DecodingError::Kind::keyNotFound);
    EXPECT_EQ(found.description(), single.description());
}

// A large value read into an optional its owner holds, and a value type held in a shared block, follow the rules of
// the optional read: nothing for a missing key or null, a failure for a value of the wrong type.
TEST(KeyedDecoding, HeldOptionalsAndSharedValuesReadAsOptionalValues) {
    struct Point {
        double x = 0;
        static Point decode(const Decoder& decoder) { return {decoder.container().decode<double>("x")}; }
    };
    static constexpr KeySet keys{"p", "n", "missing", "t"};
    Reader reader;
    CodingContext context;
    auto object = reader.parse(R"({"p": {"x": 2}, "n": null, "t": "text"})", context).container();
    auto members = object.members<keys>();

    // It starts filled so that the reads have work to do: {"x": 2} must replace the 7, and null
    // must clear it. An optional left untouched would keep an old value and pass it off as read.
    std::optional<Point> held = Point{7};
    members.decodeIfPresent("p", held);
    ASSERT_TRUE(held);
    EXPECT_EQ(held->x, 2);
    members.decodeIfPresent("n", held);
    EXPECT_FALSE(held);
    // Filled again, because the null read just emptied it and a missing key must be seen to clear
    // it as well.
    held = Point{7};
    members.decodeIfPresent("missing", held);
    EXPECT_FALSE(held);
    EXPECT_THROW(members.decodeIfPresent("t", held), DecodingError);

    auto shared = members.decodeIfPresent<std::shared_ptr<const Point>>("p");
    ASSERT_TRUE(shared);
    EXPECT_EQ(shared->x, 2);
    // For null and a missing key the pointer itself is empty; no block with a default Point is
    // made.
    EXPECT_FALSE(members.decodeIfPresent<std::shared_ptr<const Point>>("n"));
    EXPECT_FALSE(members.decodeIfPresent<std::shared_ptr<const Point>>("missing"));
    EXPECT_THROW(members.decodeIfPresent<std::shared_ptr<const Point>>("t"), DecodingError);
    EXPECT_FALSE(members.decodeLeniently<std::shared_ptr<const Point>>("t"));
}

// A found value keeps the key it was found under, whichever way it is read, so that a failure names that key.
TEST(KeyedDecoding, AFoundValueFailsNamingItsOwnKey) {
    static constexpr KeySet keys{"first", "second", "third"};
    Reader reader;
    CodingContext context;
    auto object = reader.parse(R"({"third": "x", "first": 1})", context).container();
    auto members = object.members<keys>();
    // Three situations are mixed: "first" is there with the right type, "third" is there with the
    // wrong one, and "second" is missing, found both through the set and through a single lookup.
    for (auto found : {members["first"], members["second"], members["third"], object.decoderIfPresent("second")}) {
        if (found.key() == "first") {
            EXPECT_EQ(object.decode<int>(found), 1);
            continue;
        }
        auto failure = decodingErrorOf([&] { object.decode<int>(found); });
        // Reading by key is the yardstick: the found value must fail with the same kind and the
        // same message. For the missing "second" this works only if the found value keeps its key
        // without having a value.
        auto single = decodingErrorOf([&] { object.decode<int>(found.key()); });
        EXPECT_EQ(failure.kind(), single.kind()) << found.key();
        EXPECT_EQ(failure.description(), single.description()) << found.key();
    }
}

// Keys of one length that share their first, middle and last bytes hash alike; each must still find its own value,
// and members outside the set, the empty key among them, must find nothing.
TEST(KeyedDecoding, AKeySetTellsApartKeysThatHashAlike) {
    // Both long keys have length 5 with a, b and c in first, middle and last place. The text adds
    // "aqbqc", which shares all of that but is not in the set, and "kk", which must not be taken
    // for "k".
    static constexpr KeySet keys{"axbyc", "azbwc", "", "k"};
    Reader reader;
    CodingContext context;
    auto members =
        reader.parse(R"({"aqbqc": 0, "azbwc": 2, "kk": 5, "": 3, "axbyc": 1})", context).container().members<keys>();
    EXPECT_EQ(members.decode<int>("axbyc"), 1);
    EXPECT_EQ(members.decode<int>("azbwc"), 2);
    EXPECT_EQ(members.decode<int>(""), 3);
    EXPECT_FALSE(members["k"]);
}

// Keys are compared a word at a time; a key that differs from the one asked for in a single byte, wherever it lies,
// is another key.
TEST(KeyedDecoding, KeysDifferingInOneByteAnywhereAreDifferentKeys) {
    Reader reader;
    CodingContext context;
    // Lengths from 1 to 24 cover keys shorter than one 8-byte word, keys that fill one, two or
    // three words exactly, and those with a rest in between.
    for (std::size_t length = 1; length <= 24; ++length) {
        std::string key(length, 'a');
        for (std::size_t place = 0; place < length; ++place) {
            auto other = key;
            other[place] = 'b';
            // The near miss comes first in the object, so a comparison that overlooked the
            // differing byte would return 1 for the key itself and fail at once.
            auto keys = reader.parse("{\"" + other + "\": 1, \"" + key + "\": 2}", context).container();
            EXPECT_EQ(keys.decode<int>(key), 2) << length << " " << place;
            EXPECT_EQ(keys.decode<int>(other), 1) << length << " " << place;
        }
    }
}

// The object built for this set holds just half of its keys, so that hits and misses alternate.
// The index sequence of the test must match the 40 keys here.
constexpr KeySet manyKeys{"k0",  "k1",  "k2",  "k3",  "k4",  "k5",  "k6",  "k7",  "k8",  "k9",
                          "k10", "k11", "k12", "k13", "k14", "k15", "k16", "k17", "k18", "k19",
                          "k20", "k21", "k22", "k23", "k24", "k25", "k26", "k27", "k28", "k29",
                          "k30", "k31", "k32", "k33", "k34", "k35", "k36", "k37", "k38", "k39"};

// The odd keys are in the object, the even ones not.
template <std::size_t... Place>
void expectOddKeysFound(const FoundMembers<manyKeys>& members, std::index_sequence<Place...>) {
    // The found value has to know its key even when the object lacks it, so the key is checked
    // before the split. Odd places hold their own number: k7 gives 7.
    auto expectMember = [&](const Found& found, std::size_t place) {
        EXPECT_EQ(found.key(), "k" + std::to_string(place));
        if (place % 2 == 1) {
            EXPECT_EQ(members.container().decode<int>(found), int(place));
        } else {
            EXPECT_FALSE(found) << place;
        }
    };
    (expectMember(members[manyKeys[Place]], Place), ...);
}

TEST(KeyedDecoding, AKeySetOfManyKeysFindsThemInAnyOrder) {
    std::string json = "{";
    // Counts down through 39, 37 and so on to 1, against the order of the set. Each member leaves
    // a comma behind, which the closing "other" member needs.
    for (int member = 39; member >= 0; member -= 2) {
        json += "\"k" + std::to_string(member) + "\": " + std::to_string(member) + ", ";
    }
    json += "\"other\": -1}";
    Reader reader;
    CodingContext context;
    expectOddKeysFound(reader.parse(json, context).container().members<manyKeys>(), std::make_index_sequence<40>());
}

// A reader reuses its document's storage, so an object of the next text can sit where one of the previous sat.
TEST(KeyedDecoding, AReusedReaderFindsTheKeysOfTheNewText) {
    Reader reader;
    CodingContext context;
    // This container refers to the reader's storage and is not used again after the next parse.
    auto first = reader.parse(R"({"a": {"x": 1, "y": 2}})", context).container().nestedContainer("a");
    EXPECT_EQ(first.decode<int>("y"), 2);
    // "y" moves from second to first place and "x" is gone. A position remembered from the
    // previous text would give a wrong value or find a key that no longer exists.
    auto second = reader.parse(R"({"a": {"y": 3, "z": 4}})", context).container().nestedContainer("a");
    EXPECT_EQ(second.decode<int>("y"), 3);
    EXPECT_EQ(second.decode<int>("z"), 4);
    EXPECT_FALSE(second.contains("x"));
}

TEST(UnkeyedDecoding, SkipPassesExactlyOneElementOfAnyKind) {
    Reader reader;
    CodingContext context;
    // One element of each kind, among them an object and an array with contents, which count as
    // one element each: six in all, not nine.
    auto elements = reader.parse(R"([{"a":1},7,"x",null,[1,2],true])", context).unkeyedContainer();
    EXPECT_EQ(elements.count(), 6u);
    for (std::size_t index = 0; index < 6; ++index) {
        EXPECT_EQ(elements.currentIndex(), index);
        elements.skip();
    }
    EXPECT_TRUE(elements.isAtEnd());
    // Skipping at the end does nothing, so the index stays at 6 and does not run past the count.
    elements.skip();
    EXPECT_EQ(elements.currentIndex(), 6u);
}

TEST(UnkeyedDecoding, FailedDecodeLeavesThePositionAndReadingGoesOn) {
    Reader reader;
    CodingContext context;
    auto elements = reader.parse(R"([1, "bad", 3])", context).unkeyedContainer();
    EXPECT_EQ(elements.decode<int>(), 1);
    // A failed read must not use up the element. The index stays at 1, so the same element can be
    // read again as another type or skipped.
    EXPECT_THROW(elements.decode<int>(), DecodingError);
    EXPECT_EQ(elements.currentIndex(), 1u);
    EXPECT_EQ(elements.decode<std::string>(), "bad");
    EXPECT_EQ(elements.decode<int>(), 3);
    auto atEnd = decodingErrorOf([&] { elements.decode<int>(); });
    EXPECT_EQ(atEnd.kind(), DecodingError::Kind::valueNotFound);
    // The path names the place after the last element: three elements take 0 to 2, so reading
    // beyond them fails at [3].
    EXPECT_EQ(codingPathText(atEnd.codingPath()), "[3]");
}

TEST(Decoding, DeepDocumentsRead) {
    const int depth = 500;
    std::string json = std::string(depth, '[') + "1" + std::string(depth, ']');
    Reader reader;
    CodingContext context;
    auto value = reader.parse(json, context);
    for (int level = 0; level < depth; ++level) {
        // The container goes out of scope in each round while the decoder taken from it is kept,
        // so a decoder must not depend on the container it came from.
        auto elements = value.unkeyedContainer();
        value = elements.currentDecoder();
    }
    EXPECT_EQ(value.decode<int>(), 1);
}

namespace {
enum class Tone { calm, loud };
}
// A specialization has to stand in a namespace that encloses the template's own, so the unnamed
// namespace is closed first. It must also come before the first read or write of a Tone.
template <>
inline constexpr auto platform::json::rawValues<Tone> = platform::json::stringRawValues<Tone>({{Tone::calm, "calm"},
                                                                                              {Tone::loud, "loud"}});

TEST(EnumCoding, RawValuesBothWaysAndUnknownIsCorrupted) {
    EXPECT_EQ(readValue<Tone>("\"loud\""), Tone::loud);
    // "quiet" has the right type, a string, but no matching enumerator. The data is therefore
    // corrupted, and it is not a type mismatch.
    auto error = decodingErrorOf([] { readValue<Tone>("\"quiet\""); });
    EXPECT_EQ(error.kind(), DecodingError::Kind::dataCorrupted);
    EXPECT_EQ(encodeToText(std::vector<Tone>{Tone::calm, Tone::loud}), R"(["calm","loud"])");
}

namespace {

// Its raw values are integers, as those of Tone are strings, so the lenient reads below cover both
// kinds of enum.
enum class Step { first = 1, second = 2 };

} // namespace
template <>
inline constexpr auto platform::json::rawValues<Step> =
    platform::json::integerRawValues<Step>({{Step::first, 1}, {Step::second, 2}});

namespace {

// What a lenient read gives when it catches the failure of the read that throws.
template <class T> std::optional<T> caughtRead(const KeyedDecodingContainer& keys) {
    // Nothing comes back for a missing key, for null and for a failure alike. This is the plain,
    // throwing way to a lenient read, against which the direct one is measured.
    try {
        return keys.decodeIfPresent<T>("v");
    } catch (const DecodingError&) {
        return std::nullopt;
    }
}

std::optional<bool> caughtFlag(const KeyedDecodingContainer& keys) {
    // decodeFlag has no optional form, so null fails here as well and arrives as nothing through
    // the catch.
    try {
        return keys.decodeFlag("v");
    } catch (const DecodingError&) {
        return std::nullopt;
    }
}

std::optional<std::int64_t> caughtInteger(const Decoder& value) {
    try {
        return value.decodeInt64();
    } catch (const DecodingError&) {
        return std::nullopt;
    }
}

} // namespace

// Lenient reads that ask instead of catching give, for a value of every kind, what catching gave.
TEST(KeyedDecoding, LenientReadsGiveWhatCatchingTheFailedReadGives) {
    // The values sit where the rules change: 2 is a Step and 3 is not, "calm" is a Tone and
    // "quiet" is not, and 2^63 appears both as an integer and with a fraction, too large for a
    // signed read either way.
    const std::string values[] = {
        "null", "true", "false", "0", "1", "2", "3", "-1", "1.0", "2.0", "1.5", "-0.0", "1e300",
        "9223372036854775807", "-9223372036854775808", "9223372036854775808", "18446744073709551615",
        "9223372036854775808.0", R"("1")", R"("calm")", R"("quiet")", R"("")", "[]", "[1]", "{}", R"({"v": 1})",
    };
    for (const auto& json : values) {
        Reader reader;
        CodingContext context;
        auto keys = reader.parse("{\"v\":" + json + "}", context).container();
        EXPECT_EQ(keys.decodeLeniently<bool>("v"), caughtRead<bool>(keys)) << json;
        EXPECT_EQ(keys.decodeLeniently<double>("v"), caughtRead<double>(keys)) << json;
        EXPECT_EQ(keys.decodeLeniently<std::int64_t>("v"), caughtRead<std::int64_t>(keys)) << json;
        EXPECT_EQ(keys.decodeLeniently<std::string>("v"), caughtRead<std::string>(keys)) << json;
        EXPECT_EQ(keys.decodeLeniently<Tone>("v"), caughtRead<Tone>(keys)) << json;
        EXPECT_EQ(keys.decodeLeniently<Step>("v"), caughtRead<Step>(keys)) << json;
        EXPECT_EQ(keys.decodeFlagLeniently("v"), caughtFlag(keys)) << json;
        // The same comparison one level lower, on the decoder of the value instead of its
        // container, where there is no key rule for missing or null to hide a difference.
        auto value = keys.decoder("v");
        EXPECT_EQ(value.int64IfReadable(), caughtInteger(value)) << json;
    }
}

TEST(DecoderErrors, PathsOutliveTheReaderAndItsNextParse) {
    Reader reader;
    CodingContext context;
    // The whole document is decoded as nested maps and vectors, so the path is gathered inside the
    // library's own container decoding: the number 2 is no string, which fails at layers[1].name.
    auto error = decodingErrorOf(
        [&] { reader.parse(R"({"layers":[{"name":"a"},{"name":2}]})", context).decode<std::map<std::string, std::vector<std::map<std::string, std::string>>>>(); });
    // The next parse may overwrite the storage that held "layers" and "name", and the new Reader
    // discards it. The path can be right afterwards only if the error holds the key texts itself.
    reader.parse(R"({"other":[[[]]]})", context);
    reader = Reader();
    EXPECT_EQ(codingPathText(error.codingPath()), "layers[1].name");
    auto copy = error;
    EXPECT_EQ(copy.description(), error.description());
}

TEST(Reader, NumbersBeyond64BitsReadAsDoubles) {
    // "edge" is 2^64, one past the largest unsigned value. The digits under "text" are the same as
    // in "big" but in quotes, so they must stay text, and the deep number under "plugin" is not
    // read but must not spoil the members after it.
    const std::string json = R"({"big": 123456789012345678901234567890, "negative": -98765432109876543210,
        "edge": 18446744073709551616, "unsigned": 18446744073709551615, "lowest": -9223372036854775808,
        "text": "123456789012345678901234567890", "list": [1, 200000000000000000000000, 3],
        "plugin": {"deep": [[99999999999999999999999999999999999999]]}, "after": 7})";
    Reader reader;
    CodingContext context;
    auto keys = reader.parse(json, context).container();
    EXPECT_EQ(keys.decode<double>("big"), 123456789012345678901234567890.0);
    EXPECT_EQ(keys.decode<double>("negative"), -98765432109876543210.0);
    EXPECT_EQ(keys.decode<double>("edge"), 18446744073709551616.0);
    EXPECT_EQ(keys.decode<std::uint64_t>("unsigned"), 18446744073709551615ull);
    EXPECT_EQ(keys.decode<std::int64_t>("lowest"), INT64_MIN);
    EXPECT_EQ(keys.decode<std::string>("text"), "123456789012345678901234567890");
    EXPECT_EQ(keys.decode<std::vector<double>>("list"), (std::vector<double>{1, 2e23, 3}));
    EXPECT_EQ(keys.decode<int>("after"), 7);
    // A number is of the right type for an integer read, just out of range, which makes it
    // corrupted data and not a type mismatch.
    auto error = decodingErrorOf([&] { keys.decode<std::int64_t>("big"); });
    EXPECT_EQ(error.kind(), DecodingError::Kind::dataCorrupted);
    // Every rounding of the shortest form is the double nearest to the whole integer.
    for (const char* digits : {"18446744073709551617", "99999999999999999999", "12345678901234567890123456789012345",
                               "-9223372036854775809", "100000000000000000000000"}) {
        Reader numberReader;
        // strtod reads the same digits as the yardstick. The text is a bare number, so this also
        // shows that a document need not be an object or array.
        EXPECT_EQ(numberReader.parse(digits, context).decode<double>(), std::strtod(digits, nullptr)) << digits;
    }
}

// An integer is read only where it fits, on either side; a failure quotes the number as the text wrote it.
TEST(Reader, IntegersBeyondTheirRangeFailTheirReadQuotingTheirText) {
    // Some numbers outside the range would fit after rounding. -9223372036854775809 becomes -2^63
    // as a double, and so does -9223372036854776832, which lies halfway between two doubles 2048
    // apart; both must still fail as integers, so the check cannot go by the rounded double.
    const struct {
        const char* number;
        bool asInt64;
        bool asUInt64;
    } cases[] = {
        {"-9223372036854775808", true, false},  {"-9223372036854775809", false, false},
        {"-9223372036854776832", false, false}, {"-18446744073709551616", false, false},
        {"-99999999999999999999", false, false}, {"9223372036854775807", true, true},
        {"9223372036854775808", false, true},   {"18446744073709551615", false, true},
        {"18446744073709551616", false, false}, {"99999999999999999999", false, false},
        {"1234567890123456789012345678901", false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.number);
        const std::string json = std::string(R"({"before": 1.5, "list": [2, )") + c.number + R"(, 3], "after": 4})";
        Reader reader;
        CodingContext context;
        auto keys = reader.parse(json, context).container();
        // Read as doubles, the whole list works for every row. The failures below therefore come
        // from the integer type and not from the text.
        EXPECT_EQ(keys.decode<std::vector<double>>("list")[1], std::strtod(c.number, nullptr));
        EXPECT_EQ(keys.decode<double>("after"), 4);
        auto checkRead = [&](bool fits, const std::function<void()>& read) {
            if (fits) {
                EXPECT_NO_THROW(read());
                return;
            }
            auto error = decodingErrorOf(read);
            EXPECT_EQ(error.kind(), DecodingError::Kind::dataCorrupted);
            EXPECT_EQ(codingPathText(error.codingPath()), "list[1]");
            // The brackets belong to the search: they make sure that the complete number is
            // quoted, and not a longer or rounded one that contains the same digits.
            EXPECT_NE(error.debugDescription().find(std::string("<") + c.number + ">"), std::string::npos)
                << error.debugDescription();
            EXPECT_EQ(error.debugDescription().find("Swift"), std::string::npos) << error.debugDescription();
        };
        // The read asks for the whole list and not the one element, so the reported path must find
        // its way to list[1] between two good neighbours.
        checkRead(c.asInt64, [&] { keys.decode<std::vector<std::int64_t>>("list"); });
        checkRead(c.asUInt64, [&] { keys.decode<std::vector<std::uint64_t>>("list"); });
    }
}

// Numbers beyond the range of doubles fail only the reads that meet them, at their own place.
TEST(Reader, NumbersBeyondTheDoublesFailOnlyWhereTheyAreRead) {
    // The largest double is about 1.7976931348623157e308, so the value ending in 59 is only just
    // too big. The others pass the limit in different ways: by exponent, by an exponent that
    // itself overflows 64 bits, and by 400 digits without an exponent.
    const std::string json = R"({"unread": 1e400, "nested": {"deep": [-1e309, {"x": 1.7976931348623159e308}]},
        "text": "1e400", "list": [1, 1e400, 2.5, -1E+309, 99999999999999999999, 3], "lenient": -1e400,
        "huge": 1e99999999999999999999, "long": )" + std::string(400, '9') + R"(, "after": 7})";
    Reader reader;
    CodingContext context;
    auto keys = reader.parse(json, context).container();
    EXPECT_EQ(keys.decode<int>("after"), 7);
    EXPECT_EQ(keys.decode<std::string>("text"), "1e400");
    // For a lenient read a number beyond the range is one more value that cannot be read, so it
    // gives nothing and does not throw.
    EXPECT_FALSE(keys.decodeLeniently<double>("lenient"));
    EXPECT_FALSE(keys.decodeLeniently<std::int64_t>("lenient"));
    EXPECT_EQ(keys.decodeIfPresent<double>("missing"), std::nullopt);

    auto list = keys.nestedUnkeyedContainer("list");
    std::vector<std::optional<double>> read;
    while (!list.isAtEnd()) {
        try {
            read.push_back(list.decode<double>());
        } catch (const DecodingError&) {
            read.push_back(std::nullopt);
            // The failed read stays on its element, so without this skip the loop would meet the
            // same number forever.
            list.skip();
        }
    }
    // 99999999999999999999 is too large for 64 bits but not for a double, and rounds to 1e20. The
    // two numbers past the doubles leave gaps, and their neighbours read as usual.
    EXPECT_EQ(read, (std::vector<std::optional<double>>{1, std::nullopt, 2.5, std::nullopt, 1e20, 3}));

    const struct {
        std::function<void()> read;
        const char* path;
        const char* number;
    } failures[] = {
        {[&] { keys.decode<double>("unread"); }, "unread", "1e400"},
        {[&] { keys.decode<std::int64_t>("unread"); }, "unread", "1e400"},
        {[&] { keys.nestedContainer("nested").decode<std::vector<double>>("deep"); }, "nested.deep[0]", "-1e309"},
        {[&] {
             auto deep = keys.nestedContainer("nested").nestedUnkeyedContainer("deep");
             deep.skip();
             deep.nestedContainer().decode<float>("x");
         },
         "nested.deep[1].x", "1.7976931348623159e308"},
        {[&] { keys.decode<double>("huge"); }, "huge", "1e99999999999999999999"},
        {[&] { keys.decode<double>("long"); }, "long", "99999999999"},
    };
    // Each read stops at its own place. In "deep" the vector already fails at element 0, so a
    // separate read skips that element to reach "x" at nested.deep[1].x.
    for (const auto& failure : failures) {
        auto error = decodingErrorOf(failure.read);
        EXPECT_EQ(error.kind(), DecodingError::Kind::dataCorrupted) << failure.path;
        EXPECT_EQ(codingPathText(error.codingPath()), failure.path);
        EXPECT_NE(error.debugDescription().find(failure.number), std::string::npos) << error.debugDescription();
    }
}

TEST(Reader, TextsWithNumbersBeyondTheDoublesStayInvalidWhereTheyAreInvalid) {
    Reader reader;
    CodingContext context;
    // Accepting numbers that are too large must not loosen the grammar. Each text has an error
    // next to one: a leading zero, a missing bracket or comma, a comma too many, a lone minus, a
    // second exponent, a point without digits, or a number as a key.
    for (const char* json : {"[01, 1e400]", "[1e400", "[1e400,]", "[1e400 1]", "[-, 1e400]", "[1e400e5]",
                             "[1.e400]", "[\"a\" 1e400]", "{1e400: 1}"}) {
        EXPECT_THROW(reader.parse(json, context), DecodingError) << json;
    }
    // The same reader goes on working after all those failures, and a number too large to read can
    // still be skipped to reach the next element.
    auto elements = reader.parse("[1e400, 5]", context).unkeyedContainer();
    elements.skip();
    EXPECT_EQ(elements.decode<int>(), 5);
}

TEST(Reader, FilesWithNumbersBeyondTheDoublesAreReadAndLeftAsTheyAre) {
    fixture::TemporaryFolder folder;
    const std::string text = R"({"far": 1e400, "near": 12})";
    platform::fs::writeFile(folder / "numbers.json", text);
    Reader reader;
    CodingContext context;
    auto keys = reader.parseFile(folder / "numbers.json", context).container();
    EXPECT_EQ(keys.decode<int>("near"), 12);
    EXPECT_THROW(keys.decode<double>("far"), DecodingError);
    // Byte for byte the same: whatever the reader does to cope with 1e400 happens in its own
    // memory and not in the file.
    EXPECT_EQ(platform::fs::readFile(folder / "numbers.json"), text);
}

TEST(Reader, LeadingByteOrderMarkIsPassedOver) {
    Reader reader;
    CodingContext context;
    EXPECT_EQ(reader.parse("\xEF\xBB\xBF{\"v\": 1}", context).container().decode<int>("v"), 1);
    // The mark is the three bytes EF BB BF at the very start. Two of them are an incomplete mark,
    // and a full one after the value is stray text, so both are refused.
    EXPECT_THROW(reader.parse("\xEF\xBB{\"v\": 1}", context), DecodingError);
    EXPECT_THROW(reader.parse("{\"v\": 1}\xEF\xBB\xBF", context), DecodingError);
}

TEST(Reader, ReadsFilesOfAnySizeAndReusesItsBuffers) {
    fixture::TemporaryFolder folder;
    Reader reader;
    CodingContext context;
    // The order matters: the sizes grow and then shrink with the same reader. The list of 200000
    // takes 1288891 bytes, and if old contents stayed in the buffers, the list of 10 after it
    // would show them.
    for (std::size_t count : {std::size_t{0}, std::size_t{3}, std::size_t{200000}, std::size_t{10}}) {
        std::string json = "[";
        for (std::size_t index = 0; index < count; ++index) {
            json += (index ? "," : "") + std::to_string(index);
        }
        json += "]";
        auto path = folder / ("list" + std::to_string(count) + ".json");
        platform::fs::writeFile(path, json);
        auto numbers = reader.parseFile(path, context).decode<std::vector<int>>();
        ASSERT_EQ(numbers.size(), count);
        if (count > 0) {
            EXPECT_EQ(numbers.back(), static_cast<int>(count - 1));
        }
    }
    // A file that cannot be read fails as a file error and not as a decoding error, so callers can
    // tell a missing file or a folder from bad JSON.
    EXPECT_THROW(reader.parseFile(folder / "missing.json", context), platform::FileError);
    EXPECT_THROW(reader.parseFile(folder.path(), context), platform::FileError);
}
