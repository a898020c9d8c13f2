#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <type_traits>

namespace platform::json {

// What a walk over an object's members needs of a set of keys, whatever its size.
struct KeyTable {
    // Buckets of the hash table: at least twice the keys, so that a member mostly probes once.
    static constexpr std::size_t bucketCount = 128;

    std::span<const std::string_view> keys;
    // Each key's tag (see tagOf), in the order of keys.
    const std::uint32_t* tags;
    // Each bucket holds a key's place plus one, or zero when empty; probing goes on to the next bucket.
    const std::uint8_t* buckets;

    // The length and three bytes of a key: keys of one object seldom share all four.
    static constexpr std::uint32_t tagOf(std::string_view key) {
        if (key.empty()) {
            return 0;
        }
        return std::uint32_t(key.size() & 0xFF) | std::uint32_t(std::uint8_t(key.front())) << 8 |
               std::uint32_t(std::uint8_t(key[key.size() / 2])) << 16 |
               std::uint32_t(std::uint8_t(key.back())) << 24;
    }
    static constexpr std::size_t bucketOf(std::uint32_t tag) { return (tag * 0x9E3779B1U) >> 25; }
};

static_assert(KeyTable::bucketCount == 128, "bucketOf keeps the top seven bits of the hash");

// What a walk over an object read with one key set leaves for the next object read with it, on the same thread:
// the key of each member by number and its place in the set. Objects of one kind list their keys in one order, so
// the next walk mostly recognises a member with a comparison or two of whole words instead of hashing its key and
// probing. A key is kept as words copied from its text, never as a pointer into it, so a parse that reuses its
// buffers finds nothing stale here.
struct KeyOrder {
    // Members past this number, and keys longer than a remembered key holds, are hashed and probed every time.
    // Sketch's largest objects have about forty members.
    static constexpr std::size_t rememberedMembers = 40;
    static constexpr std::size_t longestRememberedKey = 36;

    // A key as the words that tell it from any other key (MemberIndex.cpp reads and compares them), all zero where
    // nothing is remembered, which no key matches; and its place in the set, the set's size for a key it lacks.
    struct RememberedKey {
        std::array<std::uint64_t, 5> words;
        std::uint8_t place;
    };

    std::array<RememberedKey, rememberedMembers> keys;
};

// The fixed keys a decoder reads from one object, hashed when the program is compiled. Decoders of hot objects
// keep one as a static constant and find all its keys in one walk over the object's members, at a few
// instructions per member, instead of looking each key up.
template <std::size_t Count> class KeySet {
    static_assert(Count > 0 && Count <= KeyTable::bucketCount / 2, "a key set holds 1 to 64 keys");

public:
    static constexpr std::size_t count = Count;

    template <class... Keys>
        requires(sizeof...(Keys) == Count && (std::is_convertible_v<const Keys&, std::string_view> && ...))
    consteval KeySet(const Keys&... keys) : KeySet(std::array<std::string_view, Count>{std::string_view(keys)...}) {}

    consteval KeySet(const std::array<std::string_view, Count>& keys) : keys_(keys) {
        for (std::size_t place = 0; place < Count; ++place) {
            for (std::size_t earlier = 0; earlier < place; ++earlier) {
                if (keys[earlier] == keys[place]) {
                    throw "a key set names each key once";
                }
            }
            tags_[place] = KeyTable::tagOf(keys[place]);
            auto bucket = KeyTable::bucketOf(tags_[place]);
            while (buckets_[bucket] != 0) {
                bucket = (bucket + 1) % KeyTable::bucketCount;
            }
            buckets_[bucket] = std::uint8_t(place + 1);
        }
    }

    // The set with this many key orders kept instead of one (a power of two), an object's member count choosing
    // among them. A set read from objects of several kinds, as layers of each class or fills and borders, then
    // follows each kind's order, since kinds mostly differ in their member count.
    consteval KeySet keepingKeyOrders(std::size_t count) const {
        if (count == 0 || (count & (count - 1)) != 0) {
            throw "a key set keeps a power of two of key orders";
        }
        auto copy = *this;
        copy.keyOrderCount = count;
        return copy;
    }

    KeyTable table() const { return {keys_, tags_.data(), buckets_.data()}; }
    constexpr std::string_view operator[](std::size_t place) const { return keys_[place]; }

    // Where the key lies in the set. Asked while compiling, so that reading a key the set lacks does not compile.
    consteval std::size_t placeOf(std::string_view key) const {
        for (std::size_t place = 0; place < Count; ++place) {
            if (keys_[place] == key) {
                return place;
            }
        }
        throw "the key set lacks this key";
    }

    std::size_t keyOrderCount = 1;

private:
    std::array<std::string_view, Count> keys_;
    std::array<std::uint32_t, Count> tags_{};
    std::array<std::uint8_t, KeyTable::bucketCount> buckets_{};
};

template <class... Keys> KeySet(const Keys&...) -> KeySet<sizeof...(Keys)>;

} // namespace platform::json
