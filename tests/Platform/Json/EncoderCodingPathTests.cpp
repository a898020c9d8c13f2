#include "Platform/Json/Coding.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

using namespace platform::json;

namespace {

using Path = std::vector<std::string>;

// An object that records its coding path as it is written, after what its test has it write first.
struct Recorder {
    std::vector<Path>* paths;
    std::function<void(KeyedEncodingContainer&)> writeFirst = [](KeyedEncodingContainer&) {};

    void encode(Encoder& encoder) const {
        auto keys = encoder.container();
        writeFirst(keys);
        paths->push_back(keys.codingPath());
    }
};

// A value that writes whatever its test asks of the encoder.
struct Written {
    std::function<void(Encoder&)> write;
    void encode(Encoder& encoder) const { write(encoder); }
};

} // namespace

// The path runs from the root of the encoded value through every member key and element index, whatever was
// written before the object at each level.
TEST(EncoderCodingPath, AnObjectIsNamedFromTheRoot) {
    std::vector<Path> paths;
    const Recorder recorder{&paths};
    encodeToText(recorder);
    encodeToText(std::vector<Recorder>{recorder, recorder, recorder});
    using Screens = std::map<std::string, std::vector<std::map<std::string, Recorder>>>;
    encodeToText(Screens{{"screens", {{{"x", recorder}}, {{"a", recorder}, {"b", recorder}}}}});
    encodeToText(std::map<std::string, Recorder>{{"a\"b\\c", recorder}});
    // Elements before the object hold commas, quotes and brackets in their text, arrays and objects.
    encodeToText(Written{[&](Encoder& encoder) {
        auto array = encoder.unkeyedContainer();
        array.encode(std::string("a,\"[{,"));
        array.encode(std::vector<int>{1, 2});
        array.encode(std::map<std::string, std::string>{{"k,]", "v,}"}});
        array.encode(recorder);
    }});
    // A member after an object and an array that are closed only when the next member begins.
    encodeToText(Written{[&](Encoder& encoder) {
        auto keys = encoder.container();
        keys.encode("frame", std::map<std::string, double>{{"x", 1}});
        keys.nestedUnkeyedContainer("list").encode(1);
        keys.encode("item", recorder);
    }});
    const std::vector<Path> expected = {{},
                                        {"[0]"},
                                        {"[1]"},
                                        {"[2]"},
                                        {"screens", "[0]", "x"},
                                        {"screens", "[1]", "a"},
                                        {"screens", "[1]", "b"},
                                        {"a\"b\\c"},
                                        {"[3]"},
                                        {"item"}};
    EXPECT_EQ(paths, expected);
}

// An object asked for its path while containers written into it are still open gives its own path, as a type that
// checks its parts asks after writing some of them.
TEST(EncoderCodingPath, AnObjectKnowsItsPathWhileItsMembersAreOpen) {
    std::vector<Path> paths;
    const Recorder recorder{&paths, [](KeyedEncodingContainer& keys) {
                                keys.nestedContainer("open").encode("x", 1);
                                keys.nestedUnkeyedContainer("list").nestedUnkeyedContainer().encode(2);
                            }};
    encodeToText(std::map<std::string, std::vector<Recorder>>{{"items", {recorder, recorder}}});
    const std::vector<Path> expected = {{"items", "[0]"}, {"items", "[1]"}};
    EXPECT_EQ(paths, expected);
}

// A key written twice fails at the path of the object that holds both, as a missing part fails at its holder's: the
// object's keys are read back from the output, so a key written with replaced bytes is named as it was written.
TEST(EncoderCodingPath, ARepeatedKeyFailsAtItsObjectsPath) {
    // An object that writes its name, after as many other members as its test asks, and again when it repeats it.
    struct Named {
        int members = 0;
        bool repeats = true;
        void encode(Encoder& encoder) const {
            auto keys = encoder.container();
            for (int index = 0; index < members; ++index) {
                keys.encode("member" + std::to_string(index), index);
            }
            keys.encode("name", 1);
            if (repeats) {
                encoder.container().encode("name", 2);
            }
        }
    };
    struct Case {
        const char* name;
        std::function<void(Encoder&)> write;
        Path path;
    };
    const Named once{0, false};
    const Named small{};
    const Named indexed{70};
    const Case cases[] = {
        {"the root", [&](Encoder& encoder) { encoder.encode(small); }, {}},
        {"an element of a map's list",
         [&](Encoder& encoder) {
             encoder.encode(std::map<std::string, std::vector<Named>>{{"items", {once, indexed}}});
         },
         {"items", "[1]"}},
        {"after open siblings",
         [&](Encoder& encoder) {
             auto keys = encoder.container();
             keys.nestedContainer("frame").nestedUnkeyedContainer("points").encode(1);
             keys.encode("layer", small);
         },
         {"layer"}},
        {"under a key with replaced bytes",
         [&](Encoder& encoder) {
             encoder.encode(std::map<std::string, Named>{{"a\xff", small}});
         },
         {"a\xEF\xBF\xBD"}},
    };
    for (const auto& c : cases) {
        try {
            encodeToText(Written{c.write}, {}, InvalidTextHandling::replace);
            ADD_FAILURE() << c.name << " was written";
        } catch (const EncodingError& error) {
            EXPECT_EQ(error.codingPath(), c.path) << c.name;
            EXPECT_NE(error.message().find("\"name\""), std::string::npos) << c.name << ": " << error.message();
        }
    }
}
