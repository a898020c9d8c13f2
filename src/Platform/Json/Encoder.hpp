#pragma once

#include "Platform/Json/Decoder.hpp"
#include "Platform/Json/Errors.hpp"
#include "Platform/Json/UserInfo.hpp"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace boost::json {
class value;
class monotonic_resource;
} // namespace boost::json

namespace platform::json {

template <class T, class Enable> struct Coding;

class KeyedEncodingContainer;
class UnkeyedEncodingContainer;

// Writes one JSON value into the tree being built. Several encoders may write into one object: a repeated key
// replaces the earlier value in place. A nested encoder or container must be finished before its parent writes
// again.
class Encoder {
public:
    Encoder(boost::json::value* target, const CodingContext* context) : target_(target), context_(context) {}

    // Turns the value into an object unless it already is one, and writes into it.
    KeyedEncodingContainer container();
    // Turns the value into an array unless it already is one, and appends to it.
    UnkeyedEncodingContainer unkeyedContainer();
    Encoder& singleValueContainer() { return *this; }

    template <class T> void encode(const T& value) { Coding<T>::encode(*this, value); }
    void encodeNil();
    void encodeBool(bool value);
    // Non-finite numbers fail with an EncodingError.
    void encodeDouble(double value);
    void encodeInt64(std::int64_t value);
    void encodeUInt64(std::uint64_t value);
    void encodeString(std::string_view value);

    const CodingContext& context() const { return *context_; }
    const UserInfo& userInfo() const { return context_->userInfo; }

    [[noreturn]] void failInvalidValue(std::string message) const;

private:
    boost::json::value* target_;
    const CodingContext* context_;
};

class KeyedEncodingContainer {
public:
    KeyedEncodingContainer(boost::json::value* object, const CodingContext* context)
        : object_(object), context_(context) {}

    template <class T> void encode(std::string_view key, const T& value) {
        Encoder valueEncoder = encoder(key);
        Coding<T>::encode(valueEncoder, value);
    }
    // Writes nothing for an absent value; absent is never written as null.
    template <class T> void encodeIfPresent(std::string_view key, const std::optional<T>& value) {
        if (value) {
            encode(key, *value);
        }
    }
    template <class T> void encodeIfPresent(std::string_view key, const std::shared_ptr<T>& value) {
        if (value) {
            encode(key, value);
        }
    }
    void encodeNil(std::string_view key);

    KeyedEncodingContainer nestedContainer(std::string_view key) { return encoder(key).container(); }
    UnkeyedEncodingContainer nestedUnkeyedContainer(std::string_view key);
    // An encoder for the value under the key (replacing any earlier value).
    Encoder encoder(std::string_view key);
    // An encoder for the object itself, for writing other types' keys into it.
    Encoder selfEncoder() { return Encoder(object_, context_); }

    const CodingContext& context() const { return *context_; }
    const UserInfo& userInfo() const { return context_->userInfo; }

private:
    boost::json::value* object_;
    const CodingContext* context_;
};

class UnkeyedEncodingContainer {
public:
    UnkeyedEncodingContainer(boost::json::value* array, const CodingContext* context)
        : array_(array), context_(context) {}

    template <class T> void encode(const T& value) {
        Encoder elementEncoder = appendEncoder();
        Coding<T>::encode(elementEncoder, value);
    }
    void encodeNil();
    KeyedEncodingContainer nestedContainer() { return appendEncoder().container(); }
    UnkeyedEncodingContainer nestedUnkeyedContainer() { return appendEncoder().unkeyedContainer(); }
    // An encoder for a new element at the end.
    Encoder appendEncoder();
    std::size_t count() const;

    const CodingContext& context() const { return *context_; }

private:
    boost::json::value* array_;
    const CodingContext* context_;
};

// An encoded JSON tree, kept behind a pointer so that model headers never include the tree's library. The tree
// lives in one arena: building it is a pointer bump per node and dropping it frees the arena's blocks at once.
class EncodedValue {
public:
    EncodedValue();
    ~EncodedValue();
    EncodedValue(EncodedValue&&) noexcept;
    EncodedValue& operator=(EncodedValue&&) noexcept;

    Encoder encoder(const CodingContext& context);
    boost::json::value& tree();
    const boost::json::value& tree() const;

    // Compact JSON text; fails with an EncodingError for text that is not UTF-8.
    std::string text() const;

private:
    // Declared first so that it outlives the tree.
    std::unique_ptr<boost::json::monotonic_resource> arena_;
    std::unique_ptr<boost::json::value> tree_;
    CodingContext context_;
};

// Encodes one value and writes it as compact JSON text.
template <class T> std::string encodeToText(const T& value, const CodingContext& context = {}) {
    EncodedValue encoded;
    Encoder encoder = encoded.encoder(context);
    Coding<T>::encode(encoder, value);
    return encoded.text();
}

} // namespace platform::json
