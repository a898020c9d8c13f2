#pragma once

// The tree that encoders build and the writer turns into text. Everything lives in one Arena: text (strings and keys)
// is copied into it once, followed by the arena's zeroed padding, and no node is ever freed on its own.

#include "Platform/Json/Arena.hpp"

#include <cstdint>
#include <cstring>
#include <new>
#include <span>
#include <string_view>

namespace platform::json {

class EncodedArray;
class EncodedObject;

// One JSON value. A node starts as null; setting it again replaces what it held.
class EncodedNode {
public:
    enum class Kind : std::uint8_t { null, boolean, int64, uint64, number, string, array, object };

    Kind kind() const { return kind_; }

    void setNull() { kind_ = Kind::null; }
    void setBool(bool value) {
        kind_ = Kind::boolean;
        boolean_ = value;
    }
    void setInt64(std::int64_t value) {
        kind_ = Kind::int64;
        int64_ = value;
    }
    void setUInt64(std::uint64_t value) {
        kind_ = Kind::uint64;
        uint64_ = value;
    }
    void setDouble(double value) {
        kind_ = Kind::number;
        number_ = value;
    }
    void setString(std::string_view value, Arena& arena) {
        auto copy = arena.copy(value);
        kind_ = Kind::string;
        string_ = {copy.data(), copy.size()};
    }
    // The node's array, made empty first unless the node already is an array.
    EncodedArray& makeArray(Arena& arena);
    // The node's object, made empty first unless the node already is an object.
    EncodedObject& makeObject(Arena& arena);

    bool boolean() const { return boolean_; }
    std::int64_t int64() const { return int64_; }
    std::uint64_t uint64() const { return uint64_; }
    double number() const { return number_; }
    std::string_view string() const { return {string_.data, string_.size}; }
    const EncodedArray& array() const { return *array_; }
    const EncodedObject& object() const { return *object_; }

private:
    struct Text {
        const char* data;
        std::size_t size;
    };

    Kind kind_ = Kind::null;
    union {
        bool boolean_;
        std::int64_t int64_;
        std::uint64_t uint64_;
        double number_;
        Text string_;
        EncodedArray* array_;
        EncodedObject* object_;
    };
};

// Elements in the order they were appended.
class EncodedArray {
public:
    // A new null element at the end. It stays in place until the next append.
    EncodedNode& append(Arena& arena) {
        if (size_ == capacity_) {
            grow(arena);
        }
        return *new (&elements_[size_++]) EncodedNode();
    }

    std::size_t size() const { return size_; }
    std::span<const EncodedNode> elements() const { return {elements_, size_}; }

private:
    void grow(Arena& arena);

    EncodedNode* elements_ = nullptr;
    std::size_t size_ = 0;
    std::size_t capacity_ = 0;
};

// Members in the order their keys were first written; writing a key again replaces its value where it stands.
class EncodedObject {
    friend class EncodedNode;

public:
    struct Member {
        std::string_view key;
        std::uint64_t keyHash;
        EncodedNode value;
    };

    // The value under the key, set to null: the earlier member's value in its place, or a new member at the end.
    // It stays in place until the next key is written.
    // Most keys written are new, short and go into a small object with room left: that path makes no call.
    EncodedNode& valueForKey(std::string_view key, Arena& arena) {
        auto keyHash = hashKey(key);
        if ((keyBits_ & keyBit(keyHash)) == 0 && size_ < capacity_ && size_ < largestUnindexedObject) {
            if (auto copy = arena.copyShortWithoutNewBlock(key); copy.data() != nullptr) {
                auto& member = *new (&members_[size_]) Member{copy, keyHash, EncodedNode()};
                ++size_;
                keyBits_ |= keyBit(keyHash);
                return member.value;
            }
        }
        return valueForKeySlowly(key, keyHash, arena);
    }

    std::size_t size() const { return size_; }
    std::span<const Member> members() const { return {members_, size_}; }

private:
    static std::uint64_t hashKey(std::string_view key);
    // One of 64 bits chosen by the hash's top bits; the buckets use its low bits.
    static std::uint64_t keyBit(std::uint64_t keyHash) { return std::uint64_t(1) << (keyHash >> 58); }

    EncodedNode& valueForKeySlowly(std::string_view key, std::uint64_t keyHash, Arena& arena);
    Member* find(std::string_view key, std::uint64_t keyHash) const;
    EncodedNode& addMember(std::string_view key, std::uint64_t keyHash, Arena& arena);
    void grow(Arena& arena);
    void addToIndex(std::size_t memberNumber, Arena& arena);
    void buildIndex(Arena& arena);
    void addToBuckets(std::size_t memberNumber);

    // Objects up to this size are searched member by member; from the next member on they keep a hash table.
    static constexpr std::size_t largestUnindexedObject = 16;

    Member* members_ = nullptr;
    std::size_t size_ = 0;
    std::size_t capacity_ = 0;
    // The keyBit of every key: a key whose bit is not set is new, and most keys written are new.
    std::uint64_t keyBits_ = 0;
    // Large objects (maps of thousands of keys) find keys through a hash table of member numbers plus one, zero
    // marking an empty bucket; small ones compare each member's key hash.
    std::uint32_t* buckets_ = nullptr;
    std::size_t bucketMask_ = 0;
};

// Reads a key a word at a time: keys are short, and each one written is hashed once.
inline std::uint64_t EncodedObject::hashKey(std::string_view key) {
    auto load = [](const char* bytes, auto word) {
        std::memcpy(&word, bytes, sizeof word);
        return std::uint64_t(word);
    };
    std::uint64_t hash = key.size() * 0x9E3779B97F4A7C15ULL;
    auto mix = [&hash](std::uint64_t word) {
        hash = (hash ^ word) * 0xBF58476D1CE4E5B9ULL;
        hash ^= hash >> 31;
    };
    const char* bytes = key.data();
    std::size_t size = key.size();
    if (size >= 8) {
        for (; size > 8; bytes += 8, size -= 8) {
            mix(load(bytes, std::uint64_t()));
        }
        mix(load(bytes + size - 8, std::uint64_t()));
    } else if (size >= 4) {
        mix(load(bytes, std::uint32_t()) | load(bytes + size - 4, std::uint32_t()) << 32);
    } else if (size > 0) {
        auto byte = [&](std::size_t offset) { return std::uint64_t(static_cast<unsigned char>(bytes[offset])); };
        mix(byte(0) | byte(size / 2) << 8 | byte(size - 1) << 16);
    }
    return hash;
}

} // namespace platform::json
