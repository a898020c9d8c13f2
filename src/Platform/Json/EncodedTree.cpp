#include "Platform/Json/EncodedTree.hpp"

#include <cstring>

namespace platform::json {

namespace {

// Most arrays hold a few values; most objects hold more than a few members.
constexpr std::size_t firstArrayCapacity = 4;
constexpr std::size_t firstObjectCapacity = 8;

// Grows a block of trivially copyable values to twice its capacity; the old block stays unused in the arena.
template <class T>
T* grown(T* values, std::size_t size, std::size_t& capacity, std::size_t firstCapacity, Arena& arena) {
    capacity = capacity == 0 ? firstCapacity : 2 * capacity;
    auto* copy = arena.allocate<T>(capacity);
    if (size > 0) {
        std::memcpy(static_cast<void*>(copy), values, size * sizeof(T));
    }
    return copy;
}

} // namespace

// MARK: EncodedNode

EncodedArray& EncodedNode::makeArray(Arena& arena) {
    if (kind_ != Kind::array) {
        array_ = new (arena.allocate<EncodedArray>(1)) EncodedArray();
        kind_ = Kind::array;
    }
    return *array_;
}

EncodedObject& EncodedNode::makeObject(Arena& arena) {
    if (kind_ != Kind::object) {
        object_ = new (arena.allocate<EncodedObject>(1)) EncodedObject();
        // An object is made to hold members: room for the first ones keeps its first key off the slow path.
        object_->grow(arena);
        kind_ = Kind::object;
    }
    return *object_;
}

// MARK: EncodedArray

void EncodedArray::grow(Arena& arena) { elements_ = grown(elements_, size_, capacity_, firstArrayCapacity, arena); }

// MARK: EncodedObject

EncodedNode& EncodedObject::valueForKeySlowly(std::string_view key, std::uint64_t keyHash, Arena& arena) {
    if ((keyBits_ & keyBit(keyHash)) != 0) {
        if (auto* member = find(key, keyHash)) {
            member->value.setNull();
            return member->value;
        }
    }
    return addMember(key, keyHash, arena);
}

EncodedObject::Member* EncodedObject::find(std::string_view key, std::uint64_t keyHash) const {
    if (buckets_ == nullptr) {
        for (auto* member = members_; member != members_ + size_; ++member) {
            if (member->keyHash == keyHash && member->key == key) {
                return member;
            }
        }
        return nullptr;
    }
    for (auto bucket = keyHash & bucketMask_; buckets_[bucket] != 0; bucket = (bucket + 1) & bucketMask_) {
        auto* member = &members_[buckets_[bucket] - 1];
        if (member->keyHash == keyHash && member->key == key) {
            return member;
        }
    }
    return nullptr;
}

EncodedNode& EncodedObject::addMember(std::string_view key, std::uint64_t keyHash, Arena& arena) {
    if (size_ == capacity_) {
        grow(arena);
    }
    auto& member = *new (&members_[size_]) Member{arena.copy(key), keyHash, EncodedNode()};
    ++size_;
    keyBits_ |= keyBit(keyHash);
    if (size_ > largestUnindexedObject) {
        addToIndex(size_ - 1, arena);
    }
    return member.value;
}

void EncodedObject::grow(Arena& arena) {
    members_ = grown(members_, size_, capacity_, firstObjectCapacity, arena);
    if (buckets_ != nullptr) {
        buildIndex(arena);
    }
}

void EncodedObject::addToIndex(std::size_t memberNumber, Arena& arena) {
    if (buckets_ == nullptr) {
        buildIndex(arena);
    } else {
        addToBuckets(memberNumber);
    }
}

// Twice as many buckets as the members the object has room for, so that probes stay short.
void EncodedObject::buildIndex(Arena& arena) {
    auto bucketCount = 2 * capacity_;
    buckets_ = arena.allocate<std::uint32_t>(bucketCount);
    std::memset(buckets_, 0, bucketCount * sizeof(std::uint32_t));
    bucketMask_ = bucketCount - 1;
    for (std::size_t memberNumber = 0; memberNumber < size_; ++memberNumber) {
        addToBuckets(memberNumber);
    }
}

void EncodedObject::addToBuckets(std::size_t memberNumber) {
    auto bucket = members_[memberNumber].keyHash & bucketMask_;
    while (buckets_[bucket] != 0) {
        bucket = (bucket + 1) & bucketMask_;
    }
    buckets_[bucket] = static_cast<std::uint32_t>(memberNumber + 1);
}

} // namespace platform::json
