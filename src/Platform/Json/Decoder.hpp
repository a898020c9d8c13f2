#pragma once

#include "Platform/Json/Errors.hpp"
#include "Platform/Json/KeySet.hpp"
#include "Platform/Json/UserInfo.hpp"

#include <array>
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <type_traits>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace platform::json {

template <class T, class Enable = void> struct Coding;

template <class T> struct IsSharedPointer : std::false_type {};
template <class T> struct IsSharedPointer<std::shared_ptr<T>> : std::true_type {};

// What an optional read gives: a shared pointer is its own "absent" (null); other values are std::optional.
template <class T> using Optional = std::conditional_t<IsSharedPointer<T>::value, T, std::optional<T>>;

class KeyedDecodingContainer;
class UnkeyedDecodingContainer;
class Decoder;
template <const auto& Keys> class FoundMembers;

// The JSON kind of a value, as the reader found it.
enum class ValueKind { null, boolean, signedInteger, unsignedInteger, floatingPoint, string, array, object };

inline bool isNumber(ValueKind kind) {
    return kind == ValueKind::signedInteger || kind == ValueKind::unsignedInteger || kind == ValueKind::floatingPoint;
}

// A parsed JSON value held as opaque bytes, so that headers never include the parser's: where its document lies,
// then its index on the document's tape.
struct ElementHandle {
    alignas(8) std::byte bytes[16];

    // The value at another index of the same document's tape; a found member's value is read this way, at no call.
    ElementHandle atTapeIndex(std::uint64_t index) const {
        ElementHandle value = *this;
        std::memcpy(value.bytes + tapeIndexOffset, &index, sizeof(index));
        return value;
    }
    std::uint64_t tapeIndex() const {
        std::uint64_t index;
        std::memcpy(&index, bytes + tapeIndexOffset, sizeof(index));
        return index;
    }

    static constexpr std::size_t tapeIndexOffset = 8;
};

// The coding path of a parsed value, found from the document's root. Reading keeps no path; only a failure
// asks for one.
std::vector<std::string> codingPathOf(const ElementHandle& element);

// A cheap view of one JSON value and the coder's options. Views stay valid while the document they were read
// from is alive.
class Decoder {
public:
    Decoder(ElementHandle element, const CodingContext* context) : element_(element), context_(context) {}

    KeyedDecodingContainer container() const;
    UnkeyedDecodingContainer unkeyedContainer() const;
    // The value itself, read as one value.
    const Decoder& singleValueContainer() const { return *this; }

    template <class T> T decode() const { return Coding<T>::decode(*this); }

    ValueKind kind() const;
    bool decodeNil() const { return kind() == ValueKind::null; }
    bool decodeBool() const;
    double decodeDouble() const;
    std::int64_t decodeInt64() const;
    // The integer decodeInt64 reads, or nothing where it fails; lenient reads ask this instead of catching.
    std::optional<std::int64_t> int64IfReadable() const;
    // The number decodeDouble reads, or nothing where it would fail.
    std::optional<double> doubleIfReadable() const;
    std::uint64_t decodeUInt64() const;
    std::string decodeString() const { return std::string(decodeStringView()); }
    std::string_view decodeStringView() const;
    // A Sketch flag: an integer first (1 is true, any other integer false), then a Boolean.
    bool decodeFlag() const;

    const CodingContext& context() const { return *context_; }
    const UserInfo& userInfo() const { return context_->userInfo; }
    std::vector<std::string> codingPath() const { return codingPathOf(element_); }

    [[noreturn]] void failDataCorrupted(std::string message) const;
    [[noreturn]] void failTypeMismatch(std::string_view expected) const;

    const ElementHandle& element() const { return element_; }

private:
    ElementHandle element_;
    const CodingContext* context_;
};

// The value found under a key, or nothing. It keeps its key, so that reading it where it is required fails naming
// the key, and no reader has to name the key again.
class Found {
public:
    Found(const std::optional<Decoder>& value, std::string_view key)
        : Found(value.value_or(Decoder(ElementHandle{}, nullptr)), key) {}

    explicit operator bool() const { return has_value(); }
    bool has_value() const { return value_.element().tapeIndex() != 0; }
    const Decoder& operator*() const { return value_; }
    const Decoder* operator->() const { return &value_; }
    std::string_view key() const { return key_; }

private:
    friend class KeyedDecodingContainer;
    template <const auto& Keys> friend class FoundMembers;

    Found(const Decoder& value, std::string_view key) : value_(value), key_(key) {}

    // Nothing found is a decoder at tape index zero, which holds the document's root word and never a value: found
    // members are read by key many times, and a decoder without a flag beside it is copied in fewer words.
    Decoder value_;
    std::string_view key_;
};

// The members of one JSON object, read by key. Several containers may read one object.
class KeyedDecodingContainer {
public:
    KeyedDecodingContainer(ElementHandle object, const CodingContext* context) : object_(object), context_(context) {}

    // True when the key is present, also when its value is null.
    bool contains(std::string_view key) const { return find(key).has_value(); }
    // True when the key is present and null; a missing key fails.
    bool decodeNil(std::string_view key) const;
    // True when the key is missing or null.
    bool isAbsent(std::string_view key) const;

    // Required: missing fails with keyNotFound, null with valueNotFound, a wrong type with typeMismatch.
    template <class T> T decode(std::string_view key) const { return Coding<T>::decode(decoder(key)); }
    // Missing or null gives nothing; a present value that cannot be read fails.
    template <class T> Optional<T> decodeIfPresent(std::string_view key) const;
    // Never fails: anything that cannot be read gives nothing.
    template <class T> Optional<T> decodeLeniently(std::string_view key) const;

    bool decodeFlag(std::string_view key) const { return decoder(key).decodeFlag(); }
    std::optional<bool> decodeFlagIfPresent(std::string_view key) const;
    // Never fails: a flag that is missing, null or neither an integer nor a Boolean gives nothing.
    std::optional<bool> decodeFlagLeniently(std::string_view key) const;

    KeyedDecodingContainer nestedContainer(std::string_view key) const;
    UnkeyedDecodingContainer nestedUnkeyedContainer(std::string_view key) const;
    // A decoder for the value under the key; a missing key fails with keyNotFound.
    Decoder decoder(std::string_view key) const;
    // A decoder for the value under the key, or nothing when the key is missing.
    Found decoderIfPresent(std::string_view key) const;
    // A decoder for the object itself, for reading it again through another type.
    Decoder selfDecoder() const { return Decoder(object_, context_); }

    // The values under a key set's keys, found in one walk over the object's members (the first of a repeated key
    // counts, as for a single look-up), then read by key. Decoders of hot objects read all their keys this way
    // instead of looking each one up.
    template <const auto& Keys> FoundMembers<Keys> members() const { return FoundMembers<Keys>(*this); }
    // Read a found value: required, where nothing found fails as decode(key) does; optional; or leniently. The reads
    // by key are these reads of the value the key looks up.
    template <class T> T decode(const Found& found) const { return Coding<T>::decode(decoder(found)); }
    Decoder decoder(const Found& found) const {
        if (!found) {
            failKeyNotFound(found.key());
        }
        return *found;
    }
    std::optional<bool> decodeFlagLeniently(const Found& found) const;
    template <class T> Optional<T> decodeIfPresent(const Found& found) const;
    // The same read into an optional the caller holds, so that a large value is moved into place once instead of
    // twice.
    template <class T> void decodeIfPresent(const Found& found, std::optional<T>& value) const;
    template <class T> Optional<T> decodeLeniently(const Found& found) const;

    // The keys in document order.
    std::vector<std::string_view> allKeys() const;

    const CodingContext& context() const { return *context_; }
    const UserInfo& userInfo() const { return context_->userInfo; }
    std::vector<std::string> codingPath() const { return codingPathOf(object_); }

    // Fails with a dataCorrupted error at the key's path.
    [[noreturn]] void failDataCorrupted(std::string_view key, std::string message) const;

private:
    template <const auto& Keys> friend class FoundMembers;

    std::optional<ElementHandle> find(std::string_view key) const;
    [[noreturn]] void failKeyNotFound(std::string_view key) const;
    // Fills in where the keys' values lie in the document, zero for a key not found; the order of the members found
    // is left for the next object read with the keys. Positions hold one entry more than the keys, which members
    // outside the set may fill.
    void findValues(const KeyTable& keys, std::span<KeyOrder> orders, std::span<std::uint32_t> positions) const;
    // A decoder at a place findValues filled in; at zero, one that a Found reads as nothing.
    Decoder decoderAt(std::uint32_t position) const { return Decoder(object_.atTapeIndex(position), context_); }

    ElementHandle object_;
    const CodingContext* context_;
};

// What a keyed container found under each key of the key set Keys in one walk over its object, read by key as the
// container reads. A key names its value at compile time: reading a key that the set lacks does not compile, and no
// reader depends on the order of the set.
template <const auto& Keys> class FoundMembers {
    static constexpr std::size_t count = std::remove_cvref_t<decltype(Keys)>::count;

public:
    // One of the set's keys, turned into its place when the program is compiled.
    class Key {
    public:
        consteval Key(std::string_view key) : place_(Keys.placeOf(key)) {}
        template <std::size_t Length>
        consteval Key(const char (&key)[Length]) : Key(std::string_view(key, Length - 1)) {}
        std::size_t place() const { return place_; }

    private:
        std::size_t place_;
    };

    explicit FoundMembers(const KeyedDecodingContainer& container) : container_(container) {
        if (!keyOrders) [[unlikely]] {
            keyOrders = std::make_unique<std::array<KeyOrder, Keys.keyOrderCount>>();
        }
        container_.findValues(Keys.table(), *keyOrders, positions_);
    }

    Found operator[](Key key) const {
        return Found(container_.decoderAt(positions_[key.place()]), Keys[key.place()]);
    }

    Decoder decoder(Key key) const { return container_.decoder((*this)[key]); }
    template <class T> T decode(Key key) const { return container_.decode<T>((*this)[key]); }
    template <class T> Optional<T> decodeIfPresent(Key key) const {
        return container_.decodeIfPresent<T>((*this)[key]);
    }
    template <class T> void decodeIfPresent(Key key, std::optional<T>& value) const {
        container_.decodeIfPresent((*this)[key], value);
    }
    template <class T> Optional<T> decodeLeniently(Key key) const {
        return container_.decodeLeniently<T>((*this)[key]);
    }
    bool decodeFlag(Key key) const { return decoder(key).decodeFlag(); }
    std::optional<bool> decodeFlagLeniently(Key key) const { return container_.decodeFlagLeniently((*this)[key]); }

    // The container itself, for failures at its path and for keys outside the set.
    const KeyedDecodingContainer& container() const { return container_; }

private:
    // Each thread remembers the order of the members of the last object it read with these keys (of each member
    // count the set tells apart), from its first such object on: a thread that reads none keeps nothing.
    static inline thread_local std::unique_ptr<std::array<KeyOrder, Keys.keyOrderCount>> keyOrders;

    KeyedDecodingContainer container_;
    // Where each key's value lies in the document, zero for a key not found; the last entry takes the members whose
    // keys the set lacks, so that the walk stores them without asking.
    std::array<std::uint32_t, count + 1> positions_{};
};

// The elements of one JSON array, read in order.
class UnkeyedDecodingContainer {
public:
    UnkeyedDecodingContainer(ElementHandle array, const CodingContext* context);

    std::size_t count() const { return count_; }
    bool isAtEnd() const { return currentIndex_ >= count_; }
    std::size_t currentIndex() const { return currentIndex_; }

    // Reads the current element and moves past it; a failure leaves the container where it was.
    template <class T> T decode() {
        T value = Coding<T>::decode(currentDecoder());
        advance();
        return value;
    }
    // True (and moves on) when the current element is null.
    bool decodeNil();
    // Moves past the current element whatever it holds; at the end it does nothing.
    void skip() noexcept {
        if (!isAtEnd()) {
            advance();
        }
    }

    KeyedDecodingContainer nestedContainer();
    UnkeyedDecodingContainer nestedUnkeyedContainer();
    // A decoder for the current element; the container does not move. At the end it fails with valueNotFound.
    Decoder currentDecoder() const;

    const CodingContext& context() const { return *context_; }
    std::vector<std::string> codingPath() const { return codingPathOf(array_); }

private:
    void advance();

    ElementHandle array_;
    ElementHandle position_;
    const CodingContext* context_;
    std::size_t count_ = 0;
    std::size_t currentIndex_ = 0;
};

template <class T> Optional<T> KeyedDecodingContainer::decodeIfPresent(std::string_view key) const {
    return decodeIfPresent<T>(decoderIfPresent(key));
}

template <class T> Optional<T> KeyedDecodingContainer::decodeIfPresent(const Found& found) const {
    if (!found || found->decodeNil()) {
        return Optional<T>{};
    }
    return Coding<T>::decode(*found);
}

template <class T> void KeyedDecodingContainer::decodeIfPresent(const Found& found, std::optional<T>& value) const {
    if (!found || found->decodeNil()) {
        value.reset();
        return;
    }
    value.emplace(Coding<T>::decode(*found));
}

template <class T> Optional<T> KeyedDecodingContainer::decodeLeniently(std::string_view key) const {
    return decodeLeniently<T>(decoderIfPresent(key));
}

// Types whose Coding can tell an unreadable value without throwing are asked; the others are caught.
template <class T> Optional<T> KeyedDecodingContainer::decodeLeniently(const Found& found) const {
    if constexpr (requires(const Decoder& decoder) {
                      { Coding<T>::decodeIfReadable(decoder) } -> std::same_as<Optional<T>>;
                  }) {
        if (!found || found->decodeNil()) {
            return Optional<T>{};
        }
        return Coding<T>::decodeIfReadable(*found);
    } else {
        try {
            return decodeIfPresent<T>(found);
        } catch (const Error&) {
            return Optional<T>{};
        }
    }
}

} // namespace platform::json
