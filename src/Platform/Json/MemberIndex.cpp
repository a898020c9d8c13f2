#include "Platform/Json/MemberIndex.hpp"

#include "Platform/Json/SimdjsonHandle.hpp"

#include <array>
#include <atomic>
#include <cstdint>

namespace platform::json::detail {

namespace dom = simdjson::dom;

namespace {

// Objects with more members are searched member by member; Sketch's largest objects have about forty.
constexpr std::size_t maximumIndexedMembers = 64;
// Buckets of an index's hash table: twice the members, so that a look-up mostly probes once or twice.
constexpr std::size_t bucketCount = 2 * maximumIndexedMembers;
// Indexes kept per thread, chosen by the object's place on the tape; decoding goes depth first, so the objects
// read recently are few.
constexpr std::size_t indexCount = 64;

std::atomic<std::uint64_t> currentGeneration{1};

// The length and three bytes of a key: keys of one object seldom share all four.
std::uint32_t keyTag(const char* key, std::size_t length) {
    if (length == 0) {
        return 0;
    }
    return std::uint32_t(length & 0xFF) | std::uint32_t(std::uint8_t(key[0])) << 8 |
           std::uint32_t(std::uint8_t(key[length / 2])) << 16 | std::uint32_t(std::uint8_t(key[length - 1])) << 24;
}

struct Index {
    std::uint64_t generation = 0;
    const dom::document* document = nullptr;
    std::size_t objectPosition = 0;
    // More members than an index holds: the object is searched member by member.
    bool overflowed = false;
    std::uint32_t count = 0;
    std::array<std::uint32_t, maximumIndexedMembers> tags{};
    // Where each member's key lies on the tape; its value follows it.
    std::array<std::size_t, maximumIndexedMembers> keyPositions{};
    // Each bucket holds a member's number plus one, or zero when empty; probing goes on to the next bucket, so a
    // repeated key's first member is met first.
    std::array<std::uint8_t, bucketCount> buckets{};

    static std::size_t bucketOf(std::uint32_t tag) { return (tag * 0x9E3779B1U) >> 25; }

    bool indexes(const TapePosition& object, std::uint64_t generationNow) const {
        return generation == generationNow && document == object.document && objectPosition == object.index;
    }

    void build(const dom::object& members, const TapePosition& object, std::uint64_t generationNow) {
        generation = generationNow;
        document = object.document;
        objectPosition = object.index;
        overflowed = false;
        count = 0;
        buckets.fill(0);
        for (auto member = members.begin(), end = members.end(); member != end; ++member) {
            if (count == maximumIndexedMembers) {
                overflowed = true;
                return;
            }
            auto tag = keyTag(member.key_c_str(), member.key_length());
            tags[count] = tag;
            keyPositions[count] = tapePosition(toHandle(member)).index;
            auto bucket = bucketOf(tag);
            while (buckets[bucket] != 0) {
                bucket = (bucket + 1) % bucketCount;
            }
            buckets[bucket] = std::uint8_t(++count);
        }
    }
};

thread_local std::array<Index, indexCount> indexes;

Index& indexFor(const TapePosition& object) {
    // Fibonacci hashing spreads neighbouring tape positions over the indexes.
    return indexes[(object.index * 0x9E3779B97F4A7C15ULL) >> 58];
}

} // namespace

static_assert(indexCount == 64, "indexFor keeps the top six bits of the hash");
static_assert(bucketCount == 128, "bucketOf keeps the top seven bits of the hash");
static_assert(sizeof(dom::object::iterator) == sizeof(ElementHandle));
static_assert(std::is_trivially_copyable_v<dom::object::iterator>);

void invalidateMemberIndexes() noexcept { currentGeneration.fetch_add(1, std::memory_order_relaxed); }

std::optional<dom::element> findMember(const dom::element& object, std::string_view key) {
    auto members = dom::object(object);
    auto position = tapePosition(toHandle(object));
    auto generationNow = currentGeneration.load(std::memory_order_relaxed);
    auto& index = indexFor(position);
    if (!index.indexes(position, generationNow)) {
        index.build(members, position, generationNow);
    }
    if (index.overflowed) {
        dom::element value;
        if (members.at_key(key).get(value)) {
            return std::nullopt;
        }
        return value;
    }
    auto tag = keyTag(key.data(), key.size());
    for (auto bucket = Index::bucketOf(tag); index.buckets[bucket] != 0; bucket = (bucket + 1) % bucketCount) {
        auto member = index.buckets[bucket] - 1;
        if (index.tags[member] != tag) {
            continue;
        }
        auto keyPosition = index.keyPositions[member];
        if (fromHandle<dom::object::iterator>(toHandle(TapePosition{position.document, keyPosition})).key_equals(key)) {
            return element(toHandle(TapePosition{position.document, keyPosition + 1}));
        }
    }
    return std::nullopt;
}

} // namespace platform::json::detail
