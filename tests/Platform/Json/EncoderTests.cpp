/*
 * Encodes small values to JSON and compares the exact text, or expects a refusal. Some tests pass
 * typed values to encodeToText, while those about containers run a callback through encodeWith, so
 * that the order of calls on the encoder is itself what is tested. Two kinds of failure are kept
 * apart: data that cannot be written, such as a repeated key, a non-finite number or invalid
 * UTF-8, throws EncodingError, while calls made in an impossible order end the process and need
 * death tests. Where the count of members matters more than their text, the output is decoded
 * again into a map, which ties those tests to the reader too.
 */
#include "Platform/Json/Coding.hpp"
#include "Platform/Json/Reader.hpp"
#include "Platform/Json/TextWriter.hpp"
#include "Platform/Json/Writer.hpp"

#include <gtest/gtest.h>

#include <sys/mman.h>
#include <unistd.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <map>

using namespace platform::json;

namespace {

// Puts the number under a member key, so that a refused number is met inside an object as well as
// inside the arrays that writeDouble makes.
struct Sample {
    double number = 0;
    void encode(Encoder& encoder) const {
        auto keys = encoder.container();
        keys.encode("value", number);
    }
};

// The number is wrapped in an array of one element, which is why the expected texts carry
// brackets: 0.1 gives "[0.1]".
std::string writeDouble(double number) { return encodeToText(std::vector<double>{number}); }

// Encodes the text as the root value with an empty context, so the result is the quoted string
// alone and the caller chooses what becomes of invalid bytes.
std::string writeText(std::string_view text, InvalidTextHandling invalidText) {
    return encodeToText(text, {}, invalidText);
}

} // namespace

TEST(JsonWriter, NumbersInTheirShortestForm) {
    struct Case {
        double number;
        std::string text;
    };
    // The shortest form is the fewest digits that read back as the same double. 255.0 therefore
    // loses its fraction, while 0.30000000000000004 needs all its digits because 0.3 names a
    // different double. 5e-324 is the smallest positive double, where the digits are fewest and
    // the exponent is longest.
    const Case cases[] = {{0.1, "[0.1]"},     {255.0, "[255]"},  {-2.0, "[-2]"},
                          {1.5, "[1.5]"},     {1e21, "[1e+21]"}, {0.30000000000000004, "[0.30000000000000004]"},
                          {5e-324, "[5e-324]"}};
    for (const auto& c : cases) {
        EXPECT_EQ(writeDouble(c.number), c.text);
    }
    // Integers must not pass through a double on their way out: UINT64_MAX would round up to
    // 18446744073709551616 and differ in its last digit.
    EXPECT_EQ(encodeToText(std::vector<std::int64_t>{INT64_MIN, 0, 42}), "[-9223372036854775808,0,42]");
    EXPECT_EQ(encodeToText(std::vector<std::uint64_t>{UINT64_MAX}), "[18446744073709551615]");
}

// JSON has no spelling for NaN or infinity, so encoding them has to fail rather than write text
// that a reader would reject.
TEST(JsonWriter, NonFiniteNumbersFailToEncode) {
    for (double number : {std::nan(""), std::numeric_limits<double>::infinity(),
                          -std::numeric_limits<double>::infinity()}) {
        EXPECT_THROW(encodeToText(Sample{number}), EncodingError);
    }
    // The 1 before the infinity can already be encoded when the failure comes. The buffer belongs
    // to the caller, so the size check pins that a failed append leaves no partial array such as
    // "[1," behind.
    TextBuffer output;
    EXPECT_THROW(appendEncodedText(output, std::vector<double>{1, std::numeric_limits<double>::infinity()}),
                 EncodingError);
    EXPECT_EQ(output.size(), 0U);
}

TEST(JsonWriter, DecimalsSurviveReadThenWrite) {
    // The keys stand in sorted order because the decoded std::map writes them back sorted; a text
    // with its keys in another order would not survive the round trip even if its numbers did.
    const std::string texts[] = {R"({"a":0.30000000000000004,"b":1.7976931348623157e+308,"c":-0.1})",
                                 R"({"d":123456789.12345679,"e":5e-324,"f":0.1})"};
    for (const auto& text : texts) {
        EXPECT_EQ(encodeToText(decodeText<std::map<std::string, double>>(text)), text);
    }
}

TEST(JsonWriter, TextIsEscapedAndMustBeUtf8) {
    EXPECT_EQ(encodeToText(std::vector<std::string>{"a\"b\\c\n\x01/é😀"}), "[\"a\\\"b\\\\c\\n\\u0001/é😀\"]");
    // Each text breaks UTF-8 in its own way: a byte that never occurs in it, a lead byte with
    // nothing after it, an encoded surrogate (U+D800), an overlong slash, and a code point past
    // U+10FFFF. A check of lead and continuation bytes alone would let the last three through.
    const std::string invalid[] = {"\xff", "a\xc3", "\xed\xa0\x80", "\xc0\xaf", "\xf4\x90\x80\x80"};
    for (const auto& text : invalid) {
        EXPECT_THROW(encodeToText(std::vector<std::string>{text}), EncodingError);
        EXPECT_NE(writeText(text, InvalidTextHandling::replace).find("\xEF\xBF\xBD"), std::string::npos);
    }
}

TEST(JsonWriter, EscapesAndReplacementsInsidePlainRunsKeepTheirPlace) {
    struct Case {
        std::string text;
        std::string json;
    };
    // These place an escape or a replacement at the start, middle and end of a plain run, where an
    // error in copying the run would drop or repeat its neighbours. Literals such as "ab\xff" "cd"
    // are split because a hex escape takes in all the hex digits that follow it, and c, d and e
    // are hex digits.
    const Case cases[] = {
        {"", "\"\""},
        {"plain text, with / and \x7f", "\"plain text, with / and \x7f\""},
        {"ab\xff" "cd", "\"ab\xEF\xBF\xBD" "cd\""},
        {"\xff", "\"\xEF\xBF\xBD\""},
        {"x\"", "\"x\\\"\""},
        {"\x1f" "end", "\"\\u001fend\""},
        {"caf\xC3\xA9 ok", "\"caf\xC3\xA9 ok\""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(writeText(c.text, InvalidTextHandling::replace), c.json) << c.text;
    }
}

TEST(Encoder, NestedContainersAndOptions) {
    struct Nested {
        void encode(Encoder& encoder) const {
            auto keys = encoder.container();
            // This container is never closed by hand. Opening "list" on its parent ends it, so
            // nothing may be written to inner after that point.
            auto inner = keys.nestedContainer("inner");
            inner.encode("on", encoder.userInfo().isOn("option"));
            auto list = keys.nestedUnkeyedContainer("list");
            list.encode(1.25);
            list.encodeNil();
            list.nestedContainer().encode("x", 0);
        }
    };
    CodingContext context;
    context.userInfo.set("option", true);
    EXPECT_EQ(encodeToText(Nested{}, context), R"({"inner":{"on":true},"list":[1.25,null,{"x":0}]})");
    // An option holding the text "true" does not count as on; only the stored boolean did, so "on"
    // turns false while the rest of the output stays the same.
    context.userInfo.set("option", std::string("true"));
    EXPECT_EQ(encodeToText(Nested{}, context), R"({"inner":{"on":false},"list":[1.25,null,{"x":0}]})");
}

namespace {

// Runs a callback as the encoding of the root value and returns a copy of what it wrote, made
// while the buffer is still alive. An EncodingError passes through to the caller, which the tests
// that expect a throw rely on.
std::string encodeWith(const std::function<void(Encoder&)>& encode,
                       InvalidTextHandling invalidText = InvalidTextHandling::fail) {
    TextBuffer output;
    auto call = [&encode](Encoder& encoder) { encode(encoder); };
    appendEncoded(output, EncodeFunction(call), {}, invalidText);
    return std::string(output.text());
}

// A base type and a subclass that write into one object, as model class hierarchies do.
struct Shape {
    virtual ~Shape() = default;
    virtual void encode(Encoder& encoder) const {
        auto keys = encoder.container();
        keys.encode("kind", std::string("shape"));
        keys.nestedContainer("frame").encode("x", 1);
    }
};

struct Star : Shape {
    void encode(Encoder& encoder) const override {
        auto keys = encoder.container();
        keys.encode("points", 5);
        // The encoder taken from keys stands for the object already begun, so the container that
        // Shape asks of it adds "kind" and "frame" after "points" instead of starting a second
        // object. Writing through keys afterwards also has to close the "frame" that the base left
        // open, before "inner" is begun.
        auto base = keys.selfEncoder();
        Shape::encode(base);
        keys.encode("inner", 0.5);
    }
};

// What a run of encoding calls writes.
struct EncodingCase {
    // Added to the failure message, since the cases of a table run in one loop and could not be
    // told apart otherwise.
    const char* name;
    std::function<void(Encoder&)> encode;
    // What the encoder writes; left empty where it refuses.
    std::string json{};
};

} // namespace

TEST(Encoder, EncodersOfOneObjectShareIt) {
    EXPECT_EQ(encodeToText(Star{}), R"({"points":5,"kind":"shape","frame":{"x":1},"inner":0.5})");
    // The elements are typed as the base, so the Star's members appear only if encoding goes
    // through the virtual call. The plain Shape after it shows that the second element starts an
    // object of its own, with no keys carried over from the first.
    auto shared = std::vector<std::shared_ptr<const Shape>>{std::make_shared<Star>(), std::make_shared<Shape>()};
    EXPECT_EQ(encodeToText(shared), R"([{"points":5,"kind":"shape","frame":{"x":1},"inner":0.5},)"
                                    R"({"kind":"shape","frame":{"x":1}}])");
}

// Containers have no closing call. Their brackets are written once a parent writes again or the
// encoding ends, and until then another request for the same kind of container goes on with the
// one already open.
TEST(Encoder, ContainersAreClosedWhenTheirParentWritesAgain) {
    const EncodingCase cases[] = {
        {"object continued",
         [](Encoder& encoder) {
             encoder.container().encode("a", 1);
             encoder.container().encode("b", 2);
         },
         R"({"a":1,"b":2})"},
        {"array continued",
         [](Encoder& encoder) {
             encoder.unkeyedContainer().encode(1);
             encoder.unkeyedContainer().encode(2);
         },
         R"([1,2])"},
        {"object continued after a nested one",
         [](Encoder& encoder) {
             auto keys = encoder.container();
             auto inner = keys.nestedContainer("inner");
             // Leaves three containers open at once: the innermost object, the list and "inner".
             // The next write to keys must close them from the inside out, giving "}]}" before the
             // comma and "after".
             inner.nestedUnkeyedContainer("list").nestedContainer().encode("deep", true);
             keys.encode("after", 1);
         },
         R"({"inner":{"list":[{"deep":true}]},"after":1})"},
        {"values left unwritten are null",
         [](Encoder& encoder) {
             auto keys = encoder.container();
             // Asking for an encoder commits to the member, though nothing is written with it. Its
             // key is already in the output, so null has to fill the gap before "list" begins, or
             // the text would not be valid JSON.
             keys.encoder("member");
             keys.nestedUnkeyedContainer("list").appendEncoder();
         },
         R"({"member":null,"list":[null]})"},
        {"empty object continued",
         [](Encoder& encoder) {
             // The result is dropped on purpose: asking for the container is enough to begin the
             // object. The next call must go on with it and put no comma before "a", since the
             // object has no members yet.
             encoder.container();
             encoder.container().encode("a", 1);
         },
         R"({"a":1})"},
        {"empty array continued",
         [](Encoder& encoder) {
             encoder.unkeyedContainer();
             encoder.unkeyedContainer().encode(1);
         },
         R"([1])"},
        {"nothing written", [](Encoder&) {}, "null"},
        {"empty containers",
         [](Encoder& encoder) {
             auto keys = encoder.container();
             keys.nestedContainer("object");
             keys.nestedUnkeyedContainer("array");
         },
         R"({"object":{},"array":[]})"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(encodeWith(c.encode), c.json) << c.name;
    }
}

// Objects that several encoders write are where keys of separate types meet: a key that one of them repeats fails
// rather than giving the object two members of one name.
TEST(Encoder, AKeyWrittenTwiceIntoOneObjectFails) {
    const EncodingCase cases[] = {
        {"scalar after scalar",
         [](Encoder& encoder) {
             auto keys = encoder.container();
             keys.encode("a", 1);
             keys.encode("b", 2);
             // The value has another type than the first "a" had; a repeat is judged by the key
             // alone.
             encoder.container().encode("a", std::string("again"));
         }},
        {"after a nested value",
         [](Encoder& encoder) {
             auto keys = encoder.container();
             // By the time the base encoder asks for "border" again, the first one is closed and
             // another member follows it. The earlier key must be found past the nested "width",
             // which belongs to a different object.
             keys.nestedContainer("border").encode("width", 1);
             keys.encode("variableReferences", std::vector<int>{1});
             auto base = keys.selfEncoder();
             base.container().nestedContainer("border").encode("width", 2);
         }},
        {"by the second encoder, twice",
         [](Encoder& encoder) {
             encoder.container().encode("first", 1);
             auto second = encoder.container();
             second.encode("shared", 1);
             second.encode("shared", 2);
         }},
        {"the empty key",
         [](Encoder& encoder) {
             encoder.container().encode("", 1);
             encoder.container().encode("", 3);
         }},
        {"a key that needs escaping",
         [](Encoder& encoder) {
             encoder.container().encode("quote\"d\n", 1);
             encoder.container().encode("quote\"d\n", 2);
         }},
    };
    // These cases leave json empty and it is not compared: the throw is the whole expectation.
    for (const auto& c : cases) {
        EXPECT_THROW(encodeWith(c.encode), EncodingError) << c.name;
    }
    // In the output the two keys read quote\"d and quote\\d, alike up to and including the first
    // backslash. A comparison that stopped at an escape would take them for one key.
    EXPECT_EQ(encodeWith([](Encoder& encoder) {
                  encoder.container().encode("quote\"d", 1);
                  encoder.container().encode("quote\\d", 2);
              }),
              R"({"quote\"d":1,"quote\\d":2})");
// Objects nested in one another and their siblings keep keys apart.
    EXPECT_EQ(encodeWith([](Encoder& encoder) {
                  // The key "a" is used at the root and inside three separate objects, so keys
                  // have to be looked up per object and not across the whole output.
                  auto keys = encoder.container();
                  keys.nestedContainer("a").encode("a", 1);
                  keys.nestedUnkeyedContainer("list").nestedContainer().encode("a", 2);
                  keys.nestedContainer("b").encode("a", 3);
              }),
              R"({"a":{"a":1},"list":[{"a":2}],"b":{"a":3}})");
}

// A key is told apart from an earlier one whose text begins like it, escapes included, both before and after the
// object has enough keys to find them through an index.
TEST(Encoder, KeysThatBeginAlikeAreNotRepeats) {
    // Each pair is chosen so that one written key begins like the other. For "a" and "a\"" the
    // output holds a followed by its closing quote, and a followed by \", so a search for the next
    // quote that ignores escapes would misjudge where the key ends.
    const std::pair<std::string, std::string> pairs[] = {
        {"a", "ab"}, {"ab", "a"}, {"a\\", "a"}, {"a\"", "a\\"}, {"a", "a\""}, {"a\\", "a\\\""}, {"", "\""},
    };
    // With no filler the object holds two keys at most; with 70 it is past the size at which an
    // index is used, so both ways of looking up a key meet the same pairs.
    for (std::size_t filler : {0, 70}) {
        for (const auto& [first, second] : pairs) {
            auto text = encodeWith([&](Encoder& encoder) {
                auto keys = encoder.container();
                for (std::size_t index = 0; index < filler; ++index) {
                    keys.encode("filler" + std::to_string(index), index);
                }
                keys.encode(first, 1);
                encoder.container().encode(second, 2);
            });
            // A false repeat would throw from encodeWith. Decoding into a map also catches keys
            // written wrongly, since two that read back the same would leave fewer than filler + 2
            // members.
            auto members = decodeText<std::map<std::string, int>>(text);
            EXPECT_EQ(members.size(), filler + 2) << text;
        }
    }
}

// Past a few dozen members an object finds its earlier keys through an index; the order written must not change,
// and a repeat must be found wherever it falls.
TEST(Encoder, LargeObjectsKeepTheirOrderAndFindRepeatedKeys) {
    // 64, 65 and 66 lie side by side so that a change in how keys are found, made at one more
    // member, cannot hide between two tested sizes. 5000 lets an index grow many times over.
    for (std::size_t count : {15, 64, 65, 66, 200, 5000}) {
        std::vector<std::string> keys;
        // For a count of 15 the keys run "15", "k14", "kk13" and so on, and at index 11 the prefix
        // starts again with "4". The number at the end makes each key unique, so no repeat arises
        // by accident.
        for (std::size_t index = 0; index < count; ++index) {
            // Descending and of varied lengths, so that neither sorting nor one key length could pass.
            keys.push_back(std::string(index % 11, 'k') + std::to_string(count - index));
        }
        auto text = encodeWith([&](Encoder& encoder) {
            auto members = encoder.container();
            for (std::size_t index = 0; index < keys.size(); ++index) {
                members.encode(keys[index], index);
            }
        });
        std::string expected = "{";
        for (std::size_t index = 0; index < keys.size(); ++index) {
            expected += (index > 0 ? ",\"" : "\"") + keys[index] + "\":" + std::to_string(index);
        }
        expected += "}";
        EXPECT_EQ(text, expected) << count << " keys";
        // Repeats the first, the middle and the last key; for 15 keys these are at 0, 7 and 14. An
        // index that missed its oldest or newest entries would fail at one of the ends.
        for (std::size_t repeated : {std::size_t(0), count / 2, count - 1}) {
            // By a second encoder, and by the one that wrote the keys.
            for (bool sameEncoder : {false, true}) {
                EXPECT_THROW(encodeWith([&](Encoder& encoder) {
                                 auto members = encoder.container();
                                 for (const auto& key : keys) {
                                     members.encode(key, 0);
                                 }
                                 (sameEncoder ? members : encoder.container()).encode(keys[repeated], 1);
                             }),
                             EncodingError)
                    << count << " keys, repeating " << repeated << (sameEncoder ? " itself" : "");
            }
        }
    }
}

// Every object refuses a repeated key in every build, those of one type written the usual way included: the shipped
// build checks the objects its tests check.
TEST(Encoder, EveryObjectRefusesARepeatedKey) {
    struct Named {
        void encode(Encoder& encoder) const {
            auto keys = encoder.container();
            keys.encode("name", std::string("a"));
            keys.encode("name", std::string("b"));
        }
    };
    EXPECT_THROW(encodeToText(Named{}), EncodingError);
    EXPECT_THROW(encodeToText(std::vector<Named>{{}}), EncodingError);

    const EncodingCase cases[] = {
        {"one type's keys, after other members",
         [](Encoder& encoder) {
             auto keys = encoder.container();
             keys.encode("identifier", 1);
             keys.nestedContainer("frame").encode("x", 1);
             keys.encode("opacity", 1);
             keys.encode("identifier", 2);
         }},
        {"a key of sixteen bytes",
         [](Encoder& encoder) {
             auto keys = encoder.container();
             // Exactly sixteen bytes, next to a longer key in the following case, so that a
             // comparison working on a fixed number of bytes is tried at its limit and beyond it.
             keys.encode("sixteen-byte-key", 1);
             keys.encode("sixteen-byte-key", 2);
         }},
        {"a long key",
         [](Encoder& encoder) {
             auto keys = encoder.container();
             keys.encode("a key longer than sixteen bytes", 1);
             keys.encode("a key longer than sixteen bytes", 2);
         }},
        {"in a nested object",
         [](Encoder& encoder) {
             auto list = encoder.container().nestedUnkeyedContainer("layers");
             auto layer = list.nestedContainer();
             layer.encode("name", 1);
             layer.encode("name", 2);
         }},
        {"the base repeats the subclass's key",
         [](Encoder& encoder) {
             auto keys = encoder.container();
             keys.encode("kind", std::string("star"));
             auto base = keys.selfEncoder();
             Shape().encode(base);
         }},
        {"the subclass repeats the base's key after it",
         [](Encoder& encoder) {
             auto keys = encoder.container();
             auto base = keys.selfEncoder();
             Shape().encode(base);
             // The base wrote "frame" as an object and left it open. The repeat is a plain number,
             // and must be noticed although the object was last written to through another
             // encoder.
             keys.encode("frame", 2);
         }},
        // A member whose value was left unwritten, or an object reached past a nested one still open, is begun the
        // general way: the two ways must find each other's keys.
        {"the usual way first, then the general way",
         [](Encoder& encoder) {
             auto keys = encoder.container();
             // Begins the member and leaves its value unwritten. The key counts as used from this
             // moment, so giving "name" a value by a separate call is a repeat and not a
             // completion.
             keys.encoder("name");
             keys.encode("name", 2);
         }},
        {"the general way first, then the usual way",
         [](Encoder& encoder) {
             auto keys = encoder.container();
             // Both nested objects are still open when "name" is begun, so that first "name" goes
             // the general way and the second, with nothing left to close, the usual one.
             keys.nestedContainer("outer").nestedContainer("inner").encode("x", 1);
             keys.encode("name", 1);
             keys.encode("name", 2);
         }},
    };
    for (const auto& c : cases) {
        EXPECT_THROW(encodeWith(c.encode), EncodingError) << c.name;
    }
}

// Each object keeps a few bits of its keys' hashes, and compares a key with those of the same hash; keys that differ
// but share a hash, or only the bit, are not repeats, in objects short and long.
TEST(Encoder, KeysOfOneHashAreComparedByTheirText) {
    // The first byte one higher and the thirteenth one lower: the hash adds the last word turned by half to the first.
    const std::string first = "aaaaaaaabbbbbbbb";
    const std::string second = "baaaaaaabbbbabbb";
    // Guards the premise of the test. Were the hash to change, the checks below would still pass
    // without two keys of one hash ever meeting, so a new pair would have to be found for it.
    ASSERT_EQ(text::keyHash(first), text::keyHash(second));
    for (std::size_t filler : {0, 100}) {
        auto encodeKeys = [&](const std::vector<std::string>& last) {
            return encodeWith([&](Encoder& encoder) {
                auto keys = encoder.container();
                for (std::size_t index = 0; index < filler; ++index) {
                    keys.encode("f" + std::to_string(index), index);
                }
                for (const auto& key : last) {
                    keys.encode(key, 0);
                }
            });
        };
        auto text = encodeKeys({first, second});
        EXPECT_EQ((decodeText<std::map<std::string, int>>(text).size()), filler + 2) << text;
        // The repeated key has to be found past another key of the same hash, whether it came
        // first or second. Stopping at the first entry with a matching hash would miss one of the
        // two.
        EXPECT_THROW(encodeKeys({first, second, first}), EncodingError) << filler;
        EXPECT_THROW(encodeKeys({first, second, second}), EncodingError) << filler;
    }

    // Every key of two letters: far more keys than bits, so that most share theirs with an earlier key.
    std::vector<std::string> keys;
    // The printable characters from '!' to '~' number 94, and 92 without the quote and the
    // backslash, which gives 92 times 92, or 8464, keys. Leaving those two out keeps the written
    // keys free of escapes.
    for (char high = ' ' + 1; high <= '~'; ++high) {
        for (char low = ' ' + 1; low <= '~'; ++low) {
            if (high != '"' && high != '\\' && low != '"' && low != '\\') {
                keys.push_back({high, low});
            }
        }
    }
    for (std::size_t count : {std::size_t(40), std::size_t(64), std::size_t(300), keys.size()}) {
        auto text = encodeWith([&](Encoder& encoder) {
            auto members = encoder.container();
            for (std::size_t index = 0; index < count; ++index) {
                members.encode(keys[index], 0);
            }
        });
        EXPECT_EQ((decodeText<std::map<std::string, int>>(text).size()), count);
    }
}

// Bytes that are not UTF-8 are written as U+FFFD where the output replaces them, so keys that differ only there, or
// from a key holding U+FFFD itself, are written alike: they are one key, wherever keys are written, however they are
// escaped and however long. Where such bytes fail the encoding, they fail it before any key is compared.
TEST(Encoder, KeysWrittenAlikeOnceInvalidTextIsReplacedAreRepeats) {
    // In each pair at least one key holds invalid bytes, so the same table serves both modes: the
    // pair collides where bytes are replaced and is refused where they are not.
    const std::pair<std::string, std::string> keyPairs[] = {
        {"a\xff", "a\xfe"},
        {"a\xff", "a\xEF\xBF\xBD"},
        {"quote\"d\xff", "quote\"d\xc3"},
        {"quote\"d\xEF\xBF\xBD", "quote\"d\xff"},
        {"a key longer than sixteen bytes \xff", "a key longer than sixteen bytes \x80"},
    };
    using Write = std::function<void(Encoder&, const std::string&, const std::string&)>;
    const std::pair<const char*, Write> places[] = {
        {"a keyed container",
         [](Encoder& encoder, const std::string& first, const std::string& second) {
             auto keys = encoder.container();
             keys.encode(first, 1);
             keys.encode(second, 2);
         }},
        {"a map",
         [](Encoder& encoder, const std::string& first, const std::string& second) {
             // The map compares raw bytes and so keeps both keys as separate entries. That its own
             // keys are unique does not make the written ones unique, so the encoder has to check
             // maps as well.
             encoder.encode(std::map<std::string, int>{{first, 1}, {second, 2}});
         }},
        {"a second encoder's nested containers",
         [](Encoder& encoder, const std::string& first, const std::string& second) {
             encoder.container().nestedContainer(first).encode("x", 1);
             encoder.container().nestedUnkeyedContainer(second);
         }},
        {"an object with an index of its keys",
         [](Encoder& encoder, const std::string& first, const std::string& second) {
             auto keys = encoder.container();
             for (int index = 0; index < 70; ++index) {
                 keys.encode("filler" + std::to_string(index), index);
             }
             keys.encodeNil(first);
             keys.encodeNil(second);
         }},
    };
    // The message is matched because both modes throw the same type. It shows that in the failing
    // mode the invalid text is reported, and not a repeat.
    const std::pair<InvalidTextHandling, std::string> modes[] = {
        {InvalidTextHandling::replace, "is written twice into one object"},
        {InvalidTextHandling::fail, "is not valid UTF-8"},
    };
    for (const auto& [place, write] : places) {
        for (const auto& [first, second] : keyPairs) {
            for (const auto& [mode, failure] : modes) {
                auto encode = [&](Encoder& encoder) { write(encoder, first, second); };
                try {
                    auto text = encodeWith(encode, mode);
                    ADD_FAILURE() << place << " wrote " << text;
                } catch (const EncodingError& error) {
                    EXPECT_NE(error.message().find(failure), std::string::npos) << place << ": " << error.message();
                }
            }
        }
    }
}

// The order is that of the strings and not of the numbers in them, so "source-10" comes before
// "source-2". The expected text is built by walking the same map.
TEST(Encoder, MapsAreWrittenInKeyOrder) {
    std::map<std::string, std::string> identifiers;
    for (int index = 0; index < 3000; ++index) {
        identifiers["source-" + std::to_string(index)] = "export-" + std::to_string(index);
    }
    std::string expected = "{";
    for (const auto& [key, value] : identifiers) {
        expected += (expected.size() > 1 ? ",\"" : "\"") + key + "\":\"" + value + "\"";
    }
    expected += "}";
    EXPECT_EQ(encodeToText(identifiers), expected);
}

TEST(EncoderDeathTest, AContainerWrittenToAfterItWasFinishedEndsTheProcess) {
    EXPECT_DEATH(encodeWith([](Encoder& encoder) {
                     auto keys = encoder.container();
                     auto inner = keys.nestedContainer("inner");
                     // Writing to the parent finishes inner. The write that follows could only
                     // land in the wrong object, so it must end the process; the text after the
                     // statement is matched against what the process prints as it dies.
                     keys.encode("after", 1);
                     inner.encode("late", 2);
                 }),
                 "finished");
    EXPECT_DEATH(encodeWith([](Encoder& encoder) {
                     encoder.encodeBool(true);
                     encoder.encodeBool(false);
                 }),
                 "twice");
}

TEST(EncoderDeathTest, AValueWrittenAsObjectAndArrayEndsTheProcess) {
    EXPECT_DEATH(encodeWith([](Encoder& encoder) {
                     encoder.container().encode("a", 1);
                     encoder.unkeyedContainer().encode(2);
                 }),
                 "object and as an array");
    EXPECT_DEATH(encodeWith([](Encoder& encoder) {
                     // Here the nested list is still open when the root is asked for an array. The
                     // clash has to be noticed on the root itself, whatever container was opened
                     // last.
                     auto keys = encoder.container();
                     keys.nestedUnkeyedContainer("list").encode(1);
                     encoder.unkeyedContainer().encode(2);
                 }),
                 "object and as an array");
}

// Text is written straight from where it lives, so the writer must not read past its end: text that ends where
// readable memory ends is written whole at every length and alignment.
TEST(Encoder, TextIsReadOnlyWithinItsBounds) {
    // Maps two pages and bars access to the second. Text placed to end where the first page ends
    // then faults on a read of even one byte too many, which an ordinary string would let pass
    // unnoticed.
    auto pageSize = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
    auto* pages = static_cast<char*>(mmap(nullptr, 2 * pageSize, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS,
                                          -1, 0));
    ASSERT_NE(pages, MAP_FAILED);
    ASSERT_EQ(mprotect(pages + pageSize, pageSize, PROT_NONE), 0);
    char* end = pages + pageSize;
    // The first text stays in plain runs, while the second is dense with two-byte letters and
    // escapes. Cutting the second at size 2 leaves the quote and half a letter, so the check for
    // the missing byte happens right at the barred page.
    const std::string texts[] = {"plain text of some length, forty bytes or more",
                                 "\"\xC3\xA9\xC3\xA9\n\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9"};
    for (const auto& text : texts) {
        // Since the end stays fixed, each size also moves the start by one byte, which covers the
        // alignments along with the lengths.
        for (std::size_t size = 0; size <= 40; ++size) {
            auto content = text.substr(0, size);
            std::memcpy(end - size, content.data(), size);
            std::string_view bounded(end - size, size);
            EXPECT_EQ(encodeToText(bounded, {}, InvalidTextHandling::replace),
                      encodeToText(content, {}, InvalidTextHandling::replace))
                << size;
            // Keys are tried as well as values, because a key is also compared and remembered by
            // the object. The expected text reuses the encoding of an ordinary copy of the same
            // bytes.
            TextBuffer keyed;
            auto encode = [&](Encoder& encoder) { encoder.container().encode(bounded, 1); };
            appendEncoded(keyed, EncodeFunction(encode), {}, InvalidTextHandling::replace);
            EXPECT_EQ(keyed.text(), "{" + encodeToText(content, {}, InvalidTextHandling::replace) + ":1}") << size;
        }
    }
    munmap(pages, 2 * pageSize);
}
