/*
 * Exercises the JSON encoder from outside and compares its output as exact text, so member order
 * counts as much as values. Most tests pass a callback to a helper that gives it an encoder over a
 * fresh tree and returns the rendered text, while others encode a whole value in one call. The
 * arena tests work a level lower, checking the bytes of copied text and the padding after it.
 * Several tests do all their writes first and compare afterwards, so damage done by a later write
 * to an earlier one shows up.
 */
#include "Platform/Json/Coding.hpp"
#include "Platform/Json/EncodedTree.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using namespace platform::json;

namespace {

// Runs the callback on a tree of its own, so cases can't affect each other. The encoder is a named
// variable because the callback takes it by non-const reference.
std::string encodeWith(const std::function<void(Encoder&)>& encode) {
    EncodedValue encoded;
    auto encoder = encoded.encoder({});
    encode(encoder);
    return encoded.text();
}

// A base type and a subclass that write into one object, as model class hierarchies do.
struct Shape {
    virtual ~Shape() = default;
    virtual void encode(Encoder& encoder) const {
        auto keys = encoder.container();
        keys.encode("kind", std::string("shape"));
        keys.encode("name", std::string("base"));
        keys.nestedContainer("frame").encode("x", 1);
    }
};

// Writes its own member first, then lets the base write into the same object, then overrides one
// of the base's values. "kind" therefore reads "star" but sits second, where the base inserted it,
// ahead of "name" and "frame".
struct Star : Shape {
    void encode(Encoder& encoder) const override {
        auto keys = encoder.container();
        keys.encode("points", 5);
        auto base = keys.selfEncoder();
        // The qualified name turns off virtual dispatch; a plain encode(base) would call this
        // override again without end.
        Shape::encode(base);
        keys.encode("kind", std::string("star"));
    }
};

// What a run of encoding calls writes.
struct EncodingCase {
    // Printed when the comparison fails, to tell which row of the table broke.
    const char* name;
    std::function<void(Encoder&)> encode;
    std::string json;
};

} // namespace

TEST(EncodedTree, RepeatedKeyKeepsItsPlaceAndTakesTheLastValue) {
    const EncodingCase cases[] = {
        {"scalar over scalar",
         [](Encoder& encoder) {
             auto keys = encoder.container();
             keys.encode("a", 1);
             keys.encode("b", 2);
             keys.encode("a", std::string("again"));
         },
         R"({"a":"again","b":2})"},
        {"nested object written anew",
         [](Encoder& encoder) {
             auto keys = encoder.container();
             keys.nestedContainer("fill").encode("old", true);
             keys.encode("end", 0);
             // Asking the keyed container for the same nested key again starts an empty object, so
             // "old" is gone, yet "fill" stays ahead of "end". This differs from calling
             // container() twice on one encoder, which keeps the members.
             keys.nestedContainer("fill").encode("new", false);
         },
         R"({"fill":{"new":false},"end":0})"},
        {"array replaced by null",
         [](Encoder& encoder) {
             auto keys = encoder.container();
             keys.nestedUnkeyedContainer("list").encode(1);
             keys.encode("other", 2);
             keys.encodeNil("list");
         },
         R"({"list":null,"other":2})"},
        {"key written after a nested value",
         [](Encoder& encoder) {
             auto keys = encoder.container();
             keys.encode("fill", std::string("red"));
             keys.nestedContainer("border").encode("width", 1);
             keys.encode("variableReferences", std::vector<int>{1});
             // By now another key follows "border", so the new object has to go into the existing
             // slot rather than at the end.
             keys.nestedContainer("border").encode("width", 2);
             keys.encode("variableReferences", std::vector<int>{2, 3});
         },
         R"({"fill":"red","border":{"width":2},"variableReferences":[2,3]})"},
        {"empty key is a key of its own",
         [](Encoder& encoder) {
             auto keys = encoder.container();
             keys.encode("", 1);
             keys.encode("a", 2);
             keys.encode("", 3);
         },
         R"({"":3,"a":2})"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(encodeWith(c.encode), c.json) << c.name;
    }
}

TEST(EncodedTree, EncodersOfOneObjectShareIt) {
    EXPECT_EQ(encodeToText(Star{}), R"({"points":5,"kind":"star","name":"base","frame":{"x":1}})");
    // The pointers are typed to the base, so the first element comes out as a star only if
    // encoding goes through the virtual method of the object pointed to.
    auto shared = std::vector<std::shared_ptr<const Shape>>{std::make_shared<Star>(), std::make_shared<Shape>()};
    EXPECT_EQ(encodeToText(shared), R"([{"points":5,"kind":"star","name":"base","frame":{"x":1}},)"
                                    R"({"kind":"shape","name":"base","frame":{"x":1}}])");
}

TEST(EncodedTree, ContainerKeepsAnObjectOrArrayAndReplacesAnythingElse) {
    const EncodingCase cases[] = {
        {"object kept",
         [](Encoder& encoder) {
             encoder.container().encode("a", 1);
             encoder.container().encode("b", 2);
         },
         R"({"a":1,"b":2})"},
        {"scalar replaced by object",
         [](Encoder& encoder) {
             encoder.encodeString("text");
             encoder.container().encode("a", 1);
         },
         R"({"a":1})"},
        {"array replaced by object",
         [](Encoder& encoder) {
             encoder.unkeyedContainer().encode(1);
             encoder.container().encode("a", 1);
         },
         R"({"a":1})"},
        {"array kept",
         [](Encoder& encoder) {
             encoder.unkeyedContainer().encode(1);
             auto elements = encoder.unkeyedContainer();
             // The second container sees the element written through the first one, and the next
             // value is appended after it.
             EXPECT_EQ(elements.count(), 1U);
             elements.encode(2);
         },
         R"([1,2])"},
        {"null replaced by array",
         [](Encoder& encoder) {
             encoder.encodeNil();
             encoder.unkeyedContainer().encode(1);
         },
         R"([1])"},
        {"object replaced by array",
         [](Encoder& encoder) {
             encoder.container().encode("a", 1);
             encoder.unkeyedContainer().encode(true);
         },
         R"([true])"},
        {"object replaced by scalar",
         [](Encoder& encoder) {
             encoder.container().encode("a", 1);
             encoder.encodeUInt64(7);
         },
         R"(7)"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(encodeWith(c.encode), c.json) << c.name;
    }
}

// Past a few members an object finds its keys through a hash table; order and in-place replacement must not
// change when it starts or grows.
TEST(EncodedTree, LargeObjectsKeepInsertionOrder) {
    for (std::size_t count : {15, 16, 17, 33, 5000}) {
        std::vector<std::string> keys;
        for (std::size_t index = 0; index < count; ++index) {
            // Descending and of varied lengths, so that neither sorting nor one key length could pass.
            keys.push_back(std::string(index % 11, 'k') + std::to_string(count - index));
        }
        auto text = encodeWith([&](Encoder& encoder) {
            auto members = encoder.container();
            for (std::size_t index = 0; index < keys.size(); ++index) {
                members.encode(keys[index], index);
            }
            // Rewriting starts only once all keys are in, so lookups run against the object at its
            // full size. Indexes 0, 3, 6 and so on change, matching the index % 3 test below.
            for (std::size_t index = 0; index < keys.size(); index += 3) {
                members.encode(keys[index], std::string("again"));
            }
        });
        std::string expected = "{";
        for (std::size_t index = 0; index < keys.size(); ++index) {
            expected += (index > 0 ? ",\"" : "\"") + keys[index] + "\":";
            expected += index % 3 == 0 ? "\"again\"" : std::to_string(index);
        }
        expected += "}";
        EXPECT_EQ(text, expected) << count << " keys";
    }
}

// The order is that of std::map, which compares strings by character: "source-10" comes before
// "source-2". The expected text walks the same map.
TEST(EncodedTree, MapsAreWrittenInKeyOrder) {
    std::map<std::string, std::string> identifiers;
    for (int index = 0; index < 3000; ++index) {
        identifiers["source-" + std::to_string(index)] = "export-" + std::to_string(index);
    }
    std::string expected = "{";
    for (const auto& [key, value] : identifiers) {
        // A size above 1 means something follows the opening brace, so a comma is needed.
        expected += (expected.size() > 1 ? ",\"" : "\"") + key + "\":\"" + value + "\"";
    }
    expected += "}";
    EXPECT_EQ(encodeToText(identifiers), expected);
}

TEST(Arena, CopiesAreExactAndFollowedByZeroedPadding) {
    Arena arena;
    // Pairs each text with a view into the arena, which must outlive the views. Checking waits
    // until the last copy is made, so earlier copies must survive later ones, including the one of
    // 3 MiB.
    std::vector<std::pair<std::string, std::string_view>> copies;
    for (std::size_t size : {0, 1, 2, 3, 4, 5, 7, 8, 9, 15, 16, 17, 31, 4096, 3 << 20}) {
        std::string text(size, '\0');
        for (std::size_t index = 0; index < size; ++index) {
            text[index] = static_cast<char>('a' + index % 26);
        }
        copies.emplace_back(text, arena.copy(text));
    }
    for (const auto& [text, copy] : copies) {
        EXPECT_EQ(copy, text);
        if (!copy.empty()) {
            EXPECT_NE(copy.data(), text.data());
            // Reads past the end of the view, relying on the arena to own textPadding zero bytes
            // there. The length is passed explicitly because the text constructor would stop at
            // the first zero.
            EXPECT_EQ(std::string(copy.data() + copy.size(), Arena::textPadding), std::string(Arena::textPadding, '\0'));
        }
    }
}

// A view with null data means the arena declined and the caller must copy by other means. That
// happens before the first block exists, for empty text, for 17 characters, and once the block is
// full.
TEST(Arena, ShortCopiesStayInTheCurrentBlockOrAreLeftToTheCaller) {
    Arena arena;
    EXPECT_EQ(arena.copyShortWithoutNewBlock("key").data(), nullptr) << "no block yet";
    arena.copy("start");
    EXPECT_EQ(arena.copyShortWithoutNewBlock("").data(), nullptr);
    EXPECT_EQ(arena.copyShortWithoutNewBlock(std::string(17, 'k')).data(), nullptr);
    // Fill the first block with copies of every short length until one no longer fits.
    std::vector<std::pair<std::string, std::string_view>> copies;
    // The loop has no condition of its own and ends only when a copy is declined. Lengths run from
    // 1 to 16 and start over: index 15 gives sixteen letters, index 16 a single one.
    for (std::size_t index = 0;; ++index) {
        std::string text(1 + index % 16, static_cast<char>('a' + index % 26));
        auto copy = arena.copyShortWithoutNewBlock(text);
        if (copy.data() == nullptr) {
            break;
        }
        copies.emplace_back(text, copy);
    }
    // Guards against an early refusal, which would leave little to check below. More than 100
    // copies means each length was used at least six times.
    EXPECT_GT(copies.size(), 100U);
    for (const auto& [text, copy] : copies) {
        EXPECT_EQ(copy, text);
        // Checked after the block has filled up, so a neighbouring copy that ran into this padding
        // would be noticed.
        EXPECT_EQ(std::string(copy.data() + copy.size(), Arena::textPadding), std::string(Arena::textPadding, '\0'));
    }
}

// Keys up to two words long take the quick path unless the object or the arena's block is full; every path must
// give the same object.
TEST(EncodedTree, KeysOfEveryShortLengthInManyObjects) {
    auto text = encodeWith([](Encoder& encoder) {
        auto objects = encoder.unkeyedContainer();
        for (int object = 0; object < 200; ++object) {
            auto keys = objects.nestedContainer();
            // Lengths 17 and 18 go beyond the 16 characters of two eight-byte words, so each
            // object mixes short and longer keys.
            for (std::size_t size = 1; size <= 18; ++size) {
                keys.encode(std::string(size, 'k'), size);
            }
            // A newly built string with equal characters must find the existing member, which
            // keeps its place between lengths 15 and 17.
            keys.encode(std::string(16, 'k'), std::string("again"));
        }
    });
    std::string object = "{";
    for (std::size_t size = 1; size <= 18; ++size) {
        object += (size > 1 ? ",\"" : "\"") + std::string(size, 'k') + "\":";
        object += size == 16 ? "\"again\"" : std::to_string(size);
    }
    object += "}";
    std::string expected = "[";
    for (int index = 0; index < 200; ++index) {
        expected += (index > 0 ? "," : "") + object;
    }
    expected += "]";
    EXPECT_EQ(text, expected);
}
