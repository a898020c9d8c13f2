#include "Platform/Json/Coding.hpp"
#include "Platform/Json/Reader.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstddef>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

using namespace platform::json;

namespace {

using namespace std::string_view_literals;

// Keys as the text writes them and as they read: escapes, a NUL inside, the empty key, keys that hash alike, pairs of
// one length that differ in one byte only (the last of three, the fifth of thirteen, the sixth of twenty, the
// fifteenth of twenty-eight, the twenty-third of thirty-six), and keys longer than a walk remembers.
struct PoolKey {
    std::string written;
    std::string_view read;
};

const std::array<PoolKey, 24> keyPool{{
    {"_class", "_class"},
    {"x", "x"},
    {"", ""},
    {"axbyc", "axbyc"},
    {"azbwc", "azbwc"},
    {"frame", "frame"},
    {"fram\\u0065", "frame"},
    {"a\\u0000b", "a\0b"sv},
    {"a\\u0000c", "a\0c"sv},
    {"line\\nbreak", "line\nbreak"},
    {"needsConvertionToNewRoundCornersByTheApp", "needsConvertionToNewRoundCornersByTheApp"},
    {"needsConvertionToNewRoundCornersByTheApz", "needsConvertionToNewRoundCornersByTheApz"},
    {"isVisible", "isVisible"},
    {"resizingConstraintOfTheLayer", "resizingConstraintOfTheLayer"},
    {"red", "red"},
    {"rex", "rex"},
    {"abcd1fghijklm", "abcd1fghijklm"},
    {"abcd2fghijklm", "abcd2fghijklm"},
    {"abcde1ghijklmnopqrst", "abcde1ghijklmnopqrst"},
    {"abcde2ghijklmnopqrst", "abcde2ghijklmnopqrst"},
    {"abcdefghijklmn1pqrstuvwxyz12", "abcdefghijklmn1pqrstuvwxyz12"},
    {"abcdefghijklmn2pqrstuvwxyz12", "abcdefghijklmn2pqrstuvwxyz12"},
    {"abcdefghijklmnopqrstuv1xyz0123456789", "abcdefghijklmnopqrstuv1xyz0123456789"},
    {"abcdefghijklmnopqrstuv2xyz0123456789", "abcdefghijklmnopqrstuv2xyz0123456789"},
}};

// Some of the pool's keys, one the pool lacks, and a key only a longer key of the pool begins with.
constexpr KeySet sampledKeys{"x",
                             "",
                             "axbyc",
                             "frame",
                             "a\0b"sv,
                             "line\nbreak",
                             "needsConvertionToNewRoundCornersByTheApp",
                             "resizingConstraintOfTheLayer",
                             "absent",
                             "isVisibl",
                             "red",
                             "abcd1fghijklm",
                             "abcde2ghijklmnopqrst",
                             "abcdefghijklmn1pqrstuvwxyz12",
                             "abcdefghijklmnopqrstuv2xyz0123456789"};

// The same keys, with a key order kept for each member count modulo four.
constexpr auto sampledKeysInFourOrders = sampledKeys.keepingKeyOrders(4);

template <const auto& Keys, std::size_t... Place>
std::array<Found, Keys.count> foundMembers(const FoundMembers<Keys>& members, std::index_sequence<Place...>) {
    return {members[Keys[Place]]...};
}

// An object's keys, drawn from the pool by index; each member's value is its number.
using Members = std::vector<std::size_t>;

std::string textOf(const Members& members) {
    std::string text = "{";
    for (std::size_t number = 0; number < members.size(); ++number) {
        text += (number ? ", \"" : "\"") + keyPool[members[number]].written + "\": " + std::to_string(number);
    }
    return text + "}";
}

// The next object mostly lists the keys of the one before in its order, as objects of one kind do, with a few
// members changed, added, dropped or repeated; now and then it is drawn afresh, sometimes beyond 64 members.
Members nextMembers(const Members& previous, std::mt19937& random) {
    auto draw = [&](std::size_t bound) { return std::uniform_int_distribution<std::size_t>(0, bound - 1)(random); };
    if (previous.empty() || draw(8) == 0) {
        Members fresh(draw(5) == 0 ? 60 + draw(20) : draw(16));
        for (auto& key : fresh) {
            key = draw(keyPool.size());
        }
        return fresh;
    }
    auto next = previous;
    for (auto changes = draw(3); changes > 0; --changes) {
        auto at = draw(next.size() + 1);
        switch (draw(4)) {
        case 0:
            next.insert(next.begin() + std::ptrdiff_t(at), draw(keyPool.size()));
            break;
        case 1:
            if (at < next.size()) {
                next.erase(next.begin() + std::ptrdiff_t(at));
            }
            break;
        case 2:
            if (at < next.size()) {
                next[at] = draw(keyPool.size());
            }
            break;
        default:
            if (!next.empty()) {
                next.insert(next.begin() + std::ptrdiff_t(at), next[draw(next.size())]);
            }
        }
    }
    return next;
}

// The number of the first member with the key, read off the object as written.
std::optional<int> firstNumberOf(const Members& members, std::string_view key) {
    for (std::size_t number = 0; number < members.size(); ++number) {
        if (keyPool[members[number]].read == key) {
            return int(number);
        }
    }
    return std::nullopt;
}

// Reads many objects with one reader, whose buffers each parse reuses, and checks every key of the set against the
// object as written and against a single look-up. Returns the number of disagreements.
template <const auto& Keys> int disagreementsReadingObjects(unsigned seed, int objectCount) {
    std::mt19937 random(seed);
    Reader reader;
    CodingContext context;
    Members members;
    int disagreements = 0;
    for (int object = 0; object < objectCount; ++object) {
        members = nextMembers(members, random);
        auto text = textOf(members);
        auto container = reader.parse(text, context).container();
        auto found = foundMembers<Keys>(container.members<Keys>(), std::make_index_sequence<Keys.count>());
        for (std::size_t place = 0; place < Keys.count; ++place) {
            auto expected = firstNumberOf(members, Keys[place]);
            auto read = container.decodeIfPresent<int>(found[place]);
            auto single = container.decodeIfPresent<int>(Keys[place]);
            if (read != expected || single != expected) {
                ADD_FAILURE() << text << " key #" << place;
                ++disagreements;
            }
        }
    }
    return disagreements;
}

} // namespace

TEST(MemberLookUp, KeySetReadsAgreeWithTheObjectAsWrittenWhateverTheOrderBefore) {
    EXPECT_EQ(disagreementsReadingObjects<sampledKeys>(20261215, 4000), 0);
    EXPECT_EQ(disagreementsReadingObjects<sampledKeysInFourOrders>(20261216, 4000), 0);
}

// Each thread keeps its own memory of the order of keys; threads reading objects of different orders at once must
// not mislead each other.
TEST(MemberLookUp, ThreadsReadingWithOneKeySetAtOnceFindTheirOwnMembers) {
    std::array<int, 3> disagreements{};
    std::vector<std::thread> threads;
    for (std::size_t thread = 0; thread < disagreements.size(); ++thread) {
        threads.emplace_back([&disagreements, thread] {
            disagreements[thread] = disagreementsReadingObjects<sampledKeys>(unsigned(thread + 1), 1500);
        });
    }
    for (auto& thread : threads) {
        thread.join();
    }
    EXPECT_EQ(disagreements, (std::array<int, 3>{}));
}
