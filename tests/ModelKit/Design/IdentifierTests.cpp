/*
 * Checks that an identifier behaves exactly as its text when compared, ordered, hashed and written
 * to JSON, and that a fixed prefix alone decides whether it is local. The later tests cover the
 * helpers around it: decoding a single value through a conversion that may refuse, leaving local
 * identifiers out on writing, reading the import flag from the user info, and comparing numbers
 * with a tolerance.
 */
#include "ModelKit/Extensions/CodingOptions.hpp"
#include "ModelKit/Design/Identifier.hpp"
#include "Platform/Json/Reader.hpp"

#include <gtest/gtest.h>

#include <unordered_set>

using ModelKit::Identifier;

TEST(Identifier, LocalnessIsTheCaseSensitivePrefix) {
    struct Case {
        const char* text;
        bool local;
    };
    // The prefix is the five letters without a hyphen, so "MACOSX" counts as local, while lower
    // case, a prefix further in or a text cut short does not.
    const Case cases[] = {{"MACOS", true},   {"MACOS-1", true},  {"MACOSX", true}, {"macos-1", false},
                          {"XMACOS", false}, {"", false},        {"MACO", false}};
    for (const auto& c : cases) {
        EXPECT_EQ(Identifier(c.text).isLocal(), c.local) << c.text;
    }
}

TEST(Identifier, LocalIdentifiersAreFreshUuids) {
    auto first = Identifier::local();
    // 6 characters of "MACOS-" and 36 of a UUID with its hyphens make 42.
    EXPECT_EQ(first.rawValue().size(), 42u);
    EXPECT_TRUE(first.rawValue().starts_with("MACOS-"));
    EXPECT_TRUE(first.isLocal());
    EXPECT_NE(first, Identifier::local());
    EXPECT_EQ(first, Identifier(first.rawValue())) << "a local identifier equals its text";
}

// Short texts are kept in place and long ones on the heap; which one is never visible.
TEST(Identifier, TextsOfEveryLengthCompareOrderAndHashAsText) {
    // The explicit length 3 keeps the zero byte and the "b" behind it; built from a plain C
    // string, the text would end after "a".
    std::vector<std::string> texts{"", "a", std::string("a\0b", 3), "MACOS-00000000-0000-0000-0000-000000000000"};
    for (std::size_t length : {46, 47, 48, 200}) {
        texts.push_back(std::string(length, 'x'));
        // Differs from the text before it in the last character alone, so a comparison that stops
        // at the length or at a leading part fails here.
        texts.push_back(std::string(length - 1, 'x') + "y");
    }
    for (const auto& first : texts) {
        Identifier identifier(first);
        Identifier copy = identifier;
        EXPECT_EQ(copy.rawValue(), first);
        // Equal to the hash of the plain string, so it cannot depend on where the text is stored.
        EXPECT_EQ(std::hash<Identifier>{}(copy), std::hash<std::string>{}(first));
        for (const auto& second : texts) {
            EXPECT_EQ(identifier == Identifier(second), first == second) << first << " / " << second;
            EXPECT_EQ(identifier == std::string_view(second), first == second) << first << " / " << second;
            EXPECT_EQ(identifier <=> Identifier(second), first <=> second) << first << " / " << second;
        }
    }
}

TEST(Identifier, EqualityHashingAndJsonForm) {
    std::unordered_set<Identifier> set{Identifier("a"), Identifier("a"), Identifier("")};
    // Three go in and two remain: the duplicate "a" collapses, and the empty text is a value of
    // its own.
    EXPECT_EQ(set.size(), 2u);
    EXPECT_EQ(platform::json::encodeToText(std::vector<Identifier>{Identifier(""), Identifier("x\"y")}),
              R"(["","x\"y"])");
    auto decoded = platform::json::decodeText<std::vector<Identifier>>(R"(["", "abc"])");
    EXPECT_EQ(decoded, (std::vector<Identifier>{Identifier(""), Identifier("abc")}));
    EXPECT_THROW(platform::json::decodeText<std::vector<Identifier>>("[1]"), platform::json::DecodingError);
    // A null element is an error and does not turn into an empty identifier.
    EXPECT_THROW(platform::json::decodeText<std::vector<Identifier>>("[null]"), platform::json::DecodingError);
}

TEST(Identifier, SingleValueRejectionMessage) {
    auto decodeEven = [](const platform::json::Decoder& decoder) {
        // The conversion refuses by returning nullopt; decodeSingleValue turns that into a
        // dataCorrupted error naming "Even" and the raw text. "ab" has an even length and gives 2,
        // "abc" has 3 characters and is refused.
        return ModelKit::decodeSingleValue<int>(decoder, "Even", [](const std::string& raw) -> std::optional<int> {
            if (raw.size() % 2 != 0) {
                return std::nullopt;
            }
            return static_cast<int>(raw.size());
        });
    };
    platform::json::Reader reader;
    platform::json::CodingContext context;
    auto elements = reader.parse(R"(["ab", "abc"])", context).unkeyedContainer();
    EXPECT_EQ(decodeEven(elements.currentDecoder()), 2);
    // Reading through currentDecoder does not advance, so the step to the second element is
    // explicit; the error path "[1]" depends on it.
    elements.skip();
    try {
        decodeEven(elements.currentDecoder());
        FAIL() << "expected a rejection";
    } catch (const platform::json::DecodingError& error) {
        EXPECT_EQ(error.kind(), platform::json::DecodingError::Kind::dataCorrupted);
        EXPECT_EQ(error.debugDescription(), "Decoding Even from “abc” failed.");
        EXPECT_EQ(error.codingPath(), std::vector<std::string>{"[1]"});
    }
}

TEST(Identifier, EncoderLeavesLocalIdentifiersOut) {
    struct Holder {
        std::optional<Identifier> reference;
        void encode(platform::json::Encoder& encoder) const {
            auto keys = encoder.container();
            ModelKit::encodeIdentifier(keys, "ref", reference);
            keys.encode("n", 1);
        }
    };
    // A local reference writes the same text as none at all: the key is left out, not set to null.
    EXPECT_EQ(platform::json::encodeToText(Holder{Identifier::local()}), R"({"n":1})");
    EXPECT_EQ(platform::json::encodeToText(Holder{}), R"({"n":1})");
    EXPECT_EQ(platform::json::encodeToText(Holder{Identifier("s1")}), R"({"ref":"s1","n":1})");
}

TEST(CodingOptions, OnOnlyForBooleanTrueAndNearEquality) {
    platform::json::UserInfo info;
    EXPECT_FALSE(ModelKit::isImportForm(info));
    // The text "true" does not switch the form on; the value has to be a boolean.
    info.set("fromImportSource", std::string("true"));
    EXPECT_FALSE(ModelKit::isImportForm(info));
    info.set("fromImportSource", false);
    EXPECT_FALSE(ModelKit::isImportForm(info));
    info.set("fromImportSource", true);
    EXPECT_TRUE(ModelKit::isImportForm(info));

    // A difference of 0.00005 passes in either order and 0.0002 does not, so the tolerance lies
    // between the two.
    EXPECT_TRUE(ModelKit::isAlmostEqual(1.0, 1.00005));
    EXPECT_TRUE(ModelKit::isAlmostEqual(1.00005, 1.0));
    EXPECT_FALSE(ModelKit::isAlmostEqual(1.0, 1.0002));
}
